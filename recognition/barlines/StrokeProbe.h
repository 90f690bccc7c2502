#pragma once
// Column and row profiles of small page rectangles around a vertical stroke,
// each rectangle clipped to the page first. A rectangle with nothing left of
// it reads as all white.

#include <cstdint>
#include <vector>

#include "recognition/page/RleRect.h"

class CRleImage;

struct TProbe {
  int min = 0;
  int max = 0;
  int mean = 0;
  int rows = 0;  // the clipped height
};

class CStrokeProbe {
 public:
  CStrokeProbe(const CRleImage& image, int width, int height);

  // Column counts of [left, right) over [top, bottom); the profile stays for At().
  TProbe Columns(int left, int top, int right, int bottom);
  // Row counts of the same kind of rectangle.
  TProbe Rows(int left, int top, int right, int bottom);

  int ColumnMax(int left, int top, int right, int bottom) { return Columns(left, top, right, bottom).max; }
  int RowMin(int left, int top, int right, int bottom) { return Rows(left, top, right, bottom).min; }
  const TRleRect& Rect() const { return m_rect; }
  // The count of page column x of the last column profile, 0 outside it.
  int At(int x) const;

 private:
  bool Clip(int left, int top, int right, int bottom);

  const CRleImage& m_image;
  int m_width;
  int m_height;
  TRleRect m_rect;
  std::vector<uint16_t> m_values;
};

// In the lowest and then the highest quarter of [top, bottom) over the
// columns: a stroke (of the given column maximum) that fills the band must
// stand out of what lies beside it by a unit, and the bands' measures (the
// spread of a filled band, the height of another) must add up to a unit.
bool StrokeStandsOutInQuarters(CStrokeProbe& probe, int left, int top, int right, int bottom, int strokeMax,
                               int unit);

// A stroke's columns around a seed column: those that reach the level.
struct TSpan {
  int first = 0;
  int end = 0;
  int Width() const { return end - first; }
};

// The columns from..to - 1 of the last column profile, grown both ways while
// the next column reaches the level.
TSpan GrowSpan(const CStrokeProbe& profile, int from, int to, int level);

// From the middle column outwards (right before left at each distance, or
// left first): the first column that reaches the level, not left of the
// limit; -1 for none.
int FindFromMiddle(const CStrokeProbe& profile, int level, int leftLimit, bool leftFirst = false);
