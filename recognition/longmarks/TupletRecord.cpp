// The tuplet record of the long-marks pass: its halves, the rectangle they
// make up, and where its number is expected.

#include <algorithm>

#include "recognition/longmarks/LongMarkItems.h"
#include "recognition/symbols/LocRectUtils.h"

// The first half recorded becomes the whole rectangle. After that, top and bottom only grow while
// the left edge is replaced, so the right edge set by the other half survives.
void CTuplet::SetLeftHalf(int l, int t, int r, int b) {
  leftHalf = RECT{l, t, r, b};
  if (IsWinRectEmpty(rect)) {
    rect = leftHalf;
    return;
  }
  rect.top = std::min(rect.top, t);
  rect.bottom = std::max(rect.bottom, b);
  rect.left = l;
}

void CTuplet::SetRightHalf(int l, int t, int r, int b) {
  rightHalf = RECT{l, t, r, b};
  if (IsWinRectEmpty(rect)) {
    rect = rightHalf;
    return;
  }
  rect.top = std::min(rect.top, t);
  rect.bottom = std::max(rect.bottom, b);
  rect.right = r;
}

// The inner max keeps the upper bound at 0 or more when there are no staves, because clamp
// requires a low bound not above the high one.
void CTuplet::SetStave(int n, int staveCount) { stave = std::clamp(n, 0, std::max(staveCount - 1, 0)); }

bool CTuplet::IsComplete() const { return !IsWinRectEmpty(leftHalf) && !IsWinRectEmpty(rightHalf); }

// The comparisons include equality, so rectangles that only share an edge coordinate count as
// overlapping here, unlike in RectsOverlap.
bool CTuplet::Overlaps(int l, int t, int r, int b) const {
  return r >= rect.left && rect.right >= l && rect.bottom >= t && b >= rect.top;
}

// The result is twice the tuplet's height, extended down for direction 1 or more and up otherwise:
// rows 100 to 120 give 100 to 140 or 80 to 120. With one half known, width sets the extent beyond
// it; without a usable width the result is empty.
RECT CTuplet::GetGapRect(int width) const {
  const int height = rect.bottom - rect.top;
  RECT gap{0, direction >= 1 ? rect.top : rect.top - height, 0, direction >= 1 ? rect.bottom + height : rect.bottom};
  const bool left = !IsWinRectEmpty(leftHalf), right = !IsWinRectEmpty(rightHalf);
  if (left && right) {
    gap.left = leftHalf.right + 1, gap.right = rightHalf.left;
  } else if (left && width >= 1) {
    gap.left = leftHalf.right + 1, gap.right = gap.left + width;
  } else if (right && width >= 1) {
    gap.right = rightHalf.left, gap.left = gap.right - width;
  } else {
    return RECT{};
  }
  return gap;
}

bool CTuplet::NumberCovers(const TLocRect& r) const {
  const TLocRect number = RectToOriginSize(numberRect.left, numberRect.top, numberRect.right, numberRect.bottom);
  const int64_t area = int64_t{r.width} * r.height;
  if (number.width <= 0 || number.height <= 0 || area <= 0) return false;
  // The share is measured against r, not the number, in truncated thousandths: for a 10 by 10 r,
  // 65 common pixels give 650 and pass, 64 give 640 and fail.
  return int64_t{RectIntersectionArea(number, r)} * 1000 / area > 649;
}

std::unique_ptr<CTuplet> CTuplet::CopyForArray() const {
  auto copy = std::make_unique<CTuplet>(*this);
  if (copy->number < 2) copy->number = 3;
  return copy;
}
