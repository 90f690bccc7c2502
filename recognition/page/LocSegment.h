#pragma once
// Thick line segments (stems, beams) and the intersection of plain segments.

#include <cstdint>

#include "recognition/page/LocRect.h"
#include "recognition/page/WinRect.h"

// Drawn from (x0, y0) to (x1, y1), x0 <= x1 in practice; at each column it covers
// the rows y to y + thickness - 1 below the line.
struct TLocSegment {
  int32_t x0 = 0;
  int32_t y0 = 0;
  int32_t x1 = 0;
  int32_t y1 = 0;
  int32_t thickness = 0;

  void Set(int ax0, int ay0, int ax1, int ay1, int aThickness);
  void SetWithThickness(const TLocSegment& other, int aThickness);
  int GetMinY() const;
  int GetMaxY() const;
  TLocRect GetBoundingRect() const;
};

void SwapPoints(POINT& a, POINT& b);

// True when the closed segments a0-a1 and b0-b1 meet. The collinear flag tells
// whether they are parallel; the point receives the crossing of non-parallel
// segments. Parallel segments count as meeting when they lie on one line and
// the first does not strictly contain the second in x (for vertical ones: when
// an end of the first lies within the second's rows).
bool SegmentsIntersect(POINT a0, POINT a1, POINT b0, POINT b1, bool* collinear = nullptr,
                       POINT* point = nullptr);
