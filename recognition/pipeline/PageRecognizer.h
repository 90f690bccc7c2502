#pragma once
// The page recogniser: turns one prepared page job into a recognised page,
// written into the worker's page builder. Every worker owns one for its whole
// life. It holds no page: each page's run makes the page's state, which the
// stages and the hooks that look into a running page get by reference (see
// PageRun.h).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "app/progress/JobProgress.h"
#include "recognition/page/BarlineTable.h"
#include "recognition/page/PageBitmap.h"
#include "recognition/page/PageState.h"
#include "recognition/page/RleImage.h"
#include "recognition/pipeline/PageStages.h"

class CLocPage;
class CRecogThread;
class CScoreCursor;
class CSystemBarlines;
struct TStaveRecord;
struct TRecogJob;
struct TSavedPageState;
struct TRleRect;
struct TStaveTable;
struct TLocRect;
namespace morvane {
class Morvane;
}

class CPageRecognizer {
 public:
  CPageRecognizer();
  explicit CPageRecognizer(CRecogThread* owner);
  CPageRecognizer(const CPageRecognizer&) = delete;
  CPageRecognizer& operator=(const CPageRecognizer&) = delete;
  ~CPageRecognizer();

  // Whether the page was recognised. A first attempt that finds the page
  // skewed fails with the job's skew request set, so that the worker retries
  // the page rotated; a page on which no stave is found fails with the job's
  // failure set to say so.
  EPageResult RecognizePage(TRecogJob& job, CJobProgress progress);
  // The page recognised from a saved state: the job (made from the same
  // state) sets the page up as RecognizePage does, the state is put back and
  // the stages after the one it was taken after run. Failed, the reason in
  // GetFailure, for a state that does not fit the job's page or was taken in
  // the symbol run.
  EPageResult ResumePage(TRecogJob& job, const TSavedPageState& saved, CJobProgress progress);
  // The stages the last page ran, each with its time.
  const std::vector<TStageTime>& GetStageTimes() const { return m_stageTimes; }
  // The stage in which the last page failed by a fault; empty when none did.
  std::string_view GetFailedStep() const { return m_failedStep; }
  // What the fault of the last page was, for diagnostics; empty when none.
  const std::string& GetFailure() const { return m_failure; }

  // The symbols of the page, emitted into the page builder: the symbol
  // stages of the stage table over the page's state and the tables given;
  // nonzero on success.
  int16_t RecognizeSymbols(TPageState& page, TStaveTable& staves, TBarlineTable& staveBarlines, TRecogJob& job,
                           CJobProgress progress);

  CRecogThread* GetOwner() const { return m_owner; }

 private:
  // Runs the stage table on the page until a stage ends it or the job is
  // cancelled (which fails the page).
  void RunPageStages(TPageStageContext& context, size_t first = 0);
  // Runs the stages in order, each timed and named when a fault leaves it;
  // the symbol run is ended on every way out.
  void RunStages(std::span<const TPageStage> stages, TPageStageContext& context);
  // The same; a localiser failure, a missing allocation or any other
  // exception of the page fails the page instead of the worker, its reason
  // kept as the page's failure.
  void RunPageStagesGuarded(TPageStageContext& context, size_t first = 0);
  // A page's start from its job into the page's state: the worker told, the
  // resolution, the page's rows and its size in layout units;
  // false for a job without a 1-bit page. The end finishes the page in the
  // builder when it was set up there and releases the page's memory.
  bool BeginPage(TRecogJob& job, TPageState& page, std::span<const uint8_t>& bits, TPageSetup& setup);
  EPageResult EndPage(TPageStageContext& context);
  // The saved state put back into the page's state and the page builder,
  // as the stages up to the one it was taken after left them.
  bool RestorePageState(const TSavedPageState& saved, size_t stage, TPageStageContext& context);

  // What the recogniser keeps for its worker's whole life: the worker it
  // reports to, and the account of the last page (its stages' times, the
  // stage it failed in and why), read once the page has ended.
  CRecogThread* m_owner = nullptr;
  std::vector<TStageTime> m_stageTimes;
  std::string_view m_failedStep;
  std::string m_failure;
};
