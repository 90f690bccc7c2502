// zidtool --import-midi: a Standard MIDI File converted into a new score and
// written as a score file.

#include <cstdio>
#include <memory>

#include "app/cli/StepTimer.h"
#include "app/cli/ZidToolCommands.h"
#include "app/document/Varentolio4Doc.h"
#include "app/progress/ProgressTask.h"
#include "import/midi/MidiDocumentOpen.h"
#include "import/midi/MidiToScoreConverter.h"
#include "import/midi/MidiToScoreOptions.h"
#include "midi/Midi.h"
#include "platform/hooks/ProgramHook.h"
#include "score/model/Score.h"

namespace zidtool {

bool ConvertMidiInto(CVarentolio4Doc& scoreDocument, const std::string& in, CStepTimer& timer) {
  CVarentolio4Doc midiDocument;
  std::string message;
  if (!OpenMidiDocument(midiDocument, in, message)) {
    std::fprintf(stderr, "zidtool: %s: %s\n", in.c_str(), message.c_str());
    return false;
  }
  if (!message.empty()) std::fprintf(stderr, "zidtool: %s: %s\n", in.c_str(), message.c_str());
  CMidi& midi = *midiDocument.GetMidi();
  timer.Mark("open");
  const TMidiToScoreOptions options;
  PrepareMidi(midi, options.byChannel);
  QuantizeForConversion(midi, options);
  timer.Mark("quantise");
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
    return false;
  }
  // The conversion lays out each part's pages as it finishes it.
  timer.Mark("convert");
  return true;
}

// A Standard MIDI File opened, quantised with the dialog's defaults,
// converted into a new score, laid out and written as a score file.
int ImportMidi(const std::vector<std::string>& args) {
  if (args.size() != 2) return Usage();
  const std::string& in = args[0];
  const std::string& out = args[1];
  CStepTimer timer;
  CVarentolio4Doc scoreDocument;
  if (!ConvertMidiInto(scoreDocument, in, timer)) return kExitFailed;
  if (!scoreDocument.OnSaveDocument(out)) {
    std::fprintf(stderr, "zidtool: cannot write %s\n", out.c_str());
    return kExitFailed;
  }
  timer.Mark("write");
  PrintSummary(out, *scoreDocument.GetScore());
  return 0;
}

}  // namespace zidtool
