#pragma once
// The localisers' rectangle: origin and size. Its pixels are x from left to
// left + width - 1 and y from top to top + height - 1.

#include <cstdint>

#include "recognition/page/RleRect.h"
#include "recognition/page/WinRect.h"

struct TLocRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;

  // True when the segment meets one of the four edges (a segment wholly inside
  // meets none). Edges are tested top, bottom, right, left.
  bool IntersectsSegment(int x0, int y0, int x1, int y1) const;
  // No width or no height.
  bool IsEmpty() const { return width == 0 || height == 0; }
  // This becomes the union with b (UniteLocRects).
  void Unite(const TLocRect& b);
  // b lies within this rectangle, edges included.
  bool Contains(const TLocRect& b) const;
  bool operator==(const TLocRect&) const = default;
};

TLocRect RectToOriginSize(int left, int top, int right, int bottom);
RECT RectFromOriginSize(const TLocRect& rect);
void SetRectFromLocRect(const TLocRect& rect, RECT& out);
// Each edge cut to 16 bits: a right edge beyond 32767 wraps.
TRleRect LocRectToRleRect(const TLocRect& rect);

// Overlap of the half-open extents; rectangles that only touch do not overlap.
bool RectsOverlap(const TLocRect& a, const TLocRect& b);
int RectOverlapHeight(const TLocRect& a, const TLocRect& b);
int RectOverlapWidth(const TLocRect& a, const TLocRect& b);
int RectIntersectionArea(const TLocRect& a, const TLocRect& b);
// Distance between the facing pixel rows (touching rectangles give 1), 0 when
// the extents overlap.
int RectGapY(const TLocRect& a, const TLocRect& b);
int RectGapX(const TLocRect& a, const TLocRect& b);
