// zidtool --import-niff: a NIFF file made into a new score and written as a
// score file.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/cli/ZidToolCommands.h"
#include "app/document/Varentolio4Doc.h"
#include "editing/undo/EditTransaction.h"
#include "import/niff/NiffImport.h"
#include "score/model/Score.h"

namespace zidtool {
namespace {

// The reader's messages, kept to be printed with where they arose.
struct CNiffMessages : INiffReporter {
  void Report(long, const std::string& text) override { texts.push_back(text); }
  std::vector<std::string> texts;
};

// "FILE: byte N: message", or "FILE: message" without a place.
void PrintNiffMessage(const std::string& path, const TLoadResult& result, const CNiffMessages& messages) {
  const std::string text = messages.texts.empty() ? LoadResultMessage(result) : messages.texts.back();
  if (result.offset >= 0) {
    std::fprintf(stderr, "%s: byte %lld: %s\n", path.c_str(), static_cast<long long>(result.offset), text.c_str());
  } else {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), text.c_str());
  }
}

}  // namespace

bool ImportNiffInto(CVarentolio4Doc& doc, const std::string& in) {
  doc.SetScore(std::make_unique<CScore>());
  CNiffMessages messages;
  CNiffImport importer(doc.GetScore(), &messages);
  bool imported = false;
  {
    // An import records nothing for undo.
    CEditTransaction transaction(&doc, nullptr, doc.GetIdCounter());
    imported = importer.Import(transaction, in);
  }
  if (!imported) {
    PrintNiffMessage(in, importer.GetError(), messages);
    return false;
  }
  // The part keeps what was built before the music pass stopped.
  if (!importer.GetStop()) PrintNiffMessage(in, importer.GetStop(), messages);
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
