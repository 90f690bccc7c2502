// zidtool --import-niff: a NIFF file made into a new score and written as a
// score file.

#include <cstdio>
#include <string>
#include <vector>

#include "app/cli/ZidToolCommands.h"
#include "app/document/Varentolio4Doc.h"
#include "import/ScoreDocumentImport.h"
#include "import/niff/NiffRead.h"
#include "score/model/Score.h"
#include "score/model/ScoreImportReport.h"

namespace zidtool {
namespace {

// "FILE: byte N: reason", or "FILE: reason" without a place, as the other
// readers say it: the reader's messages name the file themselves.
void PrintNiffMessage(const std::string& path, const TLoadResult& result) {
  const std::string text = NiffReasonText(result);
  if (result.offset >= 0) {
    std::fprintf(stderr, "%s: byte %lld: %s\n", path.c_str(), static_cast<long long>(result.offset), text.c_str());
  } else {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), text.c_str());
  }
}

}  // namespace

bool ImportNiffInto(CVarentolio4Doc& doc, const std::string& in) {
  TScoreImportReport report;
  if (!OpenImportedScore(doc, in, report)) {
    PrintNiffMessage(in, report.error);
    return false;
  }
  // The part keeps what was built before the music pass stopped.
  if (!report.stop) PrintNiffMessage(in, report.stop);
  return true;
}

// A NIFF file imported into a new score, written as a score file.
int ImportNiff(const std::vector<std::string>& args) {
  if (args.size() != 2) return Usage();
  const std::string& in = args[0];
  const std::string& out = args[1];
  CVarentolio4Doc doc;
  if (!ImportNiffInto(doc, in)) return kExitFailed;
  if (!WriteScoreFile(doc, out)) return kExitFailed;
  PrintSummary(out, *doc.GetScore());
  return 0;
}

}  // namespace zidtool
