/*
 * Computes the extent of thick segments and decides whether two plain ones meet. SegmentsIntersect
 * orders each segment by x, rejects pairs whose x or y ranges are apart, then chooses a test for
 * parallel, sloped or vertical lines. Those tests depend on the ordering and the rejection and
 * check only what is still open.
 */
#include "recognition/page/LocSegment.h"

#include <algorithm>
#include <cstdint>
#include <utility>

void TLocSegment::Set(int ax0, int ay0, int ax1, int ay1, int aThickness) {
  x0 = ax0;
  y0 = ay0;
  x1 = ax1;
  y1 = ay1;
  thickness = aThickness;
}

void TLocSegment::SetWithThickness(const TLocSegment& other, int aThickness) {
  Set(other.x0, other.y0, other.x1, other.y1, aThickness);
}

int TLocSegment::GetMinY() const { return std::min(y0, y1); }
int TLocSegment::GetMaxY() const { return std::max(y0, y1); }

// Thickness adds rows below the lower end: y 10 to 14 with thickness 3 covers rows 10 to 16,
// height 7. The width is right only while x0 <= x1.
TLocRect TLocSegment::GetBoundingRect() const {
  const int minY = GetMinY();
  return TLocRect{x0, minY, x1 - x0 + 1, GetMaxY() + thickness - minY};
}

void SwapPoints(POINT& a, POINT& b) {
  if (&a == &b) return;
  std::swap(a, b);
}

namespace {

struct TOrderedSegment {
  POINT p0;
  POINT p1;
  int64_t Dx() const { return int64_t{p1.x} - p0.x; }
  int64_t Dy() const { return int64_t{p1.y} - p0.y; }
  int MinY() const { return std::min(p0.y, p1.y); }
  int MaxY() const { return std::max(p0.y, p1.y); }
  bool HoldsRow(int y) const { return y >= MinY() && y <= MaxY(); }
};

TOrderedSegment OrderByX(POINT a, POINT b) {
  if (b.x < a.x) SwapPoints(a, b);
  return TOrderedSegment{a, b};
}

bool ParallelSegmentsMeet(const TOrderedSegment& a, const TOrderedSegment& b) {
  if (a.Dx() == 0) return b.HoldsRow(a.p0.y) || b.HoldsRow(a.p1.y);
  // Both midpoints on one line: compare doubled midpoint offsets against a's
  // direction.
  const int64_t sumX = int64_t{b.p0.x} + b.p1.x - a.p0.x - a.p1.x;
  const int64_t sumY = int64_t{b.p0.y} + b.p1.y - a.p0.y - a.p1.y;
  // For a from (0,0) to (4,4) and b from (2,2) to (6,6) both sums are 4 and the products agree;
  // with b one row lower sumY is 6 and the lines differ.
  if (a.Dy() * sumX != a.Dx() * sumY) return false;
  const bool aContainsB = a.p0.x < b.p0.x && b.p1.x < a.p1.x;
  return !aContainsB;
}

// Each line is written as y = s * x + c, with c taken from its midpoint. The diagonals (0,0)-(4,4)
// and (0,4)-(4,0) give slopes 1 and -1, c 0 and 4, and a crossing at x = 2. The crossing's x is
// truncated before the range check.
bool SlopedSegmentsCross(const TOrderedSegment& a, const TOrderedSegment& b, POINT* point) {
  const float sa = static_cast<float>(a.Dy()) / static_cast<float>(a.Dx());
  const float sb = static_cast<float>(b.Dy()) / static_cast<float>(b.Dx());
  const float ca = (static_cast<float>(a.p0.y + a.p1.y) - static_cast<float>(a.p0.x + a.p1.x) * sa) / 2;
  const float cb = (static_cast<float>(b.p0.y + b.p1.y) - static_cast<float>(b.p0.x + b.p1.x) * sb) / 2;
  const int x = static_cast<int>((cb - ca) / (sa - sb));
  if (x < a.p0.x || x > a.p1.x || x < b.p0.x || x > b.p1.x) return false;
  if (point) *point = POINT{x, static_cast<int>(ca + sa * static_cast<float>(x))};
  return true;
}

// a is vertical, b is not.
bool VerticalCrossesSloped(const TOrderedSegment& a, const TOrderedSegment& b, POINT* point) {
  const int64_t x = a.p0.x;
  // Works on doubled coordinates and halves at the end: x = 3 against (0,0)-(4,8) gives ((6 - 4) *
  // 8 / 4 + 8) / 2 = 6. Only a's rows need checking, as the caller has already found x within b's
  // range.
  const int64_t y = ((2 * x - b.p0.x - b.p1.x) * b.Dy() / b.Dx() + b.p0.y + b.p1.y) / 2;
  if (y < a.MinY() || y > a.MaxY()) return false;
  if (point) *point = POINT{static_cast<int32_t>(x), static_cast<int32_t>(y)};
  return true;
}

}  // namespace

bool SegmentsIntersect(POINT a0, POINT a1, POINT b0, POINT b1, bool* collinear, POINT* point) {
  TOrderedSegment a = OrderByX(a0, a1);
  TOrderedSegment b = OrderByX(b0, b1);
  // These early returns leave the collinear flag and the point unwritten, so a caller must
  // initialise them; parallel segments leave the point unwritten too.
  if (a.p1.x < b.p0.x || b.p1.x < a.p0.x) return false;
  if (a.MaxY() < b.MinY() || b.MaxY() < a.MinY()) return false;

  if (b.Dx() * a.Dy() == b.Dy() * a.Dx()) {
    if (collinear) *collinear = true;
    return ParallelSegmentsMeet(a, b);
  }
  if (collinear) *collinear = false;
  if (a.Dx() != 0 && b.Dx() != 0) return SlopedSegmentsCross(a, b, point);
  // Exactly one segment is vertical here, since two would have been parallel. The swap makes it a,
  // so the division by b.Dx() cannot meet 0.
  if (b.Dx() == 0) std::swap(a, b);
  return VerticalCrossesSloped(a, b, point);
}
