#pragma once
// How the time-signature scan frames a drawn sign for its nets: a figure
// pair's box runs from the top line (or the ink above it) to the bottom line
// (or the ink below) and is cut at the middle line into the numbers net's two
// halves; a round sign's box is made square on the stave's height for the
// semicircle net.

#include <algorithm>

#include "recognition/symbols/LocMgrTimeSign.h"
#include "support/TruthPage.h"

struct TTimeSignFrames {
  TLocRect upper;
  TLocRect lower;
  TLocRect square;
};

inline TTimeSignFrames TimeSignFramesOf(const TInkBox& box, const TTruthStave& stave) {
  const int bottomLine = stave.top + 4 * stave.spacing;
  const int top = std::min(stave.top, box.top);
  const TLocRect digits{box.left, top, box.Width(), std::max(bottomLine, box.bottom) - top + 1};
  const auto [upper, lower] = SplitDigitBox(digits, stave.spacing, stave.top + 2 * stave.spacing);
  const TLocRect middle{box.left, stave.top + stave.spacing, box.Width(), 2 * stave.spacing + 1};
  return {upper, lower, SquareSemicircleBox(middle, stave.top, bottomLine)};
}
