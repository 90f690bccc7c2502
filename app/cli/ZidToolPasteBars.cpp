// zidtool --paste-bars: bars of one score's first part copied through the
// score clipboard and pasted as new bars into another score's first part, as
// Copy and Paste do in the score view.

#include <cstdio>
#include <cstdlib>

#include "app/cli/StepTimer.h"
#include "app/cli/ZidToolCommands.h"
#include "app/document/Varentolio4Doc.h"
#include "editing/controller/ScoreClipboard.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace zidtool {
namespace {

// Takes bars of one score's first part into another through a clipboard that outlives the source
// document, which is closed before the target opens. ParsePasteBars fills the options with bar
// numbers counted from 1, and PasteBars turns them into grid indexes counted from 0. The steps
// depend on their order: select, copy, close the source, paste, rebuild the pages, save. A failed
// check returns before WriteScoreFile, so no output is written then.
struct TPasteBarsOptions {
  std::string in;
  int32_t first = 0;
  int32_t last = 0;
  std::string into;
  int32_t at = 0;
  std::string out;
  bool replace = false;
};

// Reads leading digits and leaves end at the first character after them, so the caller decides
// what may follow: "3-7" gives 3 with end at "-7". A number too large for long comes back from
// strtol as its limit and falls to the range check.
bool ParsePasteBarNumber(const char* text, const char** end, int32_t& value) {
  char* stop = nullptr;
  const long number = std::strtol(text, &stop, 10);
  if (stop == text || number < 1 || number > 1000000) return false;
  value = static_cast<int32_t>(number);
  *end = stop;
  return true;
}

bool ParsePasteBars(const std::vector<std::string>& args, TPasteBarsOptions& options) {
  if (args.size() != 5 && !(args.size() == 6 && args[5] == "--replace")) return false;
  options.in = args[0];
  options.into = args[2];
  options.out = args[4];
  options.replace = args.size() == 6;
  const char* end = nullptr;
  if (!ParsePasteBarNumber(args[1].c_str(), &end, options.first)) return false;
  options.last = options.first;
  // "3" keeps last equal to first; "3-7" gives 3 and 7. "3-" fails for want of digits, and "7-3"
  // fails on the next line.
  if (*end == '-' && !ParsePasteBarNumber(end + 1, &end, options.last)) return false;
  if (*end != '\0' || options.last < options.first) return false;
  return ParsePasteBarNumber(args[3].c_str(), &end, options.at) && *end == '\0';
}

// Null when the document has no score, the score no part, or the part no grid; callers test this
// one pointer for all three.
CSystemManager* FirstGridOf(CVarentolio4Doc& doc) {
  CScore* score = doc.GetScore();
  CPart* part = score && score->GetPartCount() > 0 ? score->GetPartAt(0) : nullptr;
  return part ? part->GetGrid() : nullptr;
}

}  // namespace

int PasteBars(const std::vector<std::string>& args) {
  TPasteBarsOptions options;
  if (!ParsePasteBars(args, options)) return Usage();
  CStepTimer timer;
  CScoreClipboard clipboard;
  {
    CVarentolio4Doc source;
    if (!OpenScoreInput(source, options.in, timer)) return kExitFailed;
    CSystemManager* grid = FirstGridOf(source);
    // Only last needs testing against the grid, as parsing has ensured 1 <= first <= last.
    if (!grid || options.last > grid->GetSystemCount()) {
      std::fprintf(stderr, "%s: the first part has no bars %d to %d\n", options.in.c_str(), options.first,
                   options.last);
      return kExitFailed;
    }
    // Bars 3 to 5 are the indexes 2, 3 and 4.
    for (int32_t c = options.first - 1; c < options.last; ++c) {
      CSystem* column = grid->GetSystem(c);
      for (int32_t s = 0; s < column->GetMeasureCount(); ++s) {
        if (CMeasure* measure = column->GetMeasure(s)) measure->SelectMeasure();
      }
    }
    // Has to run inside this block, while the source document that owns the grid still exists.
    clipboard.CopyPart(*grid->GetPart(), true, true);
    timer.Mark("copy");
  }
  if (clipboard.IsEmpty()) {
    std::fprintf(stderr, "%s: nothing to copy in bars %d to %d\n", options.in.c_str(), options.first, options.last);
    return kExitFailed;
  }
  CVarentolio4Doc target;
  if (!OpenScoreInput(target, options.into, timer)) return kExitFailed;
  CSystemManager* grid = FirstGridOf(target);
  // One bar past the end is allowed, for appending: with 10 bars, 11 passes and becomes index 10,
  // while 12 is refused.
  if (!grid || options.at > grid->GetSystemCount() + 1) {
    std::fprintf(stderr, "%s: the first part has no bar %d to paste at\n", options.into.c_str(), options.at);
    return kExitFailed;
  }
  clipboard.SetShowDialog(false);
  // The insert option and the last argument of PasteBars are opposites: 1 and 0 for a plain paste,
  // 0 and 1 with --replace. Change them together.
  clipboard.GetOptions().insert = options.replace ? 0 : 1;
  clipboard.PasteBars(*grid, options.at - 1, target.GetTransaction(), options.replace ? 1 : 0);
  (void)target.GetScore()->RebuildPages(nullptr);  // the layout counter is not needed
  timer.Mark("paste");
  if (!WriteScoreFile(target, options.out)) return kExitFailed;
  PrintSummary(options.out, *target.GetScore());
  return 0;
}

}  // namespace zidtool
