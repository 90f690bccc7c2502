/*
 * Lays out three page rectangles around a stave, or around one section of it: one over the stave
 * with room on both sides, one reaching upwards and one reaching downwards. Both entry points
 * interpolate the stave's lines at the left and right columns, hand them back to the caller, and
 * derive a centre and a height from them. The zones are sized from these and then cut back where a
 * neighbouring stave or the page edge comes too close. The inside zone overlaps the other two.
 */
#include "recognition/staves/StaveZones.h"

#include <algorithm>
#include <cstdlib>

#include "recognition/page/PageState.h"
#include "recognition/page/StaveTable.h"

namespace {

// The lines of a stave at column x, prepared as the interpolation wants
// them; a table without samples gives no lines.
TStaffLines ZoneLinesAt(const TStaveRecord& stave, int x) {
  TStaffLines lines;
  lines.x = x;
  lines.count = 5;
  if (stave.sampleCount < 1) return lines;
  InterpolateStaffLines(lines, stave);
  return lines;
}

// The mean of a neighbour's two top (bottom) ends at the two columns.
int MeanTop(const TStaveRecord& stave, int x0, int x1) {
  return (TopLine(ZoneLinesAt(stave, x0)) + TopLine(ZoneLinesAt(stave, x1))) / 2;
}
int MeanBottom(const TStaveRecord& stave, int x0, int x1) {
  return (BottomLine(ZoneLinesAt(stave, x0)) + BottomLine(ZoneLinesAt(stave, x1))) / 2;
}

// Zone B's top kept a quarter of the gap below the stave above, its bottom
// a quarter of the gap above the stave below; the page edges otherwise.
int KeepBelowPrevious(int top, int t, const TStaveRecord* previous, int x0, int x1) {
  if (!previous) return std::max(top, 0);
  // Adding t back turns the zone's top into the stave's own top. With that at 500, t = 40 and the
  // previous bottom at 460, the gap is 40 and the result 500 + 10 - 40 = 470 instead of 460.
  const int G = top + t - MeanBottom(*previous, x0, x1);
  return std::max(top, top + t + (G >> 2) - G);
}
int KeepAboveNext(int bottom, int t, const TStaveRecord* next, int x0, int x1, int height) {
  if (!next) return std::min(bottom, height);
  const int G2 = MeanTop(*next, x0, x1) - bottom;
  return std::min(bottom, bottom - t + G2 - G2 / 4);
}

}  // namespace

int CStaveZoneFinder::ComputeStaveZones(const TStaveRefs& staves, TStaffLines& left, TStaffLines& right,
                                       TStaveZones* out) const {
  const TStaveRecord& stave = *staves.current;
  const int x0 = stave.xStart, x1 = stave.xEnd;
  const int pageHeight = m_page->bitmap.height;
  left = ZoneLinesAt(stave, x0);
  right = ZoneLinesAt(stave, x1);
  const int tL = TopLine(left), tR = TopLine(right), bL = BottomLine(left), bR = BottomLine(right);
  // With tops at 500 and bottoms at 580, M is 540, H is 80 and t is 40; clear of neighbours, the
  // zone above then covers rows 340 to 500 and the one below 580 to 740.
  const int M = (tL + tR + bL + bR) / 4;
  const int H = ((bL + bR) - (tL + tR)) / 2;
  const int t = H / 2;

  const int bTop = KeepBelowPrevious(std::min(tL, tR) - t, t, staves.previous, x0, x1);
  const int bBottom = KeepAboveNext(std::max(bL, bR) + t, t, staves.next, x0, x1, pageHeight);
  out->inside.Set(x0, bTop, x1, bBottom);

  const int aBottom = M - t;
  int aTop = aBottom - 2 * H;
  aTop = staves.previous ? std::max(aTop, MeanBottom(*staves.previous, x0, x1) + H / 4) : std::max(aTop, 0);
  out->above.Set(x0, aTop, x1, aBottom);

  const int cTop = M + t;
  int cBottom = cTop + 2 * H;
  cBottom = staves.next ? std::min(cBottom, MeanTop(*staves.next, x0, x1) - H / 4) : std::min(cBottom, pageHeight);
  out->below.Set(x0, cTop, x1, cBottom);
  return 1;
}

// Section k lies between interval k - 1 and interval k, with the stave's own ends closing the
// first and last. For a section other than the first, header[2] in the output is read, so it must
// be set before the call.
int CStaveZoneFinder::ComputeSectionZones(int k, const TStaveRefs& staves, TStaffLines& left, TStaffLines& right,
                                         TStaveZones* out, const TStaveSections& sections) const {
  const TStaveRecord& stave = *staves.current;
  const int u = m_page->unit;
  const int sp = stave.lineSpacing;
  const int n = std::clamp(sections.count, 0, TStaveSections::kCapacity);
  const int f = sections.first;
  const auto interval = [&sections](int j) {
    return sections.intervals[static_cast<size_t>(std::clamp(j, 0, TStaveSections::kCapacity - 1))];
  };
  int xl = 0;
  if (k == f) {
    xl = stave.xStart + u;
  } else {
    const int e = interval(k - 1).end;
    // An interval that ends within one spacing of the stave's end leaves no section after it. The
    // 0 is returned before the lines or zones are touched.
    if (std::abs(stave.xEnd - e) <= sp) return 0;
    xl = std::max(e + u, out->header[2] + u);
  }
  // A section past the last interval runs to the stave's end. The unit taken off at both sides
  // keeps the zones clear of the intervals.
  const int xr = k >= n ? stave.xEnd - u : interval(k).start - u;

  left = ZoneLinesAt(stave, xl);
  right = ZoneLinesAt(stave, xr);
  const int M = (TopLine(left) + TopLine(right) + BottomLine(left) + BottomLine(right)) / 4;
  // A stave of three lines or fewer counts its margins into its height.
  const auto moved = [](const TStaffLines& lines, int& top, int& bottom) {
    top = TopLine(lines), bottom = BottomLine(lines);
    if (lines.count <= 3) top -= lines.extra, bottom += lines.extra;
  };
  int tL = 0, bL = 0, tR = 0, bR = 0;
  moved(left, tL, bL);
  moved(right, tR, bR);
  const int v = ((bL + bR) - (tL + tR)) / 2;
  const int pageHeight = m_page->bitmap.height;

  // M - v lies half a height above the stave's top, and passing v / 2 lets the helper recover that
  // top.
  const int bTop = KeepBelowPrevious(M - v, v / 2, staves.previous, xl, xr);
  const int bBottom = KeepAboveNext(M + v, v / 2, staves.next, xl, xr, pageHeight);
  out->inside.Set(xl, bTop, xr, bBottom);

  const int aBottom = M - v / 2;
  int aTop = aBottom - 2 * v;
  aTop = staves.previousUnmarked ? std::max(aTop, MeanBottom(*staves.previousUnmarked, xl, xr) + v / 4)
                                 : std::max(aTop, 0);
  out->above.Set(xl, aTop, xr, aBottom);

  int cTop = M + v / 2;
  int cBottom = cTop + 2 * v;
  if (staves.next) {
    cBottom = std::min(cBottom, MeanTop(*staves.next, xl, xr) - v / 4);
    // If the next stave is so close that the bottom rises above the top, the zone becomes empty
    // and not inverted.
    cTop = std::min(cTop, cBottom);
  } else {
    cBottom = std::min(cBottom, pageHeight);
  }
  out->below.Set(xl, cTop, xr, cBottom);
  return 1;
}
