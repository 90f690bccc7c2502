/*
 * Does the arithmetic and the texts of an image view: zoom, scrolling, status fields, line widths
 * and print placement. Zoom is stepped as an index into a fixed table and applied as a percentage,
 * and ZoomPercent leads from one to the other. Nothing is kept between calls.
 */
#include "images/document/ImageViewRules.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr std::array<int, kZoomSteps> kZoomTable{8, 10, 12, 14, 16, 20, 25, 33, 50, 100, 200, 400};
constexpr std::array<int, 11> kViewLineWidths{1, 2, 3, 4, 5, 7, 10, 15, 20, 30, 50};
constexpr int kAutoScrollMargin = 10;

std::string StatusPrinted(const char* format, int a, int b) {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}
}  // namespace

// An index outside the table takes the nearest end: -3 gives 8 and 40 gives 400.
int ZoomPercent(int index) { return kZoomTable[static_cast<size_t>(std::clamp(index, 0, kZoomSteps - 1))]; }

int ZoomIn(int index) { return std::min(index + 1, kZoomSteps - 1); }

// An index already at or below the lowest is returned unchanged.
int ZoomOut(int index, int lowest) { return index > lowest ? index - 1 : index; }

int ViewToImage(int v, int percent) {
  if (percent <= 0) return 0;
  // The wider type keeps the product from overflowing, and the division cuts towards zero: at 200
  // percent, 7 gives 3 and -7 gives -3.
  return static_cast<int>(static_cast<long long>(v) * 100 / percent);
}

int ZoomedSize(int size, int percent) { return static_cast<int>(static_cast<long long>(size) * percent / 100); }

int ZoomedPenWidth(int width, int percent) {
  // Adding 99 rounds up, so width 3 at 50 percent is 249 / 100, which gives 2. The lower bound
  // keeps at least one pixel.
  return std::max(1, static_cast<int>((static_cast<long long>(width) * percent + 99) / 100));
}

int AutoScrollStep(int position, int windowSize) {
  int step = 0;
  if (position < kAutoScrollMargin) step -= kAutoScrollMargin;
  // In a window narrower than 20 pixels both margins can apply, and the steps cancel to 0.
  if (position > windowSize - kAutoScrollMargin) step += kAutoScrollMargin;
  return step;
}

std::string ZoomText(int percent) { return StatusPrinted("%d%%", percent, 0); }

std::string PageNumberText(const std::string& format, int pageIndex, int pageCount) {
  // The format comes from the string table; only two integers are allowed.
  int conversions = 0;
  // Counts the conversions and steps over "%%". Any other form, even "%5d", returns the format
  // unprinted, because a conversion that does not match the arguments would be undefined
  // behaviour.
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (i + 1 < format.size() && format[i + 1] == '%') {
      ++i;
      continue;
    }
    if (i + 1 >= format.size() || format[i + 1] != 'd') return format;
    ++conversions;
  }
  if (conversions != 2) return format;
  char text[128];
  std::snprintf(text, sizeof text, format.c_str(), pageIndex + 1, pageCount);
  return text;
}

std::string PositionText(int x, int y) { return StatusPrinted("%d,%d", x, y); }

std::string SizeText(int width, int height, bool signedDisplacement) {
  if (!signedDisplacement) {
    width = std::abs(width);
    height = std::abs(height);
  }
  return StatusPrinted("%dx%d", width, height);
}

int LineWidthOfItem(int item) {
  // Items count from 1, so item 6 is the sixth width, 7; an item outside the table gives 0.
  if (item < 1 || item > static_cast<int>(kViewLineWidths.size())) return 0;
  return kViewLineWidths[static_cast<size_t>(item - 1)];
}

TPrintPlacement FitPageToPrintable(int pageWidth, int pageHeight, int printableWidth, int printableHeight) {
  TPrintPlacement placement;
  if (pageWidth <= 0 || pageHeight <= 0 || printableWidth <= 0 || printableHeight <= 0) return placement;
  const double aspect = static_cast<double>(pageWidth) / pageHeight;
  // The height is the limit when the printable area is wider in proportion than the page. A page
  // of 1000 by 2000 on 800 by 1000 has aspect 0.5, so it becomes 500 by 1000 with 150 left over on
  // each side.
  if (printableWidth > aspect * printableHeight) {
    placement.width = static_cast<int>(aspect * printableHeight);
    placement.height = printableHeight;
  } else {
    placement.width = printableWidth;
    placement.height = static_cast<int>(printableWidth / aspect);
  }
  placement.left = (printableWidth - placement.width) / 2;
  placement.top = (printableHeight - placement.height) / 2;
  return placement;
}
