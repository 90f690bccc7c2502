/*
 * Unites, intersects and tests rectangles kept in two forms: an origin with a size, and edges with
 * right and bottom exclusive. The origin-and-size unions all go through the one that returns by
 * value. The edge functions check for emptiness and answer false with a zeroed out when nothing is
 * left. Each result is complete before it is stored, so out may be one of the operands.
 */
#include "recognition/symbols/LocRectUtils.h"

#include <algorithm>

TLocRect UniteLocRects(const TLocRect& a, const TLocRect& b) {
  TLocRect out;
  out.left = std::min(a.left, b.left);
  out.top = std::min(a.top, b.top);
  // The right edges decide the width: left 2 with width 5 and left 10 with width 4 end at 7 and
  // 14, giving left 2 and width 12.
  out.width = std::max(a.left + a.width, b.left + b.width) - out.left;
  out.height = std::max(a.top + a.height, b.top + b.height) - out.top;
  return out;
}

void UniteLocRects(TLocRect& out, const TLocRect& a, const TLocRect& b) { out = UniteLocRects(a, b); }

void TLocRect::Unite(const TLocRect& b) { *this = UniteLocRects(*this, b); }

bool TLocRect::Contains(const TLocRect& b) const {
  return b.left >= left && b.top >= top && b.left + b.width <= left + width && b.top + b.height <= top + height;
}

TRleRect ToShortRect(int left, int top, int right, int bottom) {
  return TRleRect{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
                  static_cast<int16_t>(bottom)};
}

int DefaultShapeTest(int, int, int) { return -1; }

bool IntersectWinRects(RECT& out, const RECT& a, const RECT& b) {
  out = RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (!IsWinRectEmpty(out)) return true;
  out = RECT{};
  return false;
}

bool UniteWinRects(RECT& out, const RECT& a, const RECT& b) {
  if (IsWinRectEmpty(a) && IsWinRectEmpty(b)) {
    out = RECT{};
    return false;
  }
  if (IsWinRectEmpty(a)) return out = b, true;
  if (IsWinRectEmpty(b)) return out = a, true;
  out = RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
  return true;
}
