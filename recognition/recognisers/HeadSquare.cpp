/*
 * Works in whole pixels: spacing 15 gives side 44, and an even-sized head centres on the lower
 * middle pixel.
 */
#include "recognition/recognisers/HeadSquare.h"

TLocRect GetHeadClassificationSquare(const TLocRect& head, int spacing) {
  const int a = 3 * spacing / 2;
  const int x = (2 * head.left + head.width - 1) / 2;
  const int y = (2 * head.top + head.height - 1) / 2;
  return TLocRect{x - a, y - a, 2 * a, 2 * a};
}
