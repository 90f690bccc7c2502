#pragma once
// The check that every whole path ends with: a score, however it was made,
// saved, opened again into a fresh document, and saved once more. The
// reopened score must hold what the first one held (described object by
// object, whatever the ids), and its save must give the first save's bytes.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/application/Varentolio4App.h"
#include "app/document/Varentolio4Doc.h"
#include "app/progress/ProgressTask.h"
#include "score/file/ZidWriter.h"
#include "score/model/Score.h"
#include "support/RichSampleScore.h"

// What a whole path needs once a process: the scratch folders, jobs that run
// on the calling thread, and every program-wide option at its declared
// default, as the application starts without a settings file.
inline void StartFuzzSession() {
  static const bool started = [] {
    FuzzFolders();
    CProgressTask::SetRunInline(true);
    static CVarentolio4App* app = new CVarentolio4App(nullptr);
    app->InitSettings();
    return true;
  }();
  (void)started;
}

// A document as the program makes one for an open; each open gets a new one,
// so that ids are numbered from the same start.
struct FuzzOpenDocument {
  // Opens the bytes as the file the user picked.
  [[nodiscard]] bool Open(const char* name, const std::vector<uint8_t>& bytes) {
    return doc.OnOpenDocument(WriteFuzzInput(name, bytes.data(), bytes.size()));
  }
  CScore& Score() { return *doc.GetScore(); }
  CVarentolio4Doc doc;
};

// The score as saved; a score that cannot be saved whole is a finding.
inline std::vector<uint8_t> FuzzSavedBytes(const CScore& score) {
  CZidWriter writer;
  score.WriteZid(writer);
  if (writer.HasOverlongRecord()) FuzzFinding("a score cannot be saved whole");
  return writer.GetBytes();
}

// Keeps what was compared for a look when FUZZ_KEEP_SAVES names a folder.
inline void KeepForLook(const char* name, const std::string& text) {
  if (const char* keep = std::getenv("FUZZ_KEEP_SAVES")) {
    WriteFuzzFile(std::filesystem::path(keep) / name, std::vector<uint8_t>(text.begin(), text.end()));
  }
}

inline void KeepForLook(const char* name, const std::vector<uint8_t>& bytes) {
  if (const char* keep = std::getenv("FUZZ_KEEP_SAVES")) WriteFuzzFile(std::filesystem::path(keep) / name, bytes);
}

// The save of a reopened save must give the same bytes again.
inline void CheckSavesAlike(const std::vector<uint8_t>& first, CScore& reopened) {
  const std::vector<uint8_t> second = FuzzSavedBytes(reopened);
  if (second == first) return;
  KeepForLook("first.zid", first);
  KeepForLook("second.zid", second);
  FuzzFinding("a reopened score saves differently");
}

// A score made from outside bytes (an import, a conversion) goes through a
// save and an open: its ids are first given as the open will give them.
inline void CheckMadeScoreReadsBack(CScore& made) {
  FuzzOpenDocument reopened;
  NumberAsLoaded(made, *reopened.doc.GetIdCounter());
  const std::string described = DescribeScore(made);
  const std::vector<uint8_t> first = FuzzSavedBytes(made);
  if (!reopened.Open("made.zid", first)) {
    KeepForLook("first.zid", first);
    FuzzFinding("a saved score does not open");
  }
  const std::string again = DescribeScore(reopened.Score());
  if (again != described) {
    KeepForLook("made.txt", described);
    KeepForLook("reopened.txt", again);
    FuzzFinding("a saved score reads back differently");
  }
  CheckSavesAlike(first, reopened.Score());
}
