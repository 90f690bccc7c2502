// The score a command works on: a score file opened, or a MusicXML or
// Standard MIDI File or a NIFF file made into a new score, by the file's
// extension.

#include <cstdio>

#include "app/cli/StepTimer.h"
#include "app/cli/ZidToolCommands.h"
#include "app/document/Varentolio4Doc.h"
#include "import/ScoreDocumentImport.h"
#include "platform/io/LoadResult.h"
#include "platform/paths/PathParts.h"

namespace zidtool {

void PrintLoadFailure(const std::string& path, const TLoadResult& result) {
  std::fprintf(stderr, "%s\n", FormatLoadResult(path, result).c_str());
}

bool OpenScoreInput(CVarentolio4Doc& doc, const std::string& in, CStepTimer& timer) {
  const std::string extension = GetLowerExtensionOfPath(in);
  if (IsMusicXmlPath(in)) {
    if (!ImportMusicXmlInto(doc, in)) return false;
    timer.Mark("import");
    return true;
  }
  if (extension == ".mid" || extension == ".midi" || extension == ".smf") return ConvertMidiInto(doc, in, timer);
  if (IsNiffPath(in)) {
    if (!ImportNiffInto(doc, in)) return false;
    timer.Mark("import");
    return true;
  }
  if (!doc.OnOpenDocument(in)) {
    PrintLoadFailure(in, doc.GetOpenResult());
    return false;
  }
  timer.Mark("open");
  return true;
}

}  // namespace zidtool
