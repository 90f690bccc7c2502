/*
 * Fits a 1-bit page into a window of a given size and looks for its print, working on bits and
 * numbers alone. ComputeReduction comes first: MakeDensityGreys takes its result to turn blocks of
 * bits into greys, and DetectContentRect needs the same factor for its rectangle to line up with
 * that preview. The search for print runs on the full-size bits, judging column groups and rows by
 * one share test, and divides by the factor only at the end. No state is kept between calls.
 */
#include "images/scan/PreviewRules.h"

#include <algorithm>
#include <cmath>

#include "images/library/ImageRec.h"

namespace {

constexpr double kPrintedShare = 0.995;
constexpr int kPrintedRun = 5;
constexpr int kGroupWidth = 8;

bool BitSet(const uint8_t* row, int x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }

// Nearly blank and nearly solid areas both fail: of 1000 pixels, 2 or 998 set bits are unprinted,
// 300 are printed. The test gives the same answer whichever bit value stands for ink.
bool IsPrinted(int64_t set, int64_t total) {
  if (total <= 0) return false;
  const double share = static_cast<double>(set) / static_cast<double>(total);
  return share > 1 - kPrintedShare && share < kPrintedShare;
}

const uint8_t* RowAt(const uint8_t* topRow, int rowStep, int y) { return topRow + static_cast<int64_t>(y) * rowStep; }

// The first row, walking from first by step, met while more than five rows
// before it were printed without a break; -1 when none.
int FirstRowOfRun(const TPreviewRect& rect, const uint8_t* topRow, int rowStep, int first, int step) {
  int run = 0;
  for (int y = first; y >= rect.top && y <= rect.bottom; y += step) {
    const uint8_t* row = RowAt(topRow, rowStep, y);
    int64_t set = 0;
    for (int x = rect.left; x <= rect.right; ++x) set += BitSet(row, x);
    if (!IsPrinted(set, rect.right - rect.left + 1)) {
      run = 0;
      continue;
    }
    // Tested before counting, so six printed rows already lie behind y: print that starts at row
    // 100 gives 106 walking down, and print that ends at row 900 gives 894 walking up.
    if (run > kPrintedRun) return y;
    ++run;
  }
  return -1;
}

}  // namespace

TPreviewReduction ComputeReduction(int width, int height, int clientWidth, int clientHeight) {
  TPreviewReduction reduction;
  if (width <= 0 || height <= 0 || clientWidth <= 0 || clientHeight <= 0) return reduction;
  // The rounded-down quotients only start the search: 2480 x 3508 in 800 x 600 starts at 5, where
  // 701 rows are still too many, and ends at 6 with 413 x 584.
  int factor = std::max({height / clientHeight, width / clientWidth, 1});
  while (width / factor > clientWidth || height / factor > clientHeight) ++factor;
  reduction.factor = factor;
  reduction.width = width / factor;
  reduction.height = height / factor;
  return reduction;
}

std::vector<uint8_t> MakeDensityGreys(const uint8_t* bits, int width, int height, const TPreviewReduction& reduction) {
  const int f = std::max(1, reduction.factor);
  const int pw = reduction.width;
  const int ph = reduction.height;
  std::vector<uint8_t> greys(static_cast<size_t>(std::max(0, pw)) * static_cast<size_t>(std::max(0, ph)), 255);
  if (!bits || pw <= 0 || ph <= 0 || width <= 0 || height <= 0) return greys;
  const int64_t stride = (int64_t{width} + 31) / 32 * 4;
  std::vector<int> values(greys.size());
  int largest = 0;
  for (int j = 0; j < ph; ++j) {
    for (int i = 0; i < pw; ++i) {
      int count = 0;
      for (int sy = j * f; sy < j * f + f && sy < height; ++sy) {
        const uint8_t* row = bits + sy * stride;
        for (int sx = i * f; sx < i * f + f && sx < width; ++sx) count += BitSet(row, sx) ? 0 : 1;
      }
      // Whole-number division: a lone clear bit in a 20 x 20 block gives 255 / 400 = 0, and that
      // block stays white.
      const int value = count * 255 / (f * f);
      // The first stored row is the bottom one.
      values[static_cast<size_t>(ph - 1 - j) * pw + i] = value;
      largest = std::max(largest, value);
    }
  }
  // Without a clear bit to count, the division by largest below would be by zero.
  if (largest == 0) return greys;
  for (size_t k = 0; k < greys.size(); ++k) {
    const double u = 1.0 - static_cast<double>(values[k]) / largest;
    // A block half as dense as the densest has u = 0.5, so floor(0.75 * 255) = 191 and the grey is
    // 64, where a straight scale would give about 128.
    greys[k] = static_cast<uint8_t>(255 - static_cast<int>(std::floor((1 - u * u) * 255)));
  }
  return greys;
}

int FindContentBounds(TPreviewRect& rect, const uint8_t* topRow, int rowStep) {
  if (!topRow || rect.IsEmpty()) return 0;
  // The last group may be narrower: columns 0 to 19 make 19 / 8 + 1 = 3 groups, the third covering
  // 16 to 19.
  const int groups = (rect.right - rect.left) / kGroupWidth + 1;
  int firstGroup = -1;
  int lastGroup = -1;
  for (int g = 0; g < groups; ++g) {
    const int x0 = rect.left + g * kGroupWidth;
    const int x1 = std::min(x0 + kGroupWidth - 1, rect.right);
    int64_t set = 0;
    for (int y = rect.top; y <= rect.bottom; ++y) {
      const uint8_t* row = RowAt(topRow, rowStep, y);
      for (int x = x0; x <= x1; ++x) set += BitSet(row, x);
    }
    if (IsPrinted(set, int64_t{x1 - x0 + 1} * (rect.bottom - rect.top + 1))) {
      if (firstGroup < 0) firstGroup = g;
      lastGroup = g;
    }
  }
  const int top = FirstRowOfRun(rect, topRow, rowStep, rect.top, 1);
  const int bottom = FirstRowOfRun(rect, topRow, rowStep, rect.bottom, -1);
  // Each return of 0 leaves rect as it was, which DetectContentRect relies on.
  if (firstGroup < 0 || top < 0 || bottom < 0) return 0;
  const TPreviewRect found{rect.left + kGroupWidth * firstGroup, top, rect.left + kGroupWidth * lastGroup, bottom};
  if (found.IsEmpty() || (found.left == rect.left && found.top == rect.top && found.right == rect.right &&
                          found.bottom == rect.bottom)) {
    return 0;
  }
  rect = found;
  return 1;
}

int DetectContentRect(const TImageRec* page, int factor, TPreviewRect* out) {
  if (!page || !out || ImageGetBitCount(page) != 1 || factor < 1) return 0;
  const int width = ImageGetWidth(page);
  const int height = ImageGetHeight(page);
  if (width <= 0 || height <= 0) return 0;
  // If no print is found, this whole-page rectangle stays and is what the caller gets.
  TPreviewRect rect{0, 0, width - 1, height - 1};
  const uint8_t* top = ImageGetRow(page, 0);
  const int step = ImageGetRowStep(page);
  // A second pass narrows the bounds once more; where it finds nothing, the first pass stands.
  if (FindContentBounds(rect, top, step) == 1) (void)FindContentBounds(rect, top, step);
  const int margin = std::min(width, height) / 32;
  rect.left = std::max(0, rect.left - margin) / factor;
  rect.top = std::max(0, rect.top - margin) / factor;
  rect.right = std::min(width - 1, rect.right + margin) / factor;
  rect.bottom = std::min(height - 1, rect.bottom + margin) / factor;
  *out = rect;
  return rect.IsEmpty() ? 0 : 1;
}
