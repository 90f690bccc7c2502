// The letter tests that several dynamics shape tests share: a leading m, a
// trailing f and a p with its stem, closed bowl and descender.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "recognition/signs/DynamicsProfiles.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocSymbol.h"

namespace {

int ProfileAt(const std::vector<int>& profile, int j) {
  return j >= 0 && j < static_cast<int>(profile.size()) ? profile[static_cast<size_t>(j)] : 0;
}

int ProfileMin(const std::vector<int>& profile) {
  return profile.empty() ? 0 : *std::min_element(profile.begin(), profile.end());
}

// Column j at least as full as its two neighbours on the left and, unless
// leftOnly, on the right.
bool IsLocalPeak(const std::vector<int>& profile, int j, bool leftOnly) {
  const int v = ProfileAt(profile, j);
  if (v < ProfileAt(profile, j - 1) || v < ProfileAt(profile, j - 2)) return false;
  return leftOnly || (v >= ProfileAt(profile, j + 1) && v >= ProfileAt(profile, j + 2));
}

// The p's stem and the right side of its bowl, as profile indices; false
// unless there are exactly two.
bool FindStemAndBowl(const std::vector<int>& profile, int span, int sp, int& stem, int& side) {
  int minPeak = static_cast<int>(0.8 * sp);
  const int max = profile.empty() ? 0 : *std::max_element(profile.begin(), profile.begin() + std::min<size_t>(
                                                                                  profile.size(), std::max(span, 0)));
  int peaks = 0;
  int last = -1;
  for (int j = 2; j <= span - 1; ++j) {
    const int v = ProfileAt(profile, j);
    if (peaks == 0) {
      if (v != max || v < minPeak) continue;
      stem = last = j;
      peaks = 1;
      minPeak = static_cast<int>(0.8 * minPeak);
      continue;
    }
    if (!IsLocalPeak(profile, j, j >= span - 2) || v < minPeak || j - last <= 0.5 * sp) continue;
    if (++peaks > 2) return false;
    last = j;
  }
  side = last;
  return peaks == 2;
}

// The walk up the bowl's inside from the row where its side ends: the bowl
// must be closed on the left and keep a steady width.
bool BowlIsClosed(const CRleImage& rle, int left, int top, int from, int column, int sp) {
  int whiteRows = 0;
  double sum = 0;
  double mean = 0;
  int widenings = 0;
  TDynamicsRun previous;
  for (int y = from; y >= top; --y) {
    const TDynamicsRun run = DynamicsRowRun(rle, column, y);
    if (run.IsEmpty()) break;
    if (run.black) {
      if (whiteRows >= 3) break;
      whiteRows = 0, sum = 0, mean = 0;
      previous = TDynamicsRun{};
      continue;
    }
    if (run.start < left) return false;
    const int width = run.end - run.start;
    if (!previous.IsEmpty() && run.start <= previous.start && run.end >= previous.end &&
        width > previous.end - previous.start && ++widenings > 0.6 * sp) {
      return false;
    }
    if (whiteRows >= 4 && width > mean + 3.3) return false;
    ++whiteRows;
    sum += width;
    mean = sum / whiteRows;
    previous = run;
    if (whiteRows > 0.8 * sp) break;
  }
  return mean > 0 && whiteRows >= 4;
}

}  // namespace

bool CDynamicSymbol::TestLeadingM(const RECT& box, int s) const {
  const CRleImage& rle = *GetPage()->GetRleImage();
  const int sp = Spacing(s);
  const int left = box.left, top = box.top;
  const std::vector<int> profile = DynamicsColumnProfile(rle, left, top, (box.left + box.right) / 2 + 1, box.bottom);
  const int minPeak = static_cast<int>(0.8 * sp);
  const int n = (box.right - box.left) / 2;
  if (n <= 2) return false;
  int peaks = 0;
  int last = -1;
  int firstTop = 0;
  for (int j = 2; j <= n - 1; ++j) {
    const int v = ProfileAt(profile, j);
    // The strokes of an m stand together: no gap until the third.
    if ((peaks == 1 || peaks == 2) && v == 0) return false;
    if (!IsLocalPeak(profile, j, false) || v < minPeak) continue;
    if (peaks > 0 && j - last <= 0.3 * sp) continue;
    if (++peaks > 3) return false;
    if (peaks == 1) {
      firstTop = FirstInkBelow(rle, left + j, top);
    } else {
      const int between = FirstInkBelow(rle, left + (j + last) / 2, top);
      if (std::abs(between - firstTop) > 0.3 * sp) return false;
    }
    last = j;
  }
  return peaks == 3;
}

bool CDynamicSymbol::TestTrailingF(const RECT& box, int s) const {
  const CRleImage& rle = *GetPage()->GetRleImage();
  const double sp = Spacing(s);
  const int left = box.left, top = box.top, right = box.right, bottom = box.bottom;
  const int mid = (left + right) / 2;
  const int quarter = (left + mid) / 2;
  const std::vector<int> rows = DynamicsRowProfile(rle, quarter, top, right, bottom);
  if (rows.empty() || ProfileMin(rows) == 0) return false;
  int bad = 0;
  for (int y = top; y < top + 0.5 * sp; ++y) {
    const TDynamicsRun first = DynamicsRowRun(rle, left, y);
    bool good = first.IsWhite() && first.end > mid;
    if (!good && !first.IsEmpty()) {
      const bool startsWhite = !first.black;
      const TDynamicsRun stroke = startsWhite ? DynamicsRowRun(rle, first.end, y) : first;
      if (stroke.black && stroke.end - stroke.start < 0.3 * sp) {
        const TDynamicsRun after = DynamicsRowRun(rle, stroke.end, y);
        good = after.IsWhite() && after.end > mid && (!startsWhite || after.end < right - 0.5 * sp);
      }
    }
    if (!good) ++bad;
  }
  if (bad > 0.3 * sp) return false;
  if (ProfileMin(rows) >= 0.3 * sp) return true;
  // The ink at the top right: the hook of the f followed down.
  TDynamicsRun run = DynamicsRowRun(rle, right, top);
  if (run.IsWhite()) run = DynamicsRowRun(rle, run.start - 1, top);
  if (run.IsEmpty() || !run.black) return false;
  int followed = 1;
  long sum = run.end - run.start;
  int widest = run.end - run.start;
  for (int y = top + 1; y < bottom; ++y) {
    TDynamicsRun next = DynamicsRowRun(rle, run.start, y);
    if (!next.black) next = DynamicsRowRun(rle, (run.start + run.end) / 2, y);
    if (!next.black || next.IsEmpty()) break;
    run = next;
    ++followed;
    sum += run.end - run.start;
    widest = std::max(widest, run.end - run.start);
  }
  if (sum / followed < std::floor(0.3 * sp)) return false;
  return widest >= std::floor(0.4 * sp);
}

bool CDynamicSymbol::TestLetterP(const RECT& box, int s) const {
  const CRleImage& rle = *GetPage()->GetRleImage();
  const int sp = Spacing(s);
  const int left = box.left, top = box.top, bottom = box.bottom;
  int right = box.right;
  // The profile leaves out the box's first two columns; its entry j is
  // column origin + j, and every column below is counted from there.
  const int origin = left + 2;
  const std::vector<int> profile = DynamicsColumnProfile(rle, origin, top, right, bottom);
  if (profile.empty()) return false;
  if (ProfileMin(profile) == 0) {
    right = origin + static_cast<int>(std::find(profile.begin(), profile.end(), 0) - profile.begin());
  }
  int stem = 0, side = 0;
  if (!FindStemAndBowl(profile, right - left, sp, stem, side)) return false;
  // The right side of the bowl ends well above the foot of the descender.
  const int sideColumn = origin + side;
  const int middle = (top + bottom) / 2;
  TDynamicsRun run = DynamicsColumnRun(rle, sideColumn, middle);
  if (run.IsWhite()) run = DynamicsColumnRun(rle, sideColumn, run.start - 1);
  if (run.IsEmpty() || !run.black || run.end - 1 > middle + (bottom - top) / 4) return false;
  const TDynamicsRun below = DynamicsColumnRun(rle, sideColumn, run.end);
  if (!below.IsWhite() || below.end < bottom - 0.3 * sp) return false;
  // The inside of the bowl, between stem and side.
  const int sideEnd = run.end;
  const int row = (top + sideEnd) / 2;
  const int between = origin + (stem + side) / 2;
  TDynamicsRun inside = DynamicsRowRun(rle, between, row);
  if (inside.black) {
    const bool nearStem = between - (origin + stem) < sideColumn - between;
    inside = nearStem ? DynamicsRowRun(rle, inside.end, row) : DynamicsRowRun(rle, inside.start - 1, row);
  }
  if (!inside.IsWhite() || inside.start <= origin + stem || inside.end > right) return false;
  if (!BowlIsClosed(rle, left, top, sideEnd, (inside.start + inside.end) / 2, sp)) return false;
  // The descender goes straight or leans left: its first ink never wanders
  // right for long.
  int moves = 0;
  int previous = -1;
  for (int y = middle; y < bottom; ++y) {
    const TDynamicsRun first = DynamicsRowRun(rle, left, y);
    if (first.IsEmpty()) break;
    const int x = first.black ? left : first.end;
    if (previous >= 0 && x > previous) ++moves;
    previous = x;
  }
  return moves <= 0.2 * sp;
}

bool CDynamicSymbol::TestRightP(const RECT& box, int s) const {
  return TestLetterP(RECT{(box.left + box.right) / 2, box.top, box.right, box.bottom}, s);
}

bool CDynamicSymbol::TestLeftP(const RECT& box, int s) const {
  const CRleImage& rle = *GetPage()->GetRleImage();
  const int mid = (box.left + box.right) / 2;
  const std::vector<int> profile =
      DynamicsColumnProfile(rle, mid, box.top, (mid + box.right) / 2, (box.bottom + (box.top + box.bottom) / 2) / 2);
  if (profile.empty()) return false;
  const int cut = static_cast<int>(std::min_element(profile.begin(), profile.end()) - profile.begin());
  return TestLetterP(RECT{box.left, box.top, mid + cut, box.bottom}, s);
}
