#pragma once
// Barline detection, the stage after the page's analysis: the barlines that
// cross each stave and the pieces in the gaps between staves, by the column
// profiles of the run-length page; the barlines of a system followed through
// all its staves; repeat dots, braces and brackets. It fills the page
// state's two barline tables and the barline fields of its stave records;
// its run list lives for one detection only.

#include <cstdint>
#include <vector>

#include "app/progress/JobProgress.h"
#include "recognition/page/StepResult.h"
#include "recognition/page/StrokeVerdicts.h"

class CStrokeProbe;
struct TBarlineEntry;
struct TBarlineRow;
struct TPageState;
struct TRleRect;
struct TStaveRecord;

class CBarlineDetection {
 public:
  explicit CBarlineDetection(TPageState& page) : m_page(page) {}

  const TPageState& Page() const { return m_page; }

  // The barlines of every stave into the two barline tables, each row in
  // ascending x with the barlines' kinds: failed when memory failed.
  EStepResult GetBarlines(CJobProgress progress = {});
  // The stave's band: its lines with a unit above and below (a stave of three
  // lines or fewer widened by a spacing each way), from 4 spacings before the
  // first sample to 2 after the end, clipped to the page.
  TRleRect StaveBand(const TStaveRecord& stave) const;
  // The summed thickness of the stave's lines, from the histogram of its
  // band's column counts; U / 2 (at least 2) for a band of 2000 rows or more.
  // The work buffer holds a value a column of the page.
  int MeasureLineWeight(const TStaveRecord& stave, uint16_t* work) const;
  // The barlines of stave s into its row: false, the row untouched, when no
  // run of its band reaches the threshold.
  bool FindStaveBarlines(int s, uint16_t* work);
  // The candidate tests of run i of the run list for the stave table's
  // current stave, into the entry of slot j. maxw bounds the stroke's width;
  // the skip flags let the stroke run on into the gap above or below.
  ECandidate VerifyGroupedCandidate(int i, int j, int maxw, TBarlineEntry& entry, bool skipAbove, bool skipBelow);
  ECandidate VerifySingleCandidate(int i, int j, int maxw, TBarlineEntry& entry);
  // The stroke in the window's column profile found from its middle; a
  // single stave's window answers none where no column reaches the threshold.
  ECandidateRun MeasureCandidateRun(const CStrokeProbe& window, int threshold, int max, int mean, int& x,
                                    int& width, bool single) const;
  // The stroke that spans the window's height: thin, thick or none.
  EStrokeWidth MeasureFullHeightStroke(const CStrokeProbe& window, int threshold, int max, int& x, int& width) const;
  // A stroke the system trace followed into the stave.
  ETracedStroke VerifyTracedBarline(const TStaveRecord& stave, int x0, int y0, int x1, int y1, int maxw);
  EStrokeSides TestStemOrBarline(const TStaveRecord& stave, int x0, int y0, int x1, int y1, int meanSpacing);
  // The barlines of every system with pieces between its staves, followed
  // through all its staves and entered into every row at once or nowhere.
  void TraceAllSystems();
  void TraceSystem(int first, int end, bool trial);
  void TraceSystemBarline(int piece, int first, int end, int top, bool trial);
  // The stroke in the window found from its centre, by its width; x and
  // width are the stroke's.
  EStrokeWidth MeasureStroke(const CStrokeProbe& window, int threshold, int& x, int& width) const;
  // Thin or thick, or none when the window's last column profile holds no
  // clean stroke of about its maximum.
  EStrokeWidth ClassifyStroke(const CStrokeProbe& window, int threshold, int max) const;
  // Whether a traced barline ends above (below) the current stave as a
  // barline of this system should.
  bool CheckAboveStave(const TBarlineEntry& entry);
  bool CheckBelowStave(const TBarlineEntry& entry);
  // Every stave's barline row cleaned of non-barlines, and the barlines with
  // repeat dots beside them marked.
  void FindAllRepeatDots();
  // True when the dots of a repeat stand on the side (+1 right, -1 left) of
  // the entry, which then carries the dots bit. flags: the classes of the pair
  // (2 thin, 4 thick); otherX the left x of the pair's other barline.
  bool FindRepeatDots(TBarlineEntry& entry, int side, int flags, int otherX);
  // The bracket words of every stave: braces and brackets that join it to its
  // neighbours.
  void FindBracesAndBrackets();
  // Dark segments of the profile (at or above the threshold) scanned leftwards
  // from column x into the list's pairs, filled from its end; p is the fill
  // position. 1.
  int SegmentProfile(int16_t* list, uint16_t* profile, int& p, const TRleRect& region, int x, int threshold) const;
  // Whether the width profile of a region left of a stave (between two
  // staves) falls off as a brace's does.
  bool IsBraceMargin(const TRleRect& region, const uint16_t* widths) const;
  bool IsBraceGap(const TRleRect& region, const uint16_t* widths) const;
  // The run list of the last band: a count word, a zero word and up to 99
  // (first x, width) pairs.
  const int16_t* GetRunList() const { return m_runList; }
  // Runs of the profile's columns that reach the threshold, as (first x,
  // width) pairs from word 2 of the list; word 0 receives twice the number of
  // runs (at most 99), which is also the result.
  int FindProfileRuns(int threshold, const TRleRect& rect, const uint16_t* profile, int16_t* runs) const;
  // The pieces of barlines in the gap above every stave linked to the one
  // before it, into the gap barline table.
  void FindGapPieces();
  // The gap test of run i of the run list for the stave table's current stave
  // (the lower one), the entry's rectangle written.
  EGapRun ClassifyGapRun(int i, int slot, int spacing, TBarlineEntry& entry);
  // The gap pieces of every system gathered into its first stave's gap row,
  // and the alignment fields of its staves.
  void MergeSystemPieces();
  // A system traced from the pieces between its staves misses a barline that
  // leaves the gaps blank (a double barline printed stave by stave): each
  // stave is searched on its own too, and a barline it finds where every
  // stave of the system has one, away from the traced ones, joins the rows.
  // True when one joined.
  bool AddStaveOnlyBarlines(int first, int end, uint16_t* work);
  // A cut-time sign's bar crosses the whole stave like a barline: the first
  // barline after a system's start that is the bar of a cut-time sign on
  // every stave of the system leaves the rows. True when one left.
  bool DropCutTimeBars(int first, int end);
  // Thin and thick barlines of the staves first to end - 1 by their widths.
  void ClassifyBarlineWidths(int first, int end);
  // The barlines of the staves first to end - 1 of the stave barline table
  // aligned across them, as a system's are.
  void AlignGroupBarlines(int first, int end);

 private:
  // The acceptance of a traced barline at slot k of the staves first to
  // end - 1, from the deviations of its measured positions and the ends of
  // its strokes; sets the rows' pending flags.
  bool AcceptTracedBarline(int first, int end, int k, std::vector<int>& deviation);
  // The tests of one stave's stroke at slot k: the pending flags of its row,
  // and what the stroke costs of the two budgets.
  void EndsAtStave(const TStaveRecord& stave, int k, TBarlineRow& row, int n, int& B1, int& B2, bool& allPass);

  TPageState& m_page;
  int16_t m_runList[2 + 2 * 99] = {};
};
