/*
 * Converts between origin-and-size rectangles and edge rectangles, and measures how far two of
 * them overlap or lie apart. Both axes go through the same two one-dimensional helpers, so x and y
 * follow the same half-open rules.
 */
#include "recognition/page/LocRect.h"

#include <algorithm>

#include "recognition/page/LocSegment.h"

namespace {

// Starts 10 and 12 with lengths 5 and 10 share min(15, 22) - max(10, 12) = 3. Separate extents
// come out negative and are raised to 0; otherwise two negative lengths would multiply to a
// positive intersection area.
int CommonLength(int startA, int lengthA, int startB, int lengthB) {
  const int common = std::min(startA + lengthA, startB + lengthB) - std::max(startA, startB);
  return std::max(common, 0);
}

// Measures from last pixel to first pixel: start 10 length 5 and start 20 length 3 give 20 - 14 =
// 6, one more than the five free pixels between them.
int Gap(int startA, int lengthA, int startB, int lengthB) {
  if (startB + lengthB <= startA) return startA - (startB + lengthB - 1);
  if (startB >= startA + lengthA) return startB - (startA + lengthA - 1);
  return 0;
}

}  // namespace

bool TLocRect::IntersectsSegment(int x0, int y0, int x1, int y1) const {
  // SegmentsIntersect takes closed segments, so the edges run through the last pixel column and
  // row, not the exclusive bounds.
  const int right = left + width - 1;
  const int bottom = top + height - 1;
  const POINT p0{x0, y0};
  const POINT p1{x1, y1};
  const POINT edges[4][2] = {
      {{left, top}, {right, top}},
      {{left, bottom}, {right, bottom}},
      {{right, top}, {right, bottom}},
      {{left, top}, {left, bottom}},
  };
  for (const auto& edge : edges) {
    if (SegmentsIntersect(edge[0], edge[1], p0, p1)) return true;
  }
  return false;
}

TLocRect RectToOriginSize(int left, int top, int right, int bottom) {
  return TLocRect{left, top, right - left, bottom - top};
}

RECT RectFromOriginSize(const TLocRect& rect) {
  return RECT{rect.left, rect.top, rect.left + rect.width, rect.top + rect.height};
}

void SetRectFromLocRect(const TLocRect& rect, RECT& out) { out = RectFromOriginSize(rect); }

TRleRect LocRectToRleRect(const TLocRect& rect) {
  TRleRect r;
  r.Set(rect.left, rect.top, rect.left + rect.width, rect.top + rect.height);
  return r;
}

bool RectsOverlap(const TLocRect& a, const TLocRect& b) {
  return CommonLength(a.top, a.height, b.top, b.height) > 0 &&
         CommonLength(a.left, a.width, b.left, b.width) > 0;
}

int RectOverlapHeight(const TLocRect& a, const TLocRect& b) {
  return CommonLength(a.top, a.height, b.top, b.height);
}

int RectOverlapWidth(const TLocRect& a, const TLocRect& b) {
  return CommonLength(a.left, a.width, b.left, b.width);
}

int RectIntersectionArea(const TLocRect& a, const TLocRect& b) {
  return RectOverlapHeight(a, b) * RectOverlapWidth(a, b);
}

int RectGapY(const TLocRect& a, const TLocRect& b) { return Gap(a.top, a.height, b.top, b.height); }

int RectGapX(const TLocRect& a, const TLocRect& b) {
  return Gap(a.left, a.width, b.left, b.width);
}
