#pragma once
// The running statistics of one text line of the recogniser: its extent,
// the sizes of its regular glyphs, the two usual gaps between glyphs, the
// two usual glyph heights, the capitals seen and two points of its
// baseline. The line tests and the corrections of the recogniser judge a
// glyph against them.

#include "recognition/classifiers/text/TextGlyph.h"

namespace ocr {

class TTextLine {
 public:
  // A new line begun by g, whose status is above 0.
  void Init(int lineId, const TTextGlyph& g);
  // Takes g into the line, setting its line id; a tall thin mark near the
  // line's top or bottom becomes an apostrophe or a comma on the way.
  void AddGlyph(TTextGlyph& g);

  // The baseline's y at x: y1 for x = -1, and y1 when the two points share
  // their x. Meaningful only with both points set.
  double BaselineAt(int x) const;
  // The baseline at x wherever the points are missing: through both points
  // when both are set, else the first point's y, else the bottom of the
  // last regular glyph.
  double BaselineOrBottomAt(int x) const;
  bool HasFirstPoint() const { return x1 != 0; }
  bool HasSecondPoint() const { return x2 != 0; }
  // Whether g has the height of the line's capitals.
  bool IsTall(const TTextGlyph& g) const;
  // Whether g reaches below the baseline.
  bool IsDescender(const TTextGlyph& g) const;

  int id = 0;
  double letterGap = 0;
  double wordGap = 0;
  int letterGapCount = 0;
  int wordGapCount = 0;
  // Left and right span the line; top and bottom are those of its last
  // regular glyph.
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  TTextGlyph last;
  int meanWidth = 0;
  int meanHeight = 0;
  int count = 0;
  int smallHeight = 0;
  int largeHeight = 0;
  int smallCount = 0;
  int largeCount = 0;
  int capitalHeightSum = 0;
  int capitalCount = 0;
  // A point whose x is 0 is not set.
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;

 private:
  void EnterGap(double gap);
  void EnterHeight(int height);
  void SetBaselinePoint(const TTextGlyph& g);
  void ApplyMark(TTextGlyph& g) const;
};

}  // namespace ocr
