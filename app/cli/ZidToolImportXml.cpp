// zidtool --import-xml: a MusicXML file made into a new score and written as
// a score file.

#include <cstdio>
#include <memory>

#include "app/cli/ZidToolCommands.h"
#include "app/document/Varentolio4Doc.h"
#include "import/ScoreDocumentImport.h"
#include "platform/strings/StringTable.h"
#include "score/model/Score.h"
#include "score/model/ScoreImportReport.h"

namespace zidtool {
namespace {

constexpr long kKeyMovedOnText = 9159;

// The imported document, left to the end of the process.
CVarentolio4Doc* g_importedUntilExit = nullptr;

}  // namespace

bool ImportMusicXmlInto(CVarentolio4Doc& doc, const std::string& in) {
  TScoreImportReport report;
  if (!OpenImportedScore(doc, in, report)) {
    PrintLoadFailure(in, report.error);
    return false;
  }
  // What the reader leaves out, one line for each kind of element.
  for (const auto& [element, count] : report.skipped) {
    std::fprintf(stderr, "%s: skipped %lld <%s>\n", in.c_str(), static_cast<long long>(count), element.c_str());
  }
  const std::string movedOn = LoadString(kKeyMovedOnText);
  for (int32_t k : report.keysMovedOn) {
    std::fprintf(stderr, "%s: ", in.c_str());
    std::fprintf(stderr, movedOn.c_str(), static_cast<int>(k + 1), static_cast<int>(k + 2));
    std::fputc('\n', stderr);
  }
  return true;
}

// A MusicXML file imported into a new score, written as a score file.
int ImportMusicXml(const std::vector<std::string>& args) {
  if (args.size() != 2) return Usage();
  const std::string& in = args[0];
  const std::string& out = args[1];
  auto doc = std::make_unique<CVarentolio4Doc>();
  if (!ImportMusicXmlInto(*doc, in)) return kExitFailed;
  if (!WriteScoreFile(*doc, out)) return kExitFailed;
  PrintSummary(out, *doc->GetScore());
  // The process ends with the command: the system takes the score's memory
  // back at once, where taking a large score apart object by object costs
  // a twentieth of its import.
  g_importedUntilExit = doc.release();
  return 0;
}

}  // namespace zidtool
