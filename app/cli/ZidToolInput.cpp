// The score a command works on: a score file opened, or a MusicXML or
// Standard MIDI File or a NIFF file made into a new score, by the file's
// extension.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "app/cli/StepTimer.h"
#include "app/cli/ZidToolCommands.h"
#include "app/document/Varentolio4Doc.h"
#include "platform/io/LoadResult.h"

namespace zidtool {
namespace {

std::string LowerExtension(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

}  // namespace

void PrintLoadFailure(const std::string& path, const TLoadResult& result) {
  std::fprintf(stderr, "%s\n", FormatLoadResult(path, result).c_str());
}

bool OpenScoreInput(CVarentolio4Doc& doc, const std::string& in, CStepTimer& timer) {
  const std::string extension = LowerExtension(in);
  if (extension == ".xml" || extension == ".musicxml") {
    if (!ImportMusicXmlInto(doc, in)) return false;
    timer.Mark("import");
    return true;
  }
  if (extension == ".mid" || extension == ".midi" || extension == ".smf") return ConvertMidiInto(doc, in, timer);
  if (extension == ".nif") {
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
