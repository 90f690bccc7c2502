// The articulation marks of a chord: one region above it and one below for
// each kind of mark, each handed to the shape detector of that kind. Regions
// are sized by the stave's line weight and reach past the stave's outer line
// where the chord lies inside the stave.

#include "recognition/stems/ArticulationFinders.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "recognition/stems/DotFinder.h"
#include "recognition/page/PageState.h"
#include "recognition/page/RleRect.h"
#include "recognition/page/StaveTable.h"
#include "recognition/symbols/StaveParams.h"

namespace {

constexpr int kBowWedge = 0x1;
constexpr int kBowBracket = 0x2;
constexpr int kFermataAbove = 0x4;
constexpr int kFermataBelow = 0x8;
constexpr int kAccentAbove = 0x10;
constexpr int kAccentBelow = 0x20;
constexpr int kMarcatoAbove = 0x40;
constexpr int kMarcatoBelow = 0x80;
constexpr int kTenutoAbove = 0x100;
constexpr int kTenutoBelow = 0x200;
constexpr int kStaccatoAbove = 0x400;
constexpr int kStaccatoBelow = 0x800;

TRleRect ArticulationRegion(int left, int top, int right, int bottom) {
  TRleRect r;
  r.Set(left, top, right, bottom);
  return r;
}

// The black run of one row (column) at a point, cut off at the point on one
// side; 0 on white.
int CutRowRunLength(const CRleImage& image, int x, int y, bool leftOfX) {
  int start = x, end = 0;
  if (image.GetRowRun(start, end, y) != kBlackRun) return 0;
  return leftOfX ? x - start + 1 : end - x;
}

int CutColumnRunLength(const CRleImage& image, int x, int y, bool below) {
  int start = y, end = 0;
  if (image.GetColumnRun(x, start, end) != kBlackRun) return 0;
  return below ? end - y : y - start + 1;
}

// The index of the longest value below the limit: mode 0 the first, 1 the
// last; -1 when no value counts.
int LongestRunIndex(int from, int to, int mode, int limit, const std::function<int(int)>& length) {
  int best = -1, bestLength = 0;
  for (int i = from; i <= to; ++i) {
    const int n = length(i);
    if (n <= 0 || n >= limit) continue;
    if (n > bestLength || (mode == 1 && n == bestLength)) best = i, bestLength = n;
  }
  return best;
}

}  // namespace

int CArticulationFinder::FindLongestRowRunLeft(int x, int rowFrom, int rowTo, int mode, int limit) const {
  return LongestRunIndex(rowFrom, rowTo, mode, limit, [&](int y) { return CutRowRunLength(m_page->rleImage, x, y, true); });
}

int CArticulationFinder::FindLongestRowRunRight(int x, int rowFrom, int rowTo, int mode, int limit) const {
  return LongestRunIndex(rowFrom, rowTo, mode, limit, [&](int y) { return CutRowRunLength(m_page->rleImage, x, y, false); });
}

namespace {

int LongestColumnIndex(int from, int to, int mode, int limit, const std::function<int(int)>& length) {
  if (mode < 0) return LongestRunIndex(from, to, 0, limit, length);
  if (mode > 0) return LongestRunIndex(from, to, 1, limit, length);
  // From the middle outwards; a later column must be strictly longer.
  const int middle = (from + to) / 2;
  int best = -1, bestLength = 0;
  for (int k = 0; k <= (to - from) / 2 + 1; ++k) {
    for (const int x : {middle - k, middle + k}) {
      if (x < from || x > to || (k == 0 && x != middle - k)) continue;
      const int n = length(x);
      if (n > 0 && n < limit && n > bestLength) best = x, bestLength = n;
    }
  }
  return best;
}

}  // namespace

int CArticulationFinder::FindLongestColumnRunDown(int columnFrom, int columnTo, int y, int mode, int limit) const {
  return LongestColumnIndex(columnFrom, columnTo, mode, limit,
                       [&](int x) { return CutColumnRunLength(m_page->rleImage, x, y, true); });
}

int CArticulationFinder::FindLongestColumnRunUp(int columnFrom, int columnTo, int y, int mode, int limit) const {
  return LongestColumnIndex(columnFrom, columnTo, mode, limit,
                       [&](int x) { return CutColumnRunLength(m_page->rleImage, x, y, false); });
}

int CArticulationFinder::FindFermatas(const TRleRect& r, int W, int size, int topLine, int bottomLine,
                                  const CStaveParams& params, TRleRect& above, TRleRect& below) const {
  int flags = 0;
  const int top = std::min<int>(r.top, topLine);
  const int bottom = std::max<int>(r.bottom, bottomLine);
  TRleRect region;
  int stroke = 0;
  if (m_page->ClipRleRect(region, ArticulationRegion(r.left, top - 6 * W, r.right, top)) &&
      DetectFermata(region, W, size, params, 0, above, stroke) && stroke > 0) {
    flags |= kFermataAbove;
  }
  stroke = 0;
  if (m_page->ClipRleRect(region, ArticulationRegion(r.left, bottom, r.right, bottom + 6 * W)) &&
      DetectFermata(region, W, size, params, 1, below, stroke) && stroke > 0) {
    flags |= kFermataBelow;
  }
  return flags;
}

int CArticulationFinder::FindBowMarks(const TRleRect& r, int W, int size, int topLine, int bottomLine,
                                  const CStaveParams& params, TRleRect& above, TRleRect& below) const {
  (void)bottomLine;
  (void)below;
  int flags = 0;
  const int top = std::min<int>(r.top, topLine);
  TRleRect region;
  if (m_page->ClipRleRect(region, ArticulationRegion(r.left, top - 6 * W, r.right, top)) &&
      DetectBracket(region, W, size, params, above)) {
    flags |= kBowBracket;
  }
  int stroke = 0;
  if (m_page->ClipRleRect(region, ArticulationRegion(r.left, top - 6 * W, r.right, r.top)) &&
      DetectWedge(region, W, size, params, 1, above, stroke) && stroke > 0) {
    flags |= kBowWedge;
  }
  return flags;
}

int CArticulationFinder::FindAccents(const TRleRect& r, int W, int size, int topLine, int bottomLine,
                                 const CStaveParams& params, TRleRect& above, TRleRect& below) const {
  int flags = 0;
  const int top = std::min<int>(r.top, topLine);
  const int bottom = std::max<int>(r.bottom, bottomLine);
  TRleRect region;
  if (m_page->ClipRleRect(region, ArticulationRegion(r.left, top - 6 * W, r.right, r.top)) &&
      DetectAccent(region, W, size, params, above)) {
    flags |= kAccentAbove;
  }
  if (m_page->ClipRleRect(region, ArticulationRegion(r.left, r.bottom, r.right, bottom + 6 * W)) &&
      DetectAccent(region, W, size, params, below)) {
    flags |= kAccentBelow;
  }
  return flags;
}

int CArticulationFinder::FindMarcatos(const TRleRect& r, int W, int size, int topLine, int bottomLine,
                                  const CStaveParams& params, TRleRect& above, TRleRect& below) const {
  int flags = 0;
  const int top = std::min<int>(r.top, topLine);
  const int bottom = std::max<int>(r.bottom, bottomLine);
  TRleRect region;
  int stroke = 0;
  // Below the chord the wedge points down, above it up.
  if (m_page->ClipRleRect(region, ArticulationRegion(r.left, r.bottom, r.right, bottom + 6 * W)) &&
      DetectWedge(region, W, size, params, 1, below, stroke) && stroke > 0) {
    flags |= kMarcatoBelow;
  }
  stroke = 0;
  if (m_page->ClipRleRect(region, ArticulationRegion(r.left, top - 6 * W, r.right, r.top)) &&
      DetectWedge(region, W, size, params, 0, above, stroke) && stroke > 0) {
    flags |= kMarcatoAbove;
  }
  return flags;
}

int CArticulationFinder::FindTenutos(const TRleRect& r, int W, const CStaveParams& params, TRleRect& above,
                                 TRleRect& below) const {
  // The tenuto's length and thickness are measured against the stave's
  // filled heads, or the chord's width before any head was measured.
  const int size = params.GetAverage1() > 0 ? params.GetAverage1() : r.right - r.left;
  int flags = 0;
  TRleRect region;
  if (m_page->ClipRleRect(region, ArticulationRegion(r.left, r.bottom, r.right, r.bottom + 3 * W)) &&
      DetectTenuto(region, W, size, params, below, 1)) {
    flags |= kTenutoBelow;
  }
  if (m_page->ClipRleRect(region, ArticulationRegion(r.left, r.top - 3 * W, r.right, r.top)) &&
      DetectTenuto(region, W, size, params, above, 0)) {
    flags |= kTenutoAbove;
  }
  return flags;
}

int CArticulationFinder::FindStaccatos(const TRleRect& r, int W, const CStaveParams& params, TRleRect& above,
                                   TRleRect& below) const {
  // A dot's size goes with the staff space, which the line weight (five
  // lines' thickness) does not follow: printed dots of 8 pixels at 300 dpi
  // stood beside a weight of 10, whose rule allowed 7. Half a space is the
  // most a dot measures, a head's half-width.
  const TStaveRecord* record = params.GetStaveRecord();
  const int spacing = record ? record->lineSpacing : 0;
  const int h = std::max(W + (W + 1) / 2, spacing);
  const int smallest = W < 28 ? 4 : (W + 4) / 8;
  const int largest = std::max(W - (W + 2) / 4, (spacing + 1) / 2);
  std::vector<uint16_t> profile(static_cast<size_t>(h) + 2);
  std::vector<int16_t> edges(2 * (static_cast<size_t>(h) + 2));
  int flags = 0;
  const CDotFinder dots(*m_page);
  if (dots.FindDot(ArticulationRegion(r.left, r.bottom, r.right, r.bottom + h), profile, edges, smallest, largest,
                   smallest, below)) {
    flags |= kStaccatoBelow;
  }
  if (dots.FindDot(ArticulationRegion(r.left, r.top - h, r.right, r.top), profile, edges, smallest, largest, smallest,
                   above)) {
    flags |= kStaccatoAbove;
  }
  return flags;
}
