// The search for a break in a stem: rows where the stem's ink is missing,
// between two stretches of black.

#include <cstdlib>

#include "recognition/page/RleImage.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocStem.h"

namespace {

// Row y is white across the stem's columns left .. right.
bool IsRowWhiteAcross(const CRleImage& image, int y, int left, int right) {
  int x = left, end = 0;
  return image.GetRowRun(x, end, y) == kWhiteRun && x <= left && end > right;
}

// Row y's ink at the stem's left column stops short of its centre column.
bool IsRowShortOfCentre(const CRleImage& image, int y, int left, int right) {
  const int centre = (left + right + 1) / 2;
  int x = left, end = 0;
  if (image.GetRowRun(x, end, y) == kBlackRun) return end <= centre;
  return true;
}

}  // namespace

int CLocStem::FindGapInStem(int mode, int y0, int y1, int left, int right, int& gapStart, int& gapEnd) const {
  gapStart = gapEnd = -1;
  const CRleImage* image = page ? page->GetRleImage() : nullptr;
  if (!image || std::abs(y0 - y1) <= 1) return 0;
  const int s = y1 > y0 ? 1 : -1;
  const int passes = mode == 1 ? 1 : 2;
  for (int pass = 0; pass < passes; ++pass) {
    bool blackSeen = false;
    int stretch = 0;
    for (int y = y0 + s; y != y1; y += s) {
      const bool interrupted =
          pass == 0 ? IsRowWhiteAcross(*image, y, left, right) : IsRowShortOfCentre(*image, y, left, right);
      if (interrupted) {
        if (blackSeen) ++stretch;
        continue;
      }
      if (stretch >= 2) {
        gapEnd = y - s;
        gapStart = gapEnd - s * (stretch - 1);
        return 1;
      }
      blackSeen = true;
      stretch = 0;
    }
  }
  gapStart = gapEnd = -1;
  return 0;
}
