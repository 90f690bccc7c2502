// Density tests of a beam line against the run-length page.

#include <algorithm>
#include <vector>

#include "recognition/page/RleImage.h"
#include "recognition/page/StaveTable.h"
#include "recognition/symbols/BeamLine.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocRectUtils.h"
#include "recognition/symbols/StaveParams.h"

namespace {

// The profiles leave their buffer untouched for a rectangle not wholly inside
// the page, so it is cleared first: such a rectangle then counts as white.
int CountBlackByRows(const CRleImage& image, const RECT& r, uint16_t* buffer) {
  const int rows = r.bottom - r.top;
  std::fill(buffer, buffer + rows, uint16_t{0});
  int min = 0, max = 0, mean = 0;
  image.GetRowProfile(ToShortRect(r.left, r.top, r.right, r.bottom), min, max, mean, buffer);
  int black = 0;
  for (int i = 0; i < rows; ++i) black += buffer[i];
  return black;
}

}  // namespace

bool TLocBeamLine::IsMostlyBlack(const RECT& r, uint16_t* buffer) const {
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  if (width < 3 || height < 3) return true;
  const CRleImage* image = page ? page->GetRleImage() : nullptr;
  if (!image || !buffer) return false;
  const int black = CountBlackByRows(*image, r, buffer);
  return black >= (5 * width * height + 4) / 8;
}

bool TLocBeamLine::IsFilledTowards(const RECT& r, CStaveParams* params) const {
  const int left = r.left;
  const int width = r.right - r.left;
  const bool meets = x0 >= left ? x0 <= left + width - 1 : left <= x1;
  if (!meets) return false;

  const int g = GetYAt(left);
  int gap = 0;
  int scanStart = 0;
  int scanEnd = 0;
  if (r.top < g) {
    gap = g - r.bottom;
    scanStart = r.bottom;
    scanEnd = g;
  } else {
    gap = r.top - g;
    scanStart = g;
    scanEnd = r.bottom;
  }
  const CRleImage* image = page ? page->GetRleImage() : nullptr;
  if (!image || !params || !params->GetStaveRecord()) return false;
  scanEnd = std::min(scanEnd, page->GetPageHeight() - 1);

  const int s = params->GetStaveRecord()->lineSpacing;
  // Without a spacing there is nothing to measure the gap by.
  if (s <= 0) return false;
  if (gap > 2 * s) return false;

  std::vector<uint16_t> columns(static_cast<size_t>(s));
  const int step = std::max(s / 2, 1);
  for (int y = scanStart; y + s < scanEnd; y += step) {
    int min = 0, max = 0, mean = 0, black = 0;
    image->GetColumnProfile(ToShortRect(left, y, left + s, y + s), min, max, mean, columns.data(), &black);
    if (static_cast<long long>(black) * 1000 / (static_cast<long long>(s) * s) < 650) return false;
  }
  return true;
}
