// zidtool: opens a score file and prints what it holds, or writes a new score
// file. The score document works headless here as it does inside the
// application.
//
//   zidtool FILE.zid
//   zidtool --new OUT.zid [--title TEXT] [--composer TEXT] [--staves N] [--columns N]
//   zidtool --import-xml IN.xml OUT.zid
//   zidtool --import-midi IN.mid OUT.zid

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/application/Varentolio4App.h"
#include "app/document/Varentolio4Doc.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/UndoHistory.h"
#include "app/progress/ProgressTask.h"
#include "import/midi/MidiDocumentOpen.h"
#include "import/midi/MidiToScoreConverter.h"
#include "import/midi/MidiToScoreOptions.h"
#include "import/xml/MusicXmlImport.h"
#include "midi/Midi.h"
#include "platform/hooks/ProgramHook.h"
#include "platform/registry/RegistryFile.h"
#include "platform/registry/RegistryLocation.h"
#include "platform/strings/StringTable.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitFailed = 1;
constexpr int kMaxGridSize = 1000;

struct TNewScoreOptions {
  std::string path;
  std::string title;
  std::string composer;
  int staves = 1;
  int columns = 1;
};

int Usage() {
  std::fprintf(stderr,
               "usage: zidtool FILE.zid\n"
               "       zidtool --new OUT.zid [--title TEXT] [--composer TEXT] [--staves N] [--columns N]\n"
               "       zidtool --import-xml IN.xml OUT.zid\n"
               "       zidtool --import-midi IN.mid OUT.zid\n");
  return kExitUsage;
}

const char* ResultName(EZidLoadResult result) {
  switch (result) {
    case EZidLoadResult::kLoaded: return "loaded";
    case EZidLoadResult::kCannotRead: return "the file cannot be read";
    case EZidLoadResult::kNotZid: return "not a score file";
    case EZidLoadResult::kIncorrectVersion: return "incorrect file version";
    case EZidLoadResult::kOldVersionRefused: return "a file older than version 512";
    case EZidLoadResult::kCorrupted: return "file corrupted";
    case EZidLoadResult::kCancelled: return "cancelled";
  }
  return "unknown";
}

void PrintSummary(const std::string& path, const CScore& score) {
  std::printf("File:     %s\n", path.c_str());
  std::printf("Title:    %s\n", score.GetTitle().c_str());
  std::printf("Composer: %s\n", score.GetComposer().c_str());
  std::printf("Parts:    %d\n", score.GetPartCount());
  for (int i = 0; i < score.GetPartCount(); ++i) {
    const CPart* part = score.GetPartAt(i);
    const CSystemManager* grid = part->GetGrid();
    const std::string name = part->GetName().empty() ? "" : " \"" + part->GetName() + "\"";
    std::printf("  part %d%s: %d staves, %d bar columns\n", i + 1, name.c_str(), grid ? grid->GetStaffCount() : 0,
                grid ? grid->GetSystemCount() : 0);
  }
}

int Summarise(const std::string& path) {
  CVarentolio4Doc doc;
  if (!doc.OnOpenDocument(path)) {
    const long messageId = doc.GetOpenMessageId();
    const std::string message = messageId ? LoadString(messageId) : ResultName(doc.GetOpenResult());
    std::fprintf(stderr, "zidtool: %s: %s\n", path.c_str(), message.c_str());
    return kExitFailed;
  }
  PrintSummary(path, *doc.GetScore());
  return 0;
}

int WriteNewScore(const TNewScoreOptions& options) {
  CVarentolio4Doc doc;
  doc.SetScore(std::make_unique<CScore>());
  CScore& score = *doc.GetScore();
  score.SetTitle(options.title);
  score.SetComposer(options.composer);
  auto part = std::make_unique<CPart>(doc.NewObjectId());
  part->CreateDefaultGrid(&score);
  CSystemManager& grid = *part->GetGrid();
  while (grid.GetStaffCount() < options.staves) {
    grid.InsertStaff(&doc.GetTransaction(), kRegularStaff, grid.GetStaffCount());
  }
  while (grid.GetSystemCount() < options.columns) grid.InsertSystem(&doc.GetTransaction(), grid.GetSystemCount(), 0);
  score.AddPart(std::move(part));
  doc.GetUndoHistory().DeleteAll();
  if (!doc.OnSaveDocument(options.path)) {
    std::fprintf(stderr, "zidtool: cannot write %s\n", options.path.c_str());
    return kExitFailed;
  }
  std::printf("Wrote %s\n", options.path.c_str());
  return 0;
}

// A MusicXML file imported into a new score, written as a score file.
int ImportMusicXml(const std::string& in, const std::string& out) {
  CVarentolio4Doc doc;
  doc.SetScore(std::make_unique<CScore>());
  CMusicXmlImport importer(doc.GetScore(), nullptr);
  int32_t result = 0;
  {
    // An import records nothing for undo.
    CEditTransaction transaction(&doc, nullptr, doc.GetIdCounter());
    result = importer.Import(&transaction, in);
  }
  importer.ApplyInstrumentSettings();
  if (result == 0) {
    std::fprintf(stderr, "zidtool: %s: not a part-wise MusicXML file\n", in.c_str());
    return kExitFailed;
  }
  if (!doc.OnSaveDocument(out)) {
    std::fprintf(stderr, "zidtool: cannot write %s\n", out.c_str());
    return kExitFailed;
  }
  PrintSummary(out, *doc.GetScore());
  return 0;
}

// Prints how long the step since the last mark took.
class CStepTimer {
 public:
  void Mark(const char* step) {
    const auto now = std::chrono::steady_clock::now();
    std::printf("%-10s %8.1f ms\n", step, std::chrono::duration<double, std::milli>(now - m_last).count());
    m_last = now;
  }

 private:
  std::chrono::steady_clock::time_point m_last = std::chrono::steady_clock::now();
};

// A Standard MIDI File opened, quantised with the dialog's defaults,
// converted into a new score, laid out and written as a score file.
int ImportMidi(const std::string& in, const std::string& out) {
  CStepTimer timer;
  CVarentolio4Doc midiDocument;
  std::string message;
  if (!OpenMidiDocument(midiDocument, in, message)) {
    std::fprintf(stderr, "zidtool: %s: %s\n", in.c_str(), message.c_str());
    return kExitFailed;
  }
  if (!message.empty()) std::fprintf(stderr, "zidtool: %s: %s\n", in.c_str(), message.c_str());
  CMidi& midi = *midiDocument.GetMidi();
  timer.Mark("open");
  const TMidiToScoreOptions options;
  PrepareMidi(midi, options.byChannel);
  QuantizeForConversion(midi, options);
  timer.Mark("quantise");
  CVarentolio4Doc scoreDocument;
  scoreDocument.SetScore(std::make_unique<CScore>());
  int32_t result = 0;
  {
    // No window here: the job runs on this thread.
    CHookInstaller inlineRun(CProgressTask::RunInlineHook(), true);
    CMidiToScoreConverter converter;
    converter.Setup();
    converter.SetMidi(&midi);
    converter.SetOptions(options);
    result = converter.Run(scoreDocument);
    converter.Cleanup();
  }
  if (result == 0) {
    std::fprintf(stderr, "zidtool: %s: the conversion failed\n", in.c_str());
    return kExitFailed;
  }
  // The conversion lays out each part's pages as it finishes it.
  timer.Mark("convert");
  if (!scoreDocument.OnSaveDocument(out)) {
    std::fprintf(stderr, "zidtool: cannot write %s\n", out.c_str());
    return kExitFailed;
  }
  timer.Mark("write");
  PrintSummary(out, *scoreDocument.GetScore());
  return 0;
}

bool ParseCount(const std::string& text, int& count) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '\0' || value < 1 || value > kMaxGridSize) return false;
  count = static_cast<int>(value);
  return true;
}

bool ParseNewScore(const std::vector<std::string>& args, TNewScoreOptions& options) {
  if (args.size() < 2) return false;
  options.path = args[1];
  for (size_t i = 2; i < args.size(); i += 2) {
    // Every option takes a value.
    if (i + 1 >= args.size()) return false;
    const std::string& name = args[i];
    const std::string& value = args[i + 1];
    if (name == "--title") {
      options.title = value;
    } else if (name == "--composer") {
      options.composer = value;
    } else if (name == "--staves") {
      if (!ParseCount(value, options.staves)) return false;
    } else if (name == "--columns") {
      if (!ParseCount(value, options.columns)) return false;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  // The program's options, as the application declares them: new scores
  // take their page and score defaults from there.
  CRegistryFile registry(GetRegistryFilePath(kCompanyName, kApplicationName));
  CVarentolio4App app(&registry);
  app.InitSettings();
  if (args[0] == "--new") {
    TNewScoreOptions options;
    if (!ParseNewScore(args, options)) return Usage();
    return WriteNewScore(options);
  }
  if (args[0] == "--import-xml") {
    if (args.size() != 3) return Usage();
    return ImportMusicXml(args[1], args[2]);
  }
  if (args[0] == "--import-midi") {
    if (args.size() != 3) return Usage();
    return ImportMidi(args[1], args[2]);
  }
  if (args.size() != 1) return Usage();
  return Summarise(args[0]);
}
