#pragma once
// The rectangle of the run-length queries: 16-bit edges, right and bottom
// exclusive unless an operation says otherwise. Values are cut to 16 bits when
// set, so callers keep page coordinates below 32768.

#include <cstdint>

struct RECT;

struct TRleRect {
  int16_t left = 0;
  int16_t top = 0;
  int16_t right = 0;
  int16_t bottom = 0;

  void Set(int l, int t, int r, int b);
  int Offset(int dx, int dy);
  bool IsEmpty() const { return left >= right || top >= bottom; }
  bool operator==(const TRleRect&) const = default;
};

// True when both are non-empty and an edge of one lies within the other's
// columns [left, right).
bool RleRectsOverlapHorizontally(const TRleRect& a, const TRleRect& b);
// False when either is empty; else out is the common part and the result tells
// whether it is non-empty.
bool IntersectRleRects(TRleRect& out, const TRleRect& a, const TRleRect& b);
// False when either is empty; else out is the smallest rectangle holding both.
bool UnionRleRects(TRleRect& out, const TRleRect& a, const TRleRect& b);
void SetRectFromRleRect(RECT& out, const TRleRect& rect);
