// zidtool --import-midi: a Standard MIDI File converted into a new score and
// written as a score file.

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "app/cli/StepTimer.h"
#include "app/cli/ZidToolCommands.h"
#include "app/document/Varentolio4Doc.h"
#include "app/progress/ProgressTask.h"
#include "import/midi/MidiDocumentOpen.h"
#include "import/midi/MidiNoteCount.h"
#include "import/midi/MidiToScoreConverter.h"
#include "import/midi/MidiToScoreOptions.h"
#include "midi/Midi.h"
#include "platform/hooks/ProgramHook.h"
#include "score/model/Score.h"
#include "score/model/ScoreDump.h"

namespace zidtool {
namespace {

// How many notes the file holds, how many the notation holds (tie chains),
// and why any were left out.
void PrintNoteCounts(int32_t fileNotes, int32_t scoreNotes, const TMidiNotesWritten& written) {
  std::printf("notes: %d in the file, %d in the notation\n", fileNotes, scoreNotes);
  const struct {
    int32_t count;
    const char* why;
  } reasons[] = {
      {written.noVoice, "every voice allowed already sounded the key"},
      {written.noPlace, "the voice's place held a value of another length"},
      {written.noLength, "nothing of the note lay inside its bar"},
  };
  for (const auto& reason : reasons) {
    if (reason.count > 0) std::printf("left out: %d (%s)\n", reason.count, reason.why);
  }
  const int32_t unexplained = fileNotes - scoreNotes - written.LeftOut();
  if (unexplained != 0) std::printf("notes merged or lost otherwise: %d\n", unexplained);
}

}  // namespace

void KeepUntilExit(std::unique_ptr<CVarentolio4Doc> doc) {
  // Held from a static, the documents stay reachable: a leak check at the
  // end does not count them.
  static auto* kept = new std::vector<std::unique_ptr<CVarentolio4Doc>>;
  kept->push_back(std::move(doc));
}

bool ConvertMidiInto(CVarentolio4Doc& scoreDocument, const std::string& in, CStepTimer& timer) {
  return ConvertMidiInto(scoreDocument, in, timer, TMidiToScoreOptions{});
}

bool ConvertMidiInto(CVarentolio4Doc& scoreDocument, const std::string& in, CStepTimer& timer,
                     const TMidiToScoreOptions& options) {
  auto owned = std::make_unique<CVarentolio4Doc>();
  CVarentolio4Doc& midiDocument = *owned;
  std::string message;
  if (const TLoadResult opened = OpenMidiDocument(midiDocument, in, message); !opened.Ok()) {
    PrintLoadFailure(in, opened);
    return false;
  }
  if (!message.empty()) std::fprintf(stderr, "zidtool: %s: %s\n", in.c_str(), message.c_str());
  CMidi& midi = *midiDocument.GetMidi();
  timer.Mark("open");
  const int32_t fileNotes = CountMidiNotes(midi);
  PrepareMidiForNotation(midi, options.byChannel);
  QuantizeForConversion(midi, options);
  timer.Mark("quantise");
  scoreDocument.SetScore(std::make_unique<CScore>());
  int32_t result = 0;
  TMidiNotesWritten written;
  {
    // No window here: the job runs on this thread.
    CHookInstaller inlineRun(CProgressTask::RunInlineHook(), true);
    CMidiToScoreConverter converter;
    converter.Setup();
    converter.SetMidi(&midi);
    converter.SetOptions(options);
    result = converter.Run(scoreDocument);
    written = converter.GetNotesWritten();
    if (!converter.GetRefusal().empty()) std::fprintf(stderr, "zidtool: %s: %s\n", in.c_str(), converter.GetRefusal().c_str());
    converter.Cleanup();
  }
  if (result == 0) {
    std::fprintf(stderr, "zidtool: %s: the conversion failed\n", in.c_str());
    return false;
  }
  // The conversion lays out each part's pages as it finishes it.
  timer.Mark("convert");
  PrintNoteCounts(fileNotes, CountNotationNotes(*scoreDocument.GetScore()), written);
  KeepUntilExit(std::move(owned));
  return true;
}

// What the written score holds against what the conversion made, bar by bar
// as --dump prints them: the lines that differ, and whether any did.
bool PrintReopenedDifferences(const CScore& made, const std::string& saved) {
  auto opened = std::make_unique<CVarentolio4Doc>();
  if (!opened->OnOpenDocument(saved) || !opened->GetScore()) {
    PrintLoadFailure(saved, opened->GetOpenResult());
    return false;
  }
  std::ostringstream before;
  std::ostringstream after;
  DumpScore(made, before);
  DumpScore(*opened->GetScore(), after);
  std::istringstream a(before.str());
  std::istringstream b(after.str());
  std::string lineA;
  std::string lineB;
  int32_t differences = 0;
  for (int32_t line = 1;; ++line) {
    const bool moreMade = static_cast<bool>(std::getline(a, lineA));
    const bool moreRead = static_cast<bool>(std::getline(b, lineB));
    if (!moreMade && !moreRead) break;
    if (!moreMade) lineA.clear();
    if (!moreRead) lineB.clear();
    if (lineA == lineB) continue;
    if (++differences <= 20) std::printf("reopened line %d: made \"%s\", read \"%s\"\n", line, lineA.c_str(), lineB.c_str());
  }
  std::printf("reopened: %d lines differ from what was made\n", differences);
  KeepUntilExit(std::move(opened));
  return differences == 0;
}

// A Standard MIDI File opened, quantised with the dialog's defaults (or,
// with --tuplets and --voices N, with tuplets read and up to N voices),
// converted into a new score, laid out and written as a score file; with
// --check-play (or --played LOG) the written score is opened again and
// played, and how many of the file's notes sound as filed is printed; with
// --check-reopen it is opened again and compared with what was made.
int ImportMidi(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  bool checkPlay = false;
  bool checkReopen = false;
  TMidiToScoreOptions options;
  std::string logPath;
  for (size_t k = 0; k < args.size(); ++k) {
    if (args[k] == "--tuplets") {
      options.interpretTuplets = true;
    } else if (args[k] == "--voices" && k + 1 < args.size()) {
      const int voices = std::atoi(args[++k].c_str());
      if (voices < 1 || voices > 4) return Usage();
      options.maxVoices = voices - 1;
    } else if (args[k] == "--check-reopen") {
      checkReopen = true;
    } else if (args[k] == "--check-play") {
      checkPlay = true;
    } else if (args[k] == "--played" && k + 1 < args.size()) {
      checkPlay = true;
      logPath = args[++k];
    } else if (args[k].starts_with("--")) {
      return Usage();
    } else {
      files.push_back(args[k]);
    }
  }
  if (files.size() != 2) return Usage();
  const std::string& in = files[0];
  const std::string& out = files[1];
  CStepTimer timer;
  auto owned = std::make_unique<CVarentolio4Doc>();
  CVarentolio4Doc& scoreDocument = *owned;
  if (!ConvertMidiInto(scoreDocument, in, timer, options)) return kExitFailed;
  if (!WriteScoreFile(scoreDocument, out)) return kExitFailed;
  timer.Mark("write");
  PrintSummary(out, *scoreDocument.GetScore());
  const bool reopenedAsMade = !checkReopen || PrintReopenedDifferences(*scoreDocument.GetScore(), out);
  KeepUntilExit(std::move(owned));
  if (!reopenedAsMade) return kExitFailed;
  if (!checkPlay) return 0;
  std::vector<std::string> playArgs{in, out};
  if (!logPath.empty()) playArgs.push_back(logPath);
  return PlayAsFiled(playArgs);
}

}  // namespace zidtool
