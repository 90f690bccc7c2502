// The shape tests of the Ped sign and the release star.

#include <algorithm>
#include <cmath>
#include <vector>

#include "recognition/page/RleImage.h"
#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocSymbol.h"

namespace {

// How tall, per mille of the tallest column, the Ped sign's stem must be.
constexpr int kPedStemPerMille = 750;

struct TPedalProfile {
  std::vector<uint16_t> counts;
  int least = 0;
  int greatest = 0;
};

TRleRect PedalRleRect(const RECT& box) {
  TRleRect r;
  r.Set(box.left, box.top, box.right, box.bottom);
  return r;
}

TPedalProfile PedalRows(const CRleImage& image, const RECT& box) {
  TPedalProfile p;
  p.counts.assign(static_cast<size_t>(std::max(0, static_cast<int>(box.bottom - box.top))), 0);
  int mean = 0;
  image.GetRowProfile(PedalRleRect(box), p.least, p.greatest, mean, p.counts.data());
  return p;
}

TPedalProfile PedalColumns(const CRleImage& image, const RECT& box) {
  TPedalProfile p;
  p.counts.assign(static_cast<size_t>(std::max(0, static_cast<int>(box.right - box.left))), 0);
  int mean = 0;
  image.GetColumnProfile(PedalRleRect(box), p.least, p.greatest, mean, p.counts.data());
  return p;
}

// The Ped sign's columns: a tall stroke (the P's stem) left of a few letters
// no taller than the limit, with at most one gap between them; right of the
// last tallest column the letters may reach only half a spacing.
bool PedColumnsFit(const TPedalProfile& columns, int h, int spacing) {
  if (columns.least != 0) return true;
  int limit = static_cast<int>(0.9 * h);
  int gaps = 0;
  bool inGap = false;
  int lastTallest = -1;
  for (size_t i = 0; i < columns.counts.size(); ++i) {
    const int count = columns.counts[i];
    if (count == columns.greatest) {
      gaps = 0;
      lastTallest = static_cast<int>(i);
    }
    if (count == 0) {
      if (!inGap) {
        inGap = true;
        if (++gaps > 1) return false;
      }
      if (static_cast<int>(i) > lastTallest) limit = static_cast<int>(0.5 * spacing);
    } else {
      inGap = false;
    }
    if (count > limit) return false;
  }
  return true;
}

}  // namespace

int CPedalSymbol::LineSpacing(int s) const {
  TStaveTable* const* holder = GetPage() ? GetPage()->GetStaveTableHolder() : nullptr;
  const TStaveTable* table = holder ? *holder : nullptr;
  if (!table || s < 0 || s >= table->count) return 0;
  return table->staves[s].lineSpacing;
}

bool CPedalSymbol::IsAboveStave(int bottom, int x, int s) const {
  TStaveTable* const* holder = GetPage() ? GetPage()->GetStaveTableHolder() : nullptr;
  const TStaveTable* table = holder ? *holder : nullptr;
  if (!table || s < 0 || s >= table->count) return false;
  TStaffLines lines;
  lines.x = x;
  lines.count = 5;
  InterpolateStaffLines(lines, table->staves[s]);
  return bottom < lines.y[0];
}

double CPedalSymbol::Distance(const TPedalShapeFeatures& features) const {
  double sum = 0;
  for (size_t i = 0; i < features.invariants.size(); ++i) {
    const double d = features.invariants[i] - GetPedalReference().invariants[i];
    sum += d * d;
  }
  return std::sqrt(sum);
}

bool CPedalPed::FitsSize(int w, int h, int E) {
  return E > 0 && w >= 2.9 * E && w <= 3.8 * E && h >= 1.62 * E && h <= 2.3 * E;
}

int CPedalPed::TestShape(const RECT& box, int s, const TPedalShapeFeatures& features) const {
  const int E = LineSpacing(s);
  if (!FitsSize(box.right - box.left, box.bottom - box.top, E)) return -1;
  const double distance = Distance(features);
  if (distance > kReference.distanceLimit) return -1;
  const int x = (box.left + box.right) / 2;
  if (IsAboveStave(box.bottom, x, 0) || IsAboveStave(box.bottom, x, s)) return -1;
  return HasPedShape(box, E) ? static_cast<int>(distance) : -1;
}

bool CPedalPed::HasPedShape(const RECT& box, int E) const {
  const CRleImage* image = GetPage() ? GetPage()->GetRleImage() : nullptr;
  if (!image) return false;
  const int w = box.right - box.left;
  const int h = box.bottom - box.top;
  const TPedalProfile rows = PedalRows(*image, box);
  const int J = rows.greatest;
  if (1.6 * E - 3 > J) return false;
  // The letters stand on a common bottom: one of the lower rows is nearly
  // as full as the fullest.
  const auto low = rows.counts.begin() + static_cast<int>(0.75 * h);
  if (std::none_of(low, rows.counts.end(), [J](int count) { return count >= J - 3; })) return false;
  const TPedalProfile columns = PedalColumns(*image, box);
  // The P's stem stands in the left third. Engraved faces often sweep the
  // d's ascender higher than the P (27 rows to 25 at 300 dpi), and a thin
  // scan wears the P's slanting stroke down faster than the upright
  // ascender (to 19 of 24), so a column there need only reach three
  // quarters of the tallest.
  int tallestLeft = 0;
  for (int i = 0; i < w / 3; ++i) tallestLeft = std::max<int>(tallestLeft, columns.counts[static_cast<size_t>(i)]);
  const bool tallLeft = columns.greatest > 0 && tallestLeft * 1000 / columns.greatest >= kPedStemPerMille;
  if (!tallLeft || !PedColumnsFit(columns, h, E)) return false;
  // The bowl of the P closes a third of the way down: below it a white run
  // from the left edge reaches past the middle.
  const int centre = (box.left + box.right) / 2;
  int found = box.bottom;
  for (int row = box.top + h / 3; row < box.bottom; ++row) {
    int start = box.left;
    int end = 0;
    if (image->GetRowRun(start, end, row) == kWhiteRun && end > centre) {
      found = row;
      break;
    }
  }
  return box.bottom - found <= 0.2 * E;
}

int CPedalStar::ShapeTest(const RECT& box, int s, const TPedalShapeFeatures& features) const {
  const int E = LineSpacing(s);
  const int w = box.right - box.left;
  const int h = box.bottom - box.top;
  if (E <= 0 || w < 0.7 * E || h < 0.7 * E) return -1;
  const double distance = Distance(features);
  if (distance > kReference.distanceLimit) return -1;
  if (features.blackPixels < 0.4 * w * h) return -1;
  if (IsAboveStave(box.bottom, (box.left + box.right) / 2, 0)) return -1;
  return HasStarShape(box, E) ? static_cast<int>(distance) : -1;
}

bool CPedalStar::HasStarShape(const RECT& box, int E) const {
  const CRleImage* image = GetPage() ? GetPage()->GetRleImage() : nullptr;
  if (!image) return false;
  const int w = box.right - box.left;
  const int h = box.bottom - box.top;
  const TPedalProfile rows = PedalRows(*image, box);
  if (rows.least == 0) return false;
  if (rows.greatest == w) {
    for (int i = 0; i < h; ++i) {
      if (rows.counts[static_cast<size_t>(i)] == rows.greatest && std::abs(h - 2 * i) > 0.4 * E) return false;
    }
  }
  // No spoke crossing the middle row belongs to a long vertical stroke.
  const int y = (box.top + box.bottom) / 2;
  int start = box.left;
  int end = 0;
  if (image->GetRowRun(start, end, y) == kWhiteRun) {
    start = end;
    if (image->GetRowRun(start, end, y) != kBlackRun) return true;
  }
  for (int x = start; x < end; ++x) {
    int top = y;
    int bottom = 0;
    if (image->GetColumnRun(x, top, bottom) == kBlackRun && bottom - top > 2 * E) return false;
  }
  return true;
}
