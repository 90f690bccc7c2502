#pragma once
// Small rectangle operations of the localisers: unions of origin-and-size
// rectangles, the 16-bit boxes of the profile routines, and the edge
// rectangles (right and bottom exclusive) of the managers' items.

#include <cstdint>

#include "recognition/page/LocRect.h"
#include "recognition/page/RleRect.h"
#include "recognition/page/WinRect.h"

// The smallest rectangle holding a and b. Neither is tested for emptiness: an
// empty operand still pulls the union towards its corner.
TLocRect UniteLocRects(const TLocRect& a, const TLocRect& b);
void UniteLocRects(TLocRect& out, const TLocRect& a, const TLocRect& b);

// The four values cut to 16 bits, in the same order.
TRleRect ToShortRect(int left, int top, int right, int bottom);

// The default of the shape tests that give no verdict.
int DefaultShapeTest(int, int, int);

// Edge rectangles: empty when right <= left or bottom <= top.
inline bool IsWinRectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
// The common part; false, out emptied, when it is empty.
bool IntersectWinRects(RECT& out, const RECT& a, const RECT& b);
// The smallest rectangle holding both, an empty one ignored; false when both
// are empty.
bool UniteWinRects(RECT& out, const RECT& a, const RECT& b);
// left <= x < right and top <= y < bottom.
inline bool IsPointInWinRect(const RECT& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}
// Overlapping or touching: a's top <= b.bottom, a's bottom >= b.top, and the
// same across.
inline bool WinRectsMeet(const RECT& a, const RECT& b) {
  return a.top <= b.bottom && a.bottom >= b.top && a.right >= b.left && a.left <= b.right;
}
// The names the localisers' rules use for the same two operations.
inline bool EqualRect(const RECT& a, const RECT& b) { return a == b; }
inline bool IntersectRect(RECT& out, const RECT& a, const RECT& b) { return IntersectWinRects(out, a, b); }
