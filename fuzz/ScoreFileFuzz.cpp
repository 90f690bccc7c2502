// A score file opened into a complete document, as the user opens one. What
// opens must save, and saving what was reopened from that save must give the
// same bytes again.

#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "score/file/ScoreFileTestSupport.h"

namespace {

// A document with the options the sample's documents have; each open gets a
// new one, so that ids are numbered from the same start.
struct OpenDocument {
  OpenDocument() {
    auto properties = std::make_unique<IPropertiesOwner>();
    properties->CreatePropertySet(false);
    properties->DeclareInt(kStartingNumber, false, 1);
    properties->DeclareInt(kPlayAsWritten, false, 0);
    properties->CreateSettingsSet(false);
    properties->DeclareBool(8252, false, false);
    doc.SetProperties(std::move(properties));
  }
  CVarentolio4Doc doc;
};

struct Session {
  Session() {
    FuzzFolders();
    CProgressTask::SetRunInline(true);
  }
  AppOptions options{{50, 0}, {51, 0}};
};

// The score as saved; a score that cannot be saved whole is a finding.
std::vector<uint8_t> SavedBytes(const CScore& score) {
  CZidWriter writer;
  score.WriteZid(writer);
  if (writer.HasOverlongRecord()) FuzzFinding("an opened score cannot be saved");
  return writer.GetBytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Session* session = new Session;
  (void)session;
  std::vector<uint8_t> first;
  {
    OpenDocument opened;
    if (!opened.doc.OnOpenDocument(WriteFuzzInput("input.zid", data, size))) return 0;
    first = SavedBytes(*opened.doc.GetScore());
  }
  OpenDocument reopened;
  if (!reopened.doc.OnOpenDocument(WriteFuzzInput("saved.zid", first.data(), first.size()))) {
    FuzzFinding("a saved score does not open");
  }
  const std::vector<uint8_t> second = SavedBytes(*reopened.doc.GetScore());
  if (second != first) {
    // Both saves are kept for a look when a folder is named.
    if (const char* keep = std::getenv("FUZZ_KEEP_SAVES")) {
      WriteFile(std::filesystem::path(keep) / "first.zid", first);
      WriteFile(std::filesystem::path(keep) / "second.zid", second);
    }
    FuzzFinding("a reopened score saves differently");
  }
  return 0;
}
