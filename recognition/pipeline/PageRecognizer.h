#pragma once
// The page recogniser: turns one prepared page job into a recognised page,
// written into the worker's page builder. Every worker owns one for its whole
// life. It holds no page: each page's run makes the page's state and lends
// it for the run's length (see PageRun.h).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "app/progress/JobProgress.h"
#include "recognition/classifiers/EngineImage.h"
#include "recognition/page/BarlineTable.h"
#include "recognition/page/PageBitmap.h"
#include "recognition/page/PageState.h"
#include "recognition/page/RleImage.h"
#include "recognition/pipeline/PageImages.h"
#include "recognition/pipeline/PageStages.h"

class CLocPage;
class CRecogThread;
class CScoreCursor;
class CSystemBarlines;
struct TMeasureSlot;
struct TMeasureSpan;
struct TMeasureColumnBuffers;
struct TStaveContext;
struct TStaveContext;
struct TStaveRecord;
struct TRecogJob;
struct TSavedPageState;
struct TRleRect;
struct TStaffLines;
struct TStaveTable;
struct TLocRect;
struct TStaveRefs;
struct TClefBuffers;
struct TClefSearch;
struct TMeasureSlot;
struct TStaveBlock;
struct TMeasureColumnBuffers;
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
  // The page's state as the stages that ran so far left it, taken after the
  // named stage; null while no page is being recognised.
  std::unique_ptr<TSavedPageState> SavePageState(std::string_view afterStage) const;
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
  // A fault that a stage or step caught and cannot work around: once that
  // stage or step returns, the page fails in it.
  void NoteFault(std::string reason);
  // Every stave barline, and every gap piece within 2 units of one, to the
  // localiser page's barline manager.
  void HandOverBarlines(const TStaveTable& staves, const TBarlineTable& staveBarlines,
                        const TBarlineTable& gapBarlines);

  // The ossia staves of the page, looked for measure by measure and inserted
  // into the stave table and the page builder, when the ossia option is set
  // (the "ossia check" step). Always 0.
  int FindOssias(TStaveTable& staves, TBarlineTable& staveBarlines, TRecogJob& job, CJobProgress progress);
  // The symbols of the page, emitted into the page builder: the symbol
  // stages of the stage table over the tables given; nonzero on success.
  int16_t RecognizeSymbols(TStaveTable& staves, TBarlineTable& staveBarlines, TRecogJob& job,
                           CJobProgress progress);
  // Every stave's measures into the measure table, from slot 0's start: the
  // start barline stretched over the clef and key, the barline box of each
  // measure's end, the short stretch after the last barline left out. True.
  // The symbol columns of every measure go into the buffers' merged list,
  // stave after stave (the lists restart with each stave).
  bool DivideMeasures(TStaveTable& staves, TBarlineTable& staveBarlines, std::vector<TMeasureSlot>& measures,
                      const std::vector<TStaveBlock>& map, TMeasureColumnBuffers& columns);
  // Stave n's block of the stave barline table while the symbols of a page
  // are recognised: ossia staves inserted after barline detection share the
  // block of the stave they belong to, so every stage must ask here rather
  // than index the table by stave. Outside the sequence no ossia is known
  // and a stave has the block of its own index. Null for a stave beyond the
  // blocks.
  TBarlineRow* GetBarlineBlockOf(int stave);
  // The symbol columns of each measure of the context's stave (the block's
  // measures, within the window when it is not empty), each measure looked
  // at over its first two stave heights H; the lists start empty.
  void FindStaveMeasureColumns(const TStaveContext& context, const TBarlineRow& row, const TRleRect& window, int H,
                               TMeasureColumnBuffers& columns);
  void SetBarlineBlocks(std::vector<int> blocks) { m_page->barlineBlocks = std::move(blocks); }
  // What the signs pass left, regrown and shown to the music-symbol net; the
  // confident answers to the managers.
  void RunNetSymbolPass(const TRecogJob& job, morvane::Morvane& engine, bool withNets,
                        const std::vector<TLocRect>& leftovers);

  // The engine's images of the page: the job's grey page, and the 1-bit page
  // of these bits (0 ink, 255 paper); null when the page has none.
  morvane::ImagePtr MakeGreyImage(const TRecogJob& job) const;
  morvane::ImagePtr MakeBilevelImage(std::span<const uint8_t> bits) const;

  // Page analysis. Finds the staves of the page from its bits into the stave
  // table (the stave detection stage, or the stand-in installed for it), with
  // the run-length page built first: done when the page could be analysed
  // (with no stave, possibly).
  EStepResult AnalysePage(std::span<const uint8_t> bits, CJobProgress progress = {});
  // Stave detection ran to its end and found no stave (none for a stand-in).
  bool FoundNoStaves() const { return m_page->foundNoStaves; }

  // The system barlines stage over the current page: the page builder's
  // systems (none without a builder) and a hand-over of the barlines to the
  // localiser page's barline manager.
  CSystemBarlines MakeSystemBarlines();
  // Measure k of the stave whose barline row is given: true when it exists,
  // with the span filled (its rectangle first set to the search
  // window by the caller).
  bool GetMeasureSpan(int32_t k, TStaffLines* workLines, TMeasureSpan& span, const TBarlineRow& row);
  // The "measure span bands" step: lists the rows and columns of every stave
  // of the table, at which the bands of the other staves' measures stop.
  void FindMeasureSpanBands(const TStaveTable& staves);
  // The three bands of a span whose rectangle is set: the stave between
  // staffTop and staffBottom widened by a spacing, and the strips above and
  // below it.
  void SetMeasureSpanBands(TMeasureSpan& span, int staffTop, int staffBottom, const TStaffLines& lines) const;
  // The "stave start columns" and "barline columns" steps: one barline
  // column of the measure table (slot 0 the staves' starts) examined on
  // every stave, which may set box 8 of a stave's row, where the following
  // measure starts. A stand-in that examines nothing yet: box 8 stays empty.
  void AnalyseBarlineColumn(TMeasureSlot& slot, const TStaveTable& staves);
  // The "stave start verticals" step on the first stave of each system: the
  // preparation at its line start and the vertical strokes traced there
  // from startX. Stand-ins that find nothing yet.
  void PrepareStaveStart(const TStaveRefs& staves, int startX);
  void TraceStaveStartVerticals(const TStaveRefs& staves, int startX);
  // The symbol columns of a measure of the context's current stave into
  // the buffers' merged list (from its word 1): 0, nothing merged, when the
  // span's first band is empty, else 1.
  int FindMeasureSymbolColumns(const TStaveContext& context, TMeasureColumnBuffers& buffers,
                               const TMeasureSpan& span);
  // Each merged group of the measure gets as its centre row the middle of
  // the longest stretch of ink in its columns over the span, rows that an
  // accounted-for rectangle spans across the group left out.
  void FinishMeasureColumns(const TStaveContext& context, TMeasureColumnBuffers& buffers, const TMeasureSpan& span);

  CRecogThread* GetOwner() const { return m_owner; }
  // The job of the page being recognised; null between pages.
  TRecogJob* GetJob() const { return m_page ? m_page->job : nullptr; }
  CScoreCursor* GetPageBuilder() const;
  // The page being worked on, as its run lent it: only while a run is open.
  CLocPage& GetLocPage() { return *m_page->locPage; }
  // Everything the stages found on the current page.
  TPageState& GetPageState() { return *m_page; }
  // The same for those that look for an open run: null between pages.
  TPageState* GetOpenPage() const { return m_page; }
  int16_t GetDpi() const { return m_page->dpi; }
  int16_t GetUnit() const { return m_page->unit; }
  int16_t GetSixth() const { return m_page->sixth; }
  const CRleImage& GetRleImage() const { return m_page->rleImage; }
  // The page's stave table once the analysis allocated it; null before and
  // with no run open.
  TStaveTable* GetStaveTable() const { return m_page ? m_page->staveTable.get() : nullptr; }
  TBarlineTable& GetStaveBarlines() { return m_page->staveBarlines; }
  TBarlineTable& GetGapBarlines() { return m_page->gapBarlines; }
  // The page's resolution and its lengths: dpi (300 for none), unit and sixth.
  void SetResolution(int32_t xPixelsPerMetre, int32_t yPixelsPerMetre);

  const TPageBitmap& GetPageBitmap() const { return m_page->bitmap; }
  void SetPageBitmap(const TPageBitmap& page) { m_page->bitmap = page; }

  // False for an empty input; else out is the input clipped to the page and the
  // result tells whether it is non-empty.
  bool ClipRleRect(TRleRect& out, const TRleRect& in) const;
  // Grows the rectangle by dx and dy on each side, clipped to the page; true
  // when the clipping changed nothing.
  bool InflateRleRect(TRleRect& rect, int dx, int dy) const;

  // Clefs. The clef at the start of a stave: its code (0 none, 1 treble, 2
  // bass, 3 to 5 the C clef on lines 2 to 4, 10 percussion), the rectangle
  // written when one is found; its left never lies before the line start.
  int LocateStartClef(TRleRect& out, TClefBuffers& buffers, const TStaveRecord& stave, int s);
  // The clef changes of a measure span of stave s, added to the clef
  // manager and the stave's found-clef list. Always 0.
  int LocateClefChange(const TRleRect& span, TClefBuffers& buffers, const TStaveRecord& stave, int s);
  // The stave's bounds at both ends of the span (clamped to the page): its
  // height there, averaged with the unit.
  int GetStaveBoundsAt(const TStaveRecord& stave, const TRleRect& span, TRleRect& left, TRleRect& right) const;
  // Two short bars a stave-quarter apart: result above 0 when found.
  void TestPercussionClef(const TRleRect& window, const uint16_t* profile, TRleRect& out, double& result) const;
  // The family finders: mode 1 keeps the best candidate in the search's
  // best rectangle and score, mode 0 emits every good one as a clef change.
  void FindBassClef(TClefSearch& search, int H);
  void FindTrebleClef(TClefSearch& search);
  void FindCClef(TClefSearch& search);
  void EmitClefChange(int s, std::span<int16_t> found, const TRleRect& rect, int code);
  // The shape scorers, 0 to 1; each shrinks the candidate to the symbol.
  double ScoreBassClef(TRleRect& rect, std::span<uint16_t> scratch, int mode, const TStaveRecord& stave) const;
  double ScoreTrebleClef(TRleRect& rect, std::span<uint16_t> scratch, int mode) const;
  double ScoreCClef(TRleRect& rect, std::span<uint16_t> scratch) const;
  // First and last row of each staff space, relative to the rectangle's top.
  void GetStaffSpaceRows(const TRleRect& rect, const TStaveRecord& stave, int rows[4][2]) const;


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
  // A page's start from its job: the worker told, the last page's memory
  // released, the resolution, the page's rows and its size in layout units;
  // false for a job without a 1-bit page. The end finishes the page in the
  // builder when it was set up there and releases the page's memory.
  bool BeginPage(TRecogJob& job, std::span<const uint8_t>& bits, TPageSetup& setup);
  EPageResult EndPage(TPageStageContext& context);
  // The saved state put back into the page's state and the page builder,
  // as the stages up to the one it was taken after left them.
  bool RestorePageState(const TSavedPageState& saved, size_t stage, std::span<const uint8_t> bits,
                        TPageStageContext& context);
  // Throws the fault a stage or step noted on the localiser page, if any.
  void RaiseNotedFault();

  // What the recogniser keeps for its worker's whole life: the worker it
  // reports to, and the account of the last page (its stages' times, the
  // stage it failed in and why), read once the page has ended.
  CRecogThread* m_owner = nullptr;
  std::vector<TStageTime> m_stageTimes;
  std::string_view m_failedStep;
  std::string m_failure;
  // Lent by the page's run for its length, null between pages.
  friend class CPageRun;
  TPageState* m_page = nullptr;
};
