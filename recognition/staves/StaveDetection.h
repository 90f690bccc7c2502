#pragma once
// Stave detection, the first stage of a page's analysis: the line seeds where
// staff lines cross the page, grouped into stave candidates whose lines are
// followed and refined to their ends, the staves accepted into the page's
// stave table and grouped into systems, and the page's skew. It works on the
// page's state handed to it; its candidates and profile buffer live for one
// detection only.

#include <cstdint>
#include <span>
#include <vector>

#include "app/progress/JobProgress.h"
#include "recognition/page/StepResult.h"

class CColumnProfiler;
struct TEndCluster;
struct TLineEnd;
struct TLineSeed;
struct TLineSeedList;
struct TLineTrace;
struct TPageState;
struct TRleRect;
struct TStaffLines;
struct TStaveCandidate;
struct TStaveRecord;
struct TStaveTable;

class CStaveDetection {
 public:
  explicit CStaveDetection(TPageState& page);
  CStaveDetection(const CStaveDetection&) = delete;
  CStaveDetection& operator=(const CStaveDetection&) = delete;
  ~CStaveDetection();

  const TPageState& Page() const { return m_page; }

  // The staves of the page from its run-length page into the stave table
  // (allocated empty): failed when memory failed or the page has no staff
  // line.
  EStepResult DetectStaves(CJobProgress progress = {});
  int AssembleStaves(TLineSeedList& seeds, CJobProgress progress = {});
  int CollectLineSeeds(TLineSeedList& seeds);
  // Appends the seeds of staves that no centre seed crosses, the list kept
  // in page order; false when the list overflowed.
  bool CollectOffCentreSeeds(TLineSeedList& seeds);
  int ScanSeedBand(int firstRow, TLineSeedList& seeds, int halfWindow, int origin);
  int MeasureRunAt(const uint16_t* row, int x, int& end) const;
  int MeasureBridgedRun(const uint16_t* row, int x, int& end) const;
  bool ExtendSeedEnds(TLineSeedList& seeds, int ends);
  bool ExtendSeedEnd(TLineSeed& seed, int side) const;
  int MergeSeeds(TLineSeedList& seeds) const;
  int EstimateSeedDistance(const TLineSeedList& seeds) const;
  int FilterSeedsBySpacing(TLineSeedList& seeds) const;
  int BuildStaveCandidate(int flag, int seed, TStaveCandidate& candidate, TLineSeedList& seeds);
  int SearchLineBand(int firstRow, int rows, int halfWindow, int origin, TLineSeedList& scratch);
  // True when the stave was added to the table.
  bool AcceptStave(TStaveTable& table, const TStaveCandidate& candidate);
  static int LineYAt(int x, const TLineTrace& trace);

  // Following and refinement of a candidate's lines, and of the staves.
  void ClusterLineEnds(TStaveCandidate& candidate, int side) const;
  int NormaliseStaveLines(TStaveCandidate& candidate, bool pad) const;
  void FollowLineEnds(TStaveCandidate& candidate, int side) const;
  // True when the end moved.
  bool FollowLineStep(TLineEnd& end, int side, int kind) const;
  // True when the end is settled.
  bool RefineStaveEnd(TStaveCandidate& candidate, int method, int side);
  // True when it moved the end to newEnd.
  bool ImproveStaveEnd(TStaveCandidate& candidate, int& newEnd, TRleRect& window, int side);
  int FindProfileStretch(int& startRow, int& maximum, int spacing, int level, int floor,
                         std::span<const uint16_t> profile) const;
  static int SkipProfileGap(int position, int count, int side, const uint16_t* profile, int threshold);
  void RefineStaveLines(TStaveTable& table);
  void SnapLinesToProfile(const TRleRect& window, int level, int spacing, TStaffLines& sample,
                          const uint16_t* profile) const;
  void FindStaveLeftEnd(const TRleRect& window, int level, TStaveRecord& stave, const uint16_t* profile) const;
  void FindStaveRightEnd(const TRleRect& window, int level, TStaveRecord& stave, const uint16_t* profile) const;
  // True when it recorded the stave's end-trim values.
  bool TrimStaveRightEnd(TStaveRecord& stave, uint16_t* profile, int allowance) const;
  void RemoveSampleOverlaps();
  int EstimatePageSkew();

  // On a first attempt: true, with the table's skew set and no stave looked
  // for, when the page's lines lie too far from the rows for line seeds.
  bool AskTurnBeforeSearch();
  // The exact skew of a drift that the page's measured angle agrees with.
  void RefineDriftSkew(TStaveTable& table) const;

 private:
  TPageState& m_page;
  // The candidates, slot k holding stave k's; and the profile buffer of the
  // end refinement.
  std::vector<TStaveCandidate> m_candidates;
  std::vector<uint16_t> m_endProfile;
};
