/*
 * Combines half-open rectangles with 16-bit edges. Edges are worked out as int and narrowed only
 * in Set, which the other operations store through, and an empty input makes a pairwise operation
 * return false before out is written.
 */
#include "recognition/page/RleRect.h"

#include <algorithm>

#include "recognition/page/WinRect.h"

void TRleRect::Set(int l, int t, int r, int b) {
  left = static_cast<int16_t>(l);
  top = static_cast<int16_t>(t);
  right = static_cast<int16_t>(r);
  bottom = static_cast<int16_t>(b);
}

int TRleRect::Offset(int dx, int dy) {
  Set(left + dx, top + dy, right + dx, bottom + dy);
  return 1;
}

namespace {

bool WithinColumns(int x, const TRleRect& r) { return x >= r.left && x < r.right; }

}  // namespace

bool RleRectsOverlapHorizontally(const TRleRect& a, const TRleRect& b) {
  if (a.IsEmpty() || b.IsEmpty()) return false;
  // The exclusive right edges are tested too, so rectangles that merely touch count: for columns 0
  // to 10 and 10 to 20, a.right = 10 lies within b.
  return WithinColumns(a.left, b) || WithinColumns(a.right, b) || WithinColumns(b.left, a) ||
         WithinColumns(b.right, a);
}

bool IntersectRleRects(TRleRect& out, const TRleRect& a, const TRleRect& b) {
  if (a.IsEmpty() || b.IsEmpty()) return false;
  // Disjoint inputs still overwrite out, with crossed edges: columns 0 to 10 and 20 to 30 give
  // left 20, right 10, which IsEmpty reports.
  out.Set(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom));
  return !out.IsEmpty();
}

bool UnionRleRects(TRleRect& out, const TRleRect& a, const TRleRect& b) {
  if (a.IsEmpty() || b.IsEmpty()) return false;
  out.Set(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom));
  return true;
}

void SetRectFromRleRect(RECT& out, const TRleRect& rect) {
  out = RECT{rect.left, rect.top, rect.right, rect.bottom};
}
