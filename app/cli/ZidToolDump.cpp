// zidtool --dump: what a score holds, bar by bar (clefs, keys, times,
// barlines, every chord and rest with its page rectangle), from a score
// file or from an import picked by the file's extension as --render picks it.

#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/cli/StepTimer.h"
#include "app/cli/ZidToolCommands.h"
#include "app/document/Varentolio4Doc.h"
#include "score/model/Score.h"
#include "score/model/ScoreDump.h"

namespace zidtool {

int DumpScoreFile(const std::vector<std::string>& args) {
  if (args.size() != 1) return Usage();
  auto doc = std::make_unique<CVarentolio4Doc>();
  CStepTimer silent(false);
  if (!OpenScoreInput(*doc, args[0], silent) || !doc->GetScore()) return kExitFailed;
  DumpScore(*doc->GetScore(), std::cout);
  std::cout.flush();
  KeepUntilExit(std::move(doc));
  return std::cout ? 0 : kExitFailed;
}

}  // namespace zidtool
