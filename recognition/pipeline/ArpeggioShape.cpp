// The arpeggio test of the signs pass: the wavy-line test with the stroke's
// width held to a limit and its height free.

#include <algorithm>
#include <climits>
#include <vector>

#include "recognition/barlines/WavyLine.h"
#include "recognition/page/WinRect.h"

bool CWavyLineTest::IsArpeggioShape(int left, int top, int right, int bottom, int limit) const {
  const int width = right - left;
  const int height = bottom - top;
  if (width <= 0 || height < 2 * width || width > limit) return false;
  RECT rect{left, top, right, bottom};
  std::vector<int16_t> work(static_cast<size_t>(2 * height) + 2);
  return IsWavyVerticalLine(rect, work, INT_MAX / 4, height / 5);
}
