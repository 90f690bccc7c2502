// The treble-clef shape scorer: the symbol found from the candidate's middle
// outwards with the staff lines left out, its sides cut clear of barlines,
// and nine shape features weighed by the treble rule table.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "recognition/clefs/ClefInk.h"
#include "recognition/clefs/ClefReader.h"
#include "recognition/clefs/ClefSearch.h"
#include "recognition/page/PageState.h"

namespace {

constexpr uint16_t kMissing = 0xFFFF;

// Staff-line rows (wide) are marked missing with the fringe rows beside them.
void MarkWideRows(uint16_t* marks, int rows, const bool* wide) {
  for (int i = 0; i < rows; ++i) {
    if (!wide[i]) continue;
    marks[i] = kMissing;
    if (i > 0 && !wide[i - 1] && !(i > 1 && wide[i - 2]) && marks[i - 1] != kMissing) marks[i - 1] = kMissing;
    if (i + 1 < rows && !wide[i + 1]) marks[i + 1] = kMissing;
  }
}

// Feature 6: rows of the upper part crossed two or three times, where the
// stroke through the loop keeps its place, against rows where it breaks.
double StrokeCrossings(const CClefInk& ink, int left, int right, int top, int rows, int height) {
  if (height <= 0) return -1;
  int on = 0, off = 0, lastMiddle = -1;
  for (int y = top; y < top + rows; ++y) {
    int starts[5], ends[5];
    const int n = ink.RowRuns(y, left, right, starts, ends, 5);
    if (n == 2 || n == 3) {
      const int middle = (starts[n - 2] + ends[n - 2]) / 2;
      if (lastMiddle >= 0 && std::abs(middle - lastMiddle) <= 2) ++on;
      else if (lastMiddle >= 0) ++off;
      lastMiddle = middle;
    } else if (n > 3) {
      ++off, lastMiddle = -1;
    }
  }
  return static_cast<double>(on - off) / height;
}

// Feature 7: the stroke followed down from the upper third, counted where it
// moves steadily one way, against where it jumps.
double CentralStroke(const CClefInk& ink, int left, int right, int top, int bottom) {
  const int width = right - left;
  if (width <= 0) return -1;
  const int reach = (width + 1) / 2 + 2;
  int x = -1, direction = 0, forIt = 0, against = 0;
  for (int y = top + (bottom - top) / 3; y < bottom; ++y) {
    int starts[5], ends[5];
    const int n = std::min(ink.RowRuns(y, left, right, starts, ends, 5), 5);
    if (n == 0) continue;
    int best = -1, distance = width + 1;
    for (int k = 0; k < n; ++k) {
      const int centre = (starts[k] + ends[k]) / 2;
      const int d = x < 0 ? k : std::abs(centre - x);
      if (d < distance) distance = d, best = centre;
    }
    if (x >= 0) {
      if (distance > reach) {
        ++against;
      } else if (best != x) {
        const int step = best > x ? 1 : -1;
        if (direction == 0 || step == direction) ++forIt; else ++against;
        direction = step;
      }
    }
    x = best;
  }
  if (forIt >= std::max(width / 7, 7)) forIt += (width + 10) / 20;
  return static_cast<double>(forIt - against) / width;
}

// Feature 8: the lower loop's edges against the circle of its widest row.
double LowerLoop(const CClefInk& ink, int left, int right, int top, int bottom) {
  const int width = right - left;
  if (width <= 4) return -1;
  const int from = top + (bottom - top) / 2;
  int widest = -1, x0 = 0, x1 = 0;
  for (int y = from; y < bottom; ++y) {
    const int a = ink.FirstBlack(y, left, right), b = ink.LastBlack(y, left, right);
    if (a >= 0 && b - a > widest) widest = b - a, x0 = a, x1 = b, widest = b - a;
  }
  int cy = from;
  for (int y = from; y < bottom; ++y) {
    if (ink.FirstBlack(y, left, right) == x0 && ink.LastBlack(y, left, right) == x1) {
      cy = y;
      break;
    }
  }
  const double cx = (x0 + x1) / 2.0, r = (x1 - x0) / 2.0;
  if (r < 2) return -1;
  const double tolerance = std::max(4.0, r * r / 4);
  int forIt = 0, against = 0;
  for (int y = std::max(from, cy - static_cast<int>(r)); y <= std::min(bottom - 1, cy + static_cast<int>(r)); ++y) {
    const int a = ink.FirstBlack(y, left, right), b = ink.LastBlack(y, left, right);
    if (a < 0) continue;
    for (int x : {a, b}) {
      const double d = std::abs((x - cx) * (x - cx) + (y - cy) * (y - cy) - r * r);
      if (d <= tolerance) ++forIt;
      else if (d > 1.5 * tolerance) ++against;
    }
  }
  return static_cast<double>(forIt - against) / (width / 2);
}

// Whether blank columns (the staff-line rows left out) part the symbol's ink
// into two glyphs: a treble clef is one stroke, and the finder's joined
// ranges can take a glyph beside it, such as the arms of a C clef and the
// first sharp of the key after it, for one symbol as tall as a treble clef.
// Each glyph's own range is scored as well.
bool InkPartsInTwo(const CClefInk& ink, int left, int right, int top, int bottom, const uint16_t* marks,
                   int marksTop, uint16_t* covered) {
  const int width = right - left;
  std::fill(covered, covered + width, uint16_t{0});
  for (int y = top; y < bottom; ++y) {
    if (marks[y - marksTop] == kMissing) continue;
    int starts[16], ends[16];
    const int n = ink.RowRuns(y, left, right, starts, ends, 16);
    // Too many runs to mark is no row a clef leaves.
    if (n > 16) return false;
    for (int k = 0; k < n; ++k) {
      for (int x = starts[k]; x < ends[k]; ++x) covered[x - left] = 1;
    }
  }
  int first = 0, last = width - 1;
  while (first < width && !covered[first]) ++first;
  while (last > first && !covered[last]) --last;
  for (int x = first, blank = 0; x <= last; ++x) {
    blank = covered[x] ? 0 : blank + 1;
    if (blank >= 2) return true;
  }
  return false;
}

}  // namespace

double CClefReader::ScoreTrebleClef(TRleRect& rect, std::span<uint16_t> scratch, int mode) const {
  const int t = rect.bottom - rect.top, w = rect.right - rect.left;
  if (t <= 0 || w < t / 4 || w > 2 * t) return 0;
  const int extra = t / 4;
  const int rows = t + 2 * extra;
  if (static_cast<size_t>(3 * rows) > scratch.size()) return 0;
  const CClefInk ink(m_page.rleImage, m_page.bitmap.width, m_page.bitmap.height);
  const int midColumn = rect.left + w / 2;
  uint16_t* leftCounts = scratch.data();
  uint16_t* rightCounts = leftCounts + rows;
  TRleRect half;
  half.Set(rect.left, rect.top - extra, midColumn, rect.bottom + extra);
  ink.RowProfile(half, leftCounts);
  half.Set(midColumn, rect.top - extra, rect.right, rect.bottom + extra);
  ink.RowProfile(half, rightCounts);
  std::array<bool, 4096> wideStore{};
  if (rows > static_cast<int>(wideStore.size())) return 0;
  for (int i = 0; i < rows; ++i) wideStore[static_cast<size_t>(i)] = leftCounts[i] + rightCounts[i] >= (5 * w + 3) / 6;
  MarkWideRows(leftCounts, rows, wideStore.data());
  for (int i = 0; i < rows; ++i) {
    if (leftCounts[i] == kMissing) rightCounts[i] = kMissing;
  }
  auto missing = [&](int i) { return leftCounts[i] == kMissing; };
  auto empty = [&](int i) { return leftCounts[i] == 0 && rightCounts[i] == 0; };

  const int middle = extra + t / 2;
  const int gapLimit = (t + 3) / 6;
  int symTop = middle, zeros = 0;
  for (int i = middle; i >= 0; --i) {
    if (missing(i)) {
      if (i < extra && symTop - i >= gapLimit) break;
      continue;
    }
    if (empty(i)) {
      if (++zeros >= 2) break;
      continue;
    }
    zeros = 0, symTop = i;
  }
  int symBottom = middle;
  zeros = 0;
  for (int i = middle; i < rows; ++i) {
    if (missing(i)) {
      if (i >= extra + t && i - symBottom >= gapLimit) break;
      continue;
    }
    if (empty(i)) {
      if (++zeros >= 2) break;
      continue;
    }
    zeros = 0, symBottom = i;
  }
  int height = symBottom - symTop + 1;
  if (height < t / 4) return 0;

  // A barline or stem standing at either side is no part of the clef.
  const int top = rect.top - extra + symTop, bottom = rect.top - extra + symBottom + 1;
  uint16_t* upper = rightCounts + rows;
  uint16_t* lower = upper + w;
  if (static_cast<size_t>(2 * rows + 2 * w) > scratch.size()) return 0;
  TRleRect part;
  part.Set(rect.left, top, rect.right, rect.top - extra + middle + 1);
  ink.ColumnProfile(part, upper);
  part.Set(rect.left, rect.top - extra + middle + 1, rect.right, bottom);
  ink.ColumnProfile(part, lower);
  const int T7 = height * 7 / 8 + 1, N = (T7 + 1) / 2;
  int symLeft = rect.left, symRight = rect.right;
  for (int O = 0; O <= (w + 3) / 6 && O < w; ++O) {
    if (upper[O] + lower[O] >= T7 || upper[O] > N || lower[O] > N) symLeft = rect.left + O + 2;
    const int k = w - 1 - O;
    if (upper[k] + lower[k] >= T7 || upper[k] >= (15 * N + 8) / 16 || lower[k] > N) symRight = rect.left + w - 3 - O;
  }
  int symTopY = top, symBottomY = bottom;
  for (int n = 0; n < height / 2 && ink.FirstBlack(symTopY, symLeft, symRight) < 0; ++n) ++symTopY;
  for (int n = 0; n < height / 2 && ink.FirstBlack(symBottomY - 1, symLeft, symRight) < 0; ++n) --symBottomY;
  height = symBottomY - symTopY;
  const int symWidth = symRight - symLeft;
  if (symWidth <= 0 || height <= 0) return 0;
  if (static_cast<size_t>(2 * rows + 2 * w + symWidth) > scratch.size()) return 0;
  if (InkPartsInTwo(ink, symLeft, symRight, symTopY, symBottomY, leftCounts, rect.top - extra, lower + w)) return 0;

  std::array<double, 9> f{};
  f[0] = static_cast<double>(symTopY - rect.top) / t;
  f[1] = static_cast<double>(height) / t;
  f[2] = static_cast<double>(height) / symWidth;
  std::array<int, 4> leftMeans{}, rightMeans{};
  for (int k = 0; k < 4; ++k) {
    int sumL = 0, sumR = 0, n = 0;
    for (int y = rect.top + k * (t / 4); y < rect.top + (k + 1) * (t / 4); ++y) {
      const int i = y - (rect.top - extra);
      if (y < symTopY || y >= symBottomY || missing(i)) continue;
      sumL += leftCounts[i], sumR += rightCounts[i], ++n;
    }
    leftMeans[static_cast<size_t>(k)] = n ? (sumL + n / 2) / n : 0;
    rightMeans[static_cast<size_t>(k)] = n ? (sumR + n / 2) / n : 0;
  }
  const int sumL = leftMeans[0] + leftMeans[1] + leftMeans[2] + leftMeans[3];
  const int sumR = rightMeans[0] + rightMeans[1] + rightMeans[2] + rightMeans[3];
  f[3] = static_cast<double>((sumL + 2) / 4 - (sumR + 2) / 4) / symWidth;
  f[4] = static_cast<double>(leftMeans[0] + rightMeans[0]) / symWidth;
  f[5] = static_cast<double>(leftMeans[2] + rightMeans[2]) / symWidth;
  f[6] = StrokeCrossings(ink, symLeft, symRight, symTopY, height / 2, height);
  f[7] = CentralStroke(ink, symLeft, symRight, symTopY, symBottomY);
  f[8] = LowerLoop(ink, symLeft, symRight, symTopY, symBottomY);

  std::array<TClefRuleRow, 9> rules = kTrebleClefRules;
  if (mode == 1) rules[0] = kTrebleClefStartRise;
  const double score = ScoreClefFeatures(rules, f);
  rect.Set(symLeft, symTopY, symRight, symBottomY);
  return score;
}
