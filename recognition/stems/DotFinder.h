#pragma once
// The dots of a page: the geometric search for one compact round blob, the
// augmentation dot grown from the runs of a search area, and the dot net's
// opinion on a square. Used by the clef scorers, the articulation finders,
// the stems and the rests.

#include <cstdint>
#include <span>

#include "recognition/page/LocRect.h"
#include "recognition/page/RleRect.h"

class CStaveParams;
struct TPageState;

class CDotFinder {
 public:
  // Reads the page's run-length page, its size and the localiser page's engine.
  explicit CDotFinder(const TPageState& page) : m_page(&page) {}

  // A compact near-round blob between sizes f and u in the search
  // area (its right edge left of right - m when m >= 1): its rightmost column
  // with dot set, or 0. The profile holds a value a row of the area, the
  // edges two a row.
  int FindDot(const TRleRect& search, std::span<uint16_t> profile, std::span<int16_t> edges, int f, int u, int m,
              TRleRect& dot) const;
  // The dot net's opinion on the square of side a round the rectangle's
  // centre; false for a square that leaves the page.
  bool IsDotByNet(const TLocRect& rect, int a) const;
  // The augmentation dot in the search area outside the rectangles to
  // avoid, sized by the stave; all zero when none.
  TLocRect FindAugmentationDot(TLocRect& dot, const TLocRect& search, const TLocRect* avoid, int avoidCount,
                               const CStaveParams& params) const;
  // The blob grown from the run x0 to x1 (inclusive) of row y, upwards or
  // downwards within the area; closed when it ended on white.
  TLocRect GrowDotCandidate(int x0, int x1, int y, const TLocRect& area, bool up, int spacing, bool& closed) const;
  TLocRect CheckDotCandidate(TLocRect& result, int x0, int x1, int y, const TLocRect& area, const TLocRect* avoid,
                             int avoidCount, const CStaveParams& params) const;

 private:
  const TPageState* m_page;
};
