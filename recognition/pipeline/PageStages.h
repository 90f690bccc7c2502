#pragma once
// The stages of a page's recognition, which the page recogniser runs in
// order from one table: the page's analysis and barlines, then every step of
// its symbols. Each stage names the parts of the page's state it reads and
// writes, works on the context handed to it, and answers whether the page
// goes on; the runner gives each stage a step of the page's progress, ends
// the page when the job was cancelled after it, records the time each stage
// took and names the stage a fault failed the page in.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/progress/JobProgress.h"
#include "recognition/page/BarlineTable.h"
#include "recognition/page/StepResult.h"
#include "score/layout/PageSetup.h"

class CPageRecognizer;
struct TPageState;
struct TRecogJob;
struct TSymbolRun;

// The parts of a page's state.
enum class EPageData : uint32_t {
  kNone = 0,
  // The job: its page, its attempt, and the skew and failure it answers.
  kJob = 1U << 0,
  // The page's 1-bit rows.
  kPageBits = 1U << 1,
  // The run-length page built from them.
  kRunLengths = 1U << 2,
  kStaveTable = 1U << 3,
  // The stave barline and gap barline tables.
  kBarlineTables = 1U << 4,
  // The worker's page builder, once the page is set up in it.
  kPageBuilder = 1U << 5,
  // The localiser page and its managers.
  kLocPage = 1U << 6,
  // What the symbol steps hand on to one another: the engine lent to the
  // localiser page, the measure table and the steps' working lists.
  kSymbolRun = 1U << 7,
};

constexpr EPageData operator|(EPageData a, EPageData b) {
  return static_cast<EPageData>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool Includes(EPageData set, EPageData parts) {
  return (static_cast<uint32_t>(set) & static_cast<uint32_t>(parts)) == static_cast<uint32_t>(parts);
}

// The page's recognition as a whole.
enum class EPageResult : int { kFailed = 0, kRecognised = 1 };

// What a stage answers: the next stage runs, or the page ends here with the
// result the context holds.
enum class EStageOutcome { kNext, kEndPage };

// Ends the symbol run: the localiser page is cleared and the engine freed.
struct TSymbolRunEnd {
  void operator()(TSymbolRun* run) const;
};
using TSymbolRunPtr = std::unique_ptr<TSymbolRun, TSymbolRunEnd>;

// What the stages of one page share, handed to each.
struct TPageStageContext {
  CPageRecognizer& recogniser;
  TRecogJob& job;
  // What the stages found so far; the analysis allocates the stave and
  // barline tables, which every later stage reads and fills.
  TPageState& page;
  std::span<const uint8_t> bits;
  CJobProgress progress;
  // The page in layout units, as the builder sets it up.
  TPageSetup pageSetup;
  // The page was set up in the builder, which finishes it at the end.
  bool pageSetUp = false;
  EPageResult result = EPageResult::kFailed;
  // Open from the stage that builds the engine to the one that judges the
  // page; ended by the runner however the page ends.
  TSymbolRunPtr symbols{};
};

// One row of the stage table.
struct TPageStage {
  std::string_view name;
  EPageData reads;
  EPageData writes;
  EStageOutcome (*run)(TPageStageContext& context);
  // A stand-in whose finder is not built: it runs and finds nothing yet.
  bool standIn = false;
};

// Every stage of a page in the order they run.
std::span<const TPageStage> GetPageStages();
// The stages from the one that opens the symbol run to the last.
std::span<const TPageStage> GetSymbolStages();
// The names of the stages in their order; only the stand-ins when asked.
std::vector<std::string> PageStageNames(bool standInsOnly = false);

// The time a stage of the last page took, and how many elements (stems,
// notes, beams, candidates) its loops dropped for a fault and went on without.
struct TStageTime {
  std::string_view name;
  double seconds = 0;
  int dropped = 0;
  // The faults the drops were for, each with its count.
  std::string droppedFaults;
};

// What the stages went on without, a stage at a time: "stem heads 12
// (CLocExc_NoEmptyNote 12); signs 1 (CLocExc_BadRect 1)"; empty when the
// stages dropped nothing.
std::string DescribeDroppedElements(std::span<const TStageTime> stages);
