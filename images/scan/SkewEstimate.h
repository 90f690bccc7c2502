#pragma once
// Measures, on a freshly scanned bilevel page (background = set bits), how far
// its staves are tilted and how far apart its staff lines usually are. Staff
// groups (five evenly spaced line centres) are found in narrow strips of one
// band of rows and chained across the strips; a line fit through the best chain
// gives the angle.

#include <cstdint>

#include "images/library/ImageRec.h"

constexpr int kSkewMaxBandRows = 1024;
constexpr int kSkewMaxStrips = 20;
constexpr int kSkewMaxGroups = 20;
constexpr int kSkewMaxCentres = 32;
constexpr int kSkewStripWidth = 16;

struct TSkewPoint {
  int x;
  int y;
};

// 16 pixels of a band of rows [top, bottom): the byte holding column left and
// the byte after it, with the staff groups found there.
struct TSkewStrip {
  int left;
  int top;
  int bottom;
  int groupCount;
  TSkewPoint groups[kSkewMaxGroups];
};

// The angle in degrees by which the page's staves are turned (negative when the
// lines fall towards the right; the shear rotation by this angle turns the page
// back), 0 when none is found. With wantSpacing set, spacing receives the most
// frequent distance between line centres (0 when no band qualifies).
double EstimateSkew(TImageHandle page, int wantSpacing, int* spacing, int dpi);
// For every row of the strip's band, its count of clear (ink) bits. topRow is
// the page's top row and rowStep the step to the row below it.
void CountInkInStrip(const TSkewStrip& strip, int* counts, const uint8_t* topRow, int rowStep);
// The smallest row distance from point to a group; point receives that group.
int NearestGroup(const TSkewPoint* groups, int count, TSkewPoint& point);
