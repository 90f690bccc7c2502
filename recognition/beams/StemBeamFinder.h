#pragma once
// The beam that leaves a stem at either end, found from ink densities alone:
// a straight, slanted, thick black segment with white beside it. Densities
// are per mille of a band's area measured along the band on the run-length
// page.

#include <vector>

#include "recognition/page/LocSegment.h"
#include "recognition/page/WinRect.h"

class CLocPage;
class CStaveParams;
struct TBeamAnalysisSegment;

// y on the segment's line at column x, to the nearest row (halves away from
// zero).
int SegmentYAt(const TLocSegment& segment, int x);

// A found segment with its density and the larger density of its two
// neighbouring slabs (-1 when not measured).
struct TBeamCandidate {
  TLocSegment segment;
  int density = -1;
  int neighbour = -1;
};

// The best of the candidates at a stem end for line spacing s; density -1
// when there is none.
TBeamCandidate PickBestSegment(const std::vector<TBeamCandidate>& candidates, int s);

class TStemBeamFinder {
 public:
  TStemBeamFinder(const RECT& stem, CStaveParams* params, CLocPage* page);

  // Both records reset; a receives the beam at the stem's upper end, b the
  // one at its lower end. Of two, the one whose y1 - y0 + 1 is smaller is
  // cleared again.
  void FindBeamSegments(TBeamAnalysisSegment& a, TBeamAnalysisSegment& b);

  // Side 0 the upper end, 1 the lower end: the side's segment, density -1
  // when none.
  TBeamCandidate FindBestSegment(int side);
  // At one thickness: false when no segment of at least two spacings is
  // found.
  bool FindSegmentAtThickness(int side, int t, TLocSegment& out);
  // A beam has white beside it: false, the candidate refused, when the
  // band one thickness beyond the stem's end is inked or leaves the page.
  bool CheckIsolation(const TLocSegment& segment, int side, TBeamCandidate& out);
  // The densest horizontal slab one spacing long beside the stem end; false
  // when none reaches 800 or it is too light against the stave's lines.
  bool FindStartSlab(int side, int t, TLocSegment& slab);
  bool IsTooLight(const TLocSegment& slab);
  // The densest slanted segment from the stem over the slab, cut back to the
  // slab; its density.
  int FindBestSlope(const TLocSegment& slab, int side, TLocSegment& out);
  TLocSegment ExtendSegment(const TLocSegment& segment, int side);
  // A probe of two thirds of a spacing at one end (0 left, 1 right).
  TLocSegment MakeEndProbe(const TLocSegment& segment, int end, int& density);
  // The probe walked outwards while the band goes on dense; the segment from
  // the probe's inner end to where it stopped, trimmed.
  TLocSegment ExtendSegmentEnd(const TLocSegment& probe, int density, int side, int direction);
  TLocSegment TrimSegmentEnd(const TLocSegment& segment, int direction);
  // The column where the band's three-column slabs, walked from the middle
  // outwards, first fall below 800 per mille of their average.
  int TrimToDensity(const TLocSegment& segment, int direction, int average);

  // Density of a band inside the page; -1 outside it.
  int Density(const TLocSegment& segment);
  bool IsInPage(const TLocSegment& segment) const;

 private:
  int Spacing() const { return m_s; }
  int BlackCount(const TLocSegment& segment);

  RECT m_stem;
  CStaveParams* m_params;
  CLocPage* m_page;
  int m_s = 0;
  int m_width = 0;
  int m_height = 0;
};
