// The rows that the beams at a stem's end take from the stem.

#include <algorithm>

#include "recognition/localise/LocExc.h"
#include "recognition/recognisers/LocStem.h"

// Side 0 counts the left beams, 1 the right and 2 both; another value gives an empty rectangle.
// The end is checked first because it indexes endInfo.
TLocRect CLocStem::GetEndBeamZone(int end, int sides) const {
  if (end != 0 && end != 1) throw CLocExc_BadNum(end);
  const TLocStemEnd& info = endInfo[static_cast<size_t>(end)];
  const bool left = (sides == 0 || sides == 2) && info.leftBeams > 0;
  const bool right = (sides == 1 || sides == 2) && info.rightBeams > 0;
  if (!left && !right) return {};
  // The span grows from endY to the farthest chosen beam row: endY 100 with far rows 112 and 108
  // gives 100 to 112.
  int first = info.endY, last = info.endY;
  if (left) first = std::min(first, info.leftFarY), last = std::max(last, info.leftFarY);
  if (right) first = std::min(first, info.rightFarY), last = std::max(last, info.rightFarY);
  first = std::max(first, stemRect.top);
  last = std::min(last, stemRect.bottom);
  // Clipping to the stem can leave no rows, which counts as no zone.
  if (last <= first) return {};
  return TLocRect{stemRect.left, first, stemRect.right - stemRect.left, last - first};
}
