// The shape detectors of the articulation marks: wedges and arcs traced arm
// by arm away from their apex, the accent traced column by column leftwards
// from its point, the bow bracket by its bar and legs and the tenuto by its
// band of rows. All read runs of the run-length page.

#include "recognition/stems/ArticulationFinders.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "recognition/stems/DotFinder.h"
#include "recognition/page/PageState.h"
#include "recognition/page/RleRect.h"

namespace {

// A black run along one line (a row or a column): [start, end).
struct TArmSpan {
  int start = 0;
  int end = 0;
  int Width() const { return end - start; }
};

// The black run along line `line` through position pos; false on white or
// off the page.
using TLineRun = std::function<bool(int line, int pos, TArmSpan& run)>;

TLineRun RowRuns(const CRleImage& image, const TPageBitmap& page) {
  return [&image, &page](int y, int x, TArmSpan& run) {
    if (y < 0 || y >= page.height || x < 0 || x >= page.width) return false;
    int start = x, end = 0;
    if (image.GetRowRun(start, end, y) != kBlackRun) return false;
    run = {start, end};
    return true;
  };
}

// Columns without the staff lines: rows whose black run is a line's length
// are dropped from either end of a column's run, so that a stroke touching a
// line is followed without it and a line alone is white. Where a stroke
// crosses a line, the line's rows inside its run stay.
TLineRun StrokeColumnRuns(const CRleImage& image, const TPageBitmap& page, int lineLength) {
  return [&image, &page, lineLength](int x, int y, TArmSpan& run) {
    if (y < 0 || y >= page.height || x < 0 || x >= page.width) return false;
    int start = y, end = 0;
    if (image.GetColumnRun(x, start, end) != kBlackRun) return false;
    const auto lineRow = [&image, x, lineLength](int row) {
      int left = x, right = 0;
      return image.GetRowRun(left, right, row) == kBlackRun && right - left >= lineLength;
    };
    while (start < end && lineRow(start)) ++start;
    while (end > start && lineRow(end - 1)) --end;
    if (y < start || y >= end) return false;
    run = {start, end};
    return true;
  };
}

// The runs of column x from row `from` to row `to` (exclusive), in order.
template <typename Visit>
void ForEachRunOf(const TLineRun& runAt, int x, int from, int to, Visit visit) {
  TArmSpan run;
  for (int y = from; y < to;) {
    if (!runAt(x, y, run)) {
      ++y;
      continue;
    }
    if (!visit(run.start, run.end)) return;
    y = run.end;
  }
}

// One arm followed line by line away from the apex: entry 0 is the apex
// line's run split at the apex position; side -1 the part before it, +1 the
// part after. The arm ends where no ink lies within reach of its last run,
// where its run grows wider than maxWidth, or after maxLines lines.
std::vector<TArmSpan> TraceArm(const TLineRun& runAt, int apexLine, int apexPos, int lineStep, int side, int reach,
                               int maxWidth, int maxLines) {
  std::vector<TArmSpan> arm;
  TArmSpan run;
  if (!runAt(apexLine, apexPos, run)) return arm;
  arm.push_back(side < 0 ? TArmSpan{run.start, apexPos + 1} : TArmSpan{apexPos, run.end});
  for (int k = 1; k <= maxLines; ++k) {
    const int line = apexLine + k * lineStep;
    const TArmSpan& prev = arm.back();
    bool found = false;
    if (side < 0) {
      for (int p = std::min(prev.end - 1, apexPos); p >= prev.start - reach && !found; --p) {
        found = runAt(line, p, run);
      }
      run.end = std::min(run.end, apexPos + 1);
    } else {
      for (int p = std::max(prev.start, apexPos); p <= prev.end - 1 + reach && !found; ++p) {
        found = runAt(line, p, run);
      }
      run.start = std::max(run.start, apexPos);
    }
    if (!found || run.Width() > maxWidth) break;
    arm.push_back(run);
  }
  return arm;
}

// Both arms of a wedge or an arc from one apex.
struct TArms {
  std::vector<TArmSpan> before;
  std::vector<TArmSpan> after;
  int n = 0;  // the shorter arm's lines after the apex, made even
  int lengthBefore = 0;
  int lengthAfter = 0;
};

TArms TraceArms(const TLineRun& runAt, int apexLine, int apexPos, int lineStep, int reach, int maxWidth,
                int maxLines) {
  TArms arms;
  arms.before = TraceArm(runAt, apexLine, apexPos, lineStep, -1, reach, maxWidth, maxLines);
  arms.after = TraceArm(runAt, apexLine, apexPos, lineStep, 1, reach, maxWidth, maxLines);
  arms.lengthBefore = std::max(0, static_cast<int>(arms.before.size()) - 1);
  arms.lengthAfter = std::max(0, static_cast<int>(arms.after.size()) - 1);
  arms.n = std::min(arms.lengthBefore, arms.lengthAfter) & ~1;
  return arms;
}

bool WithinRatio(int a, int b, int num, int den) { return den * a <= num * b && den * b <= num * a; }

// Lines 1 to n where the two arms are of like distance from the middle
// position (within a factor of 2).
int SymmetricLines(const TArms& arms, int middle) {
  int count = 0;
  for (int k = 1; k <= arms.n; ++k) {
    const int d1 = middle - arms.before[k].start;
    const int d2 = arms.after[k].end - 1 - middle;
    count += d1 > 0 && d2 > 0 && WithinRatio(d1, d2, 2, 1);
  }
  return count;
}

// How steadily an arm's outer edge moves outwards: each pixel outwards
// counts out, each inwards costs in, an unchanged line counts still.
int Spread(const std::vector<TArmSpan>& arm, int n, int side, int out, int still, int in) {
  int sum = 0;
  for (int k = 1; k <= n; ++k) {
    const int d = side < 0 ? arm[k - 1].start - arm[k].start : arm[k].end - arm[k - 1].end;
    sum += d > 0 ? out * d : d < 0 ? in * d : still;
  }
  return sum;
}

// Lines 1 to n where the straight line from the apex to the middle of the
// arm's last two lines passes inside the arm.
int StraightLines(const std::vector<TArmSpan>& arm, int n, int apexPos) {
  if (n < 1) return 0;
  const int target = (arm[n - 1].start + arm[n - 1].end - 1 + arm[n].start + arm[n].end - 1) / 4;
  int count = 0;
  for (int k = 1; k <= n; ++k) {
    const int p = apexPos + (target - apexPos) * k / n;
    count += p >= arm[k].start && p < arm[k].end;
  }
  return count;
}

// The mean run widths of both arms over the lines where their runs are
// apart, from the first such line; -1 when fewer than 3n/5 lines are.
int StrokeMeasure(const TArms& arms) {
  int lines = 0, sum = 0;
  for (int k = 1; k <= arms.n; ++k) {
    if (arms.before[k].end > arms.after[k].start) continue;
    ++lines;
    sum += arms.before[k].Width() + arms.after[k].Width();
  }
  if (lines == 0 || 5 * lines < 3 * arms.n) return -1;
  return std::max(1, sum / (2 * lines));
}

TRleRect MarkRect(int left, int top, int right, int bottom) {
  TRleRect r;
  r.Set(left, top, right, bottom);
  return r;
}

// The black runs of a column within [from, to), in order.
template <typename Visit>
void ForEachColumnRun(const CRleImage& image, int x, int from, int to, Visit visit) {
  for (int y = from; y < to;) {
    int start = y, end = 0;
    const int kind = image.GetColumnRun(x, start, end);
    if (end <= y) break;
    if (kind == kBlackRun && !visit(start, end)) return;
    y = end;
  }
}

}  // namespace

bool CArticulationFinder::DetectWedge(const TRleRect& region, int W, int size, const CStaveParams& params,
                                  int direction, TRleRect& out, int& stroke) const {
  (void)params;
  stroke = -1;
  if (region.IsEmpty() || size < 1) return false;
  const int middle = (region.left + region.right) / 2;
  const TLineRun rows = RowRuns(m_page->rleImage, m_page->bitmap);
  const int step = direction == 0 ? 1 : -1;
  bool found = false;
  ForEachColumnRun(m_page->rleImage, middle, region.top, region.bottom, [&](int start, int end) {
    if (end - start >= 3 * size) return true;
    const int apexY = direction == 0 ? start : end - 1;
    TArmSpan apex;
    if (!rows(apexY, middle, apex) || 2 * apex.Width() > size) return true;
    const int apexX = (apex.start + apex.end - 1) / 2;
    // An arm moves outwards by less than a quarter of the size value a row:
    // ink further off is the head, a stem or a staff line.
    const TArms arms = TraceArms(rows, apexY, apexX, step, std::max(2, size / 4), 2 * size, 3 * size);
    const int n = arms.n;
    if (!WithinRatio(arms.lengthBefore, arms.lengthAfter, 3, 2) || n < W || n < 2) return true;
    const int half = apexY + step * (n / 2);
    if (half < region.top || half >= region.bottom) return true;
    if (2 * SymmetricLines(arms, apexX) <= n) return true;
    if (Spread(arms.before, n, -1, 8, 1, 10) < 2 * n || Spread(arms.after, n, 1, 8, 1, 10) < 2 * n) return true;
    const int straight = StraightLines(arms.before, n, apexX) + StraightLines(arms.after, n, apexX);
    if (3 * straight < 4 * n) return true;
    const int left = arms.before[n].start;
    const int right = arms.after[n].end;
    if (2 * (right - left) > 3 * (region.right - region.left)) return true;
    const int far = apexY + step * n;
    out = MarkRect(left, std::min(apexY, far), right, std::max(apexY, far) + 1);
    stroke = StrokeMeasure(arms);
    found = true;
    return false;
  });
  return found;
}

bool CArticulationFinder::DetectAccent(const TRleRect& region, int W, int size, const CStaveParams& params,
                                   TRleRect& out) const {
  (void)W;
  (void)params;
  if (region.IsEmpty() || size < 1) return false;
  const int middle = (region.left + region.right) / 2;
  // An accent's rows are short; a staff line through its point or touching
  // a stroke would lead the trace away along the line.
  const TLineRun columns = StrokeColumnRuns(m_page->rleImage, m_page->bitmap, 2 * size);
  bool found = false;
  ForEachRunOf(columns, middle, region.top, region.bottom, [&](int start, int end) {
    // The meeting point: the ink followed rightwards, column by column.
    TArmSpan run{start, end};
    int x = middle;
    for (TArmSpan next; x - middle <= 3 * size; ++x, run = next) {
      bool more = false;
      for (int y = run.start - 1; y <= run.end && !more; ++y) more = columns(x + 1, y, next);
      if (!more) break;
    }
    const int apexY = (run.start + run.end - 1) / 2;
    const TArms arms = TraceArms(columns, x, apexY, -1, std::max(2, size / 4), 2 * size, 3 * size + 1);
    const int n = arms.lengthBefore;
    if (n != arms.lengthAfter || 4 * n < 3 * size || n > 3 * size) return true;
    // The upper stroke's top rises leftwards, the lower stroke's bottom falls.
    if (Spread(arms.before, n, -1, 12, 2, 14) <= 3 * n || Spread(arms.after, n, 1, 11, 2, 12) <= 3 * n) return true;
    if (4 * StraightLines(arms.before, n, apexY) < 3 * n || 4 * StraightLines(arms.after, n, apexY) < 3 * n) {
      return true;
    }
    out = MarkRect(x - n, arms.before[n].start, x + 1, arms.after[n].end);
    found = true;
    return false;
  });
  return found;
}

bool CArticulationFinder::DetectFermata(const TRleRect& region, int W, int size, const CStaveParams& params,
                                    int direction, TRleRect& out, int& stroke) const {
  (void)params;
  stroke = -1;
  if (region.IsEmpty() || size < 1) return false;
  const int middle = (region.left + region.right) / 2;
  const TLineRun rows = RowRuns(m_page->rleImage, m_page->bitmap);
  const int step = direction == 0 ? 1 : -1;
  bool found = false;
  ForEachColumnRun(m_page->rleImage, middle, region.top, region.bottom, [&](int start, int end) {
    const int apexY = direction == 0 ? start : end - 1;
    const int thickness = end - start;
    TArmSpan apex;
    if (!rows(apexY, middle, apex) || apex.Width() > 4 * size) return true;
    const int apexX = (apex.start + apex.end - 1) / 2;
    const TArms arms = TraceArms(rows, apexY, apexX, step, size, 2 * size, 4 * size);
    const int n = arms.n;
    if (!WithinRatio(arms.lengthBefore, arms.lengthAfter, 3, 2) || 2 * n < W || n < 2) return true;
    const int left = arms.before[n].start;
    const int right = arms.after[n].end;
    const int width = right - left;
    if (width < size || width > 4 * size || apexX <= left || apexX >= right - 1) return true;
    const int half = apexY + step * (n / 2);
    if (half < region.top || half >= region.bottom) return true;
    const int centre = (left + right - 1) / 2;
    if (2 * SymmetricLines(arms, centre) <= n) return true;
    // An arc's ends keep moving outwards or go straight down.
    int curve = 0;
    for (int k = 1; k <= n; ++k) {
      curve += arms.before[k].start <= arms.before[k - 1].start && arms.after[k].end >= arms.after[k - 1].end;
    }
    if (5 * curve < 3 * n) return true;
    int apartLines = 0, before = 0, after = 0;
    for (int k = 1; k <= n; ++k) {
      if (arms.before[k].end > arms.after[k].start) continue;
      ++apartLines;
      before += arms.before[k].Width();
      after += arms.after[k].Width();
    }
    if (apartLines == 0 || !WithinRatio(before, after, 2, 1)) return true;
    // The dot under the arc, between its ends, in the half of the arc
    // towards them: nearer the apex the arc's own inner edge comes in.
    const int far = apexY + step * n;
    const int inner0 = arms.before[n].end;
    const int inner1 = arms.after[n].start;
    const int from = std::max(thickness, n / 2);
    const TRleRect inside = direction == 0 ? MarkRect(inner0, apexY + from, inner1, far + 1)
                                           : MarkRect(inner0, far, inner1, apexY - from + 1);
    if (inside.IsEmpty()) return true;
    std::vector<uint16_t> profile(static_cast<size_t>(inside.bottom - inside.top) + 2);
    std::vector<int16_t> edges(2 * profile.size());
    TRleRect dot;
    if (!CDotFinder(*m_page).FindDot(inside, profile, edges, 2, width, 0, dot)) return true;
    out = MarkRect(left, std::min(apexY, far), right, std::max(apexY, far) + 1);
    UnionRleRects(out, out, dot);
    stroke = std::max(1, (before + after) / (2 * apartLines));
    found = true;
    return false;
  });
  return found;
}

bool CArticulationFinder::DetectBracket(const TRleRect& region, int W, int size, const CStaveParams& params,
                                    TRleRect& out) const {
  (void)W;
  (void)size;
  (void)params;
  if (region.IsEmpty()) return false;
  const int width = region.right - region.left;
  const int height = region.bottom - region.top;
  std::vector<uint16_t> rows(static_cast<size_t>(height));
  int low = 0, high = 0, mean = 0;
  m_page->rleImage.GetRowProfile(region, low, high, mean, rows.data());
  // The bar: the lowest band of rows at least half as wide as the region.
  int barBottom = -1;
  for (int i = height - 1; i >= 0; --i) {
    if (2 * rows[i] >= width) {
      barBottom = i + 1;
      break;
    }
  }
  if (barBottom < 0) return false;
  int barTop = barBottom - 1;
  while (barTop > 0 && 2 * rows[barTop - 1] >= width) --barTop;
  const int bt = region.top + barTop;
  const int bb = region.top + barBottom;
  const int thickness = bb - bt;
  TRleRect band;
  if (!m_page->ClipRleRect(band, MarkRect(region.left - width / 3, bt, region.right + width / 3, bb))) return false;
  const int bandWidth = band.right - band.left;
  std::vector<uint16_t> columns(static_cast<size_t>(bandWidth));
  m_page->rleImage.GetColumnProfile(band, low, high, mean, columns.data());
  int first = -1, last = -1;
  for (int i = 0; i < bandWidth; ++i) {
    if (2 * columns[i] < thickness) continue;
    if (first < 0) first = i;
    last = i;
  }
  if (first < 0 || last - first < 2 * thickness) return false;
  const int xa = band.left + first;
  const int xb = band.left + last + 1;
  // How far the ink of column x reaches below the bar.
  const auto below = [&](int x) {
    int start = bb - 1, end = 0;
    if (m_page->rleImage.GetColumnRun(x, start, end) != kBlackRun) return 0;
    return end - bb;
  };
  int leftLeg = 0, rightLeg = 0;
  for (int k = 0; k <= thickness; ++k) {
    leftLeg = std::max(leftLeg, below(xa + k));
    rightLeg = std::max(rightLeg, below(xb - 1 - k));
  }
  if (leftLeg < 2 * thickness || rightLeg < 2 * thickness) return false;
  const int barWidth = xb - xa;
  for (int x = xa + barWidth / 4; x < xb - barWidth / 4; ++x) {
    if (below(x) >= 2 * thickness) return false;
  }
  out = MarkRect(xa, bt, xb, bb + std::max(leftLeg, rightLeg));
  return true;
}

bool CArticulationFinder::DetectTenuto(const TRleRect& region, int W, int size, const CStaveParams& params,
                                   TRleRect& out, int direction) const {
  (void)params;
  TRleRect area;
  if (region.IsEmpty() || !m_page->ClipRleRect(area, MarkRect(region.left - W / 2, region.top, region.right + W / 2,
                                                      region.bottom))) {
    return false;
  }
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  std::vector<uint16_t> rows(static_cast<size_t>(height));
  int low = 0, high = 0, mean = 0;
  m_page->rleImage.GetRowProfile(area, low, high, mean, rows.data());
  // Staff lines cross the whole region.
  for (uint16_t& count : rows) {
    if (count >= width - 2) count = 0;
  }
  // The first band from the chord outwards.
  const int from = direction == 0 ? height - 1 : 0;
  const int step = direction == 0 ? -1 : 1;
  int i = from;
  const auto inside = [height](int k) { return k >= 0 && k < height; };
  // Ink right at the chord's edge is the chord's own: a head's rim reaching
  // past the rectangle its step gave it. A tenuto stands clear of it.
  if (inside(i) && 2 * rows[i] > W) {
    while (inside(i) && 2 * rows[i] > W) i += step;
  }
  while (inside(i) && 2 * rows[i] <= W) i += step;
  if (!inside(i)) return false;
  int j = i;
  while (j + step >= 0 && j + step < height && 2 * rows[j + step] > W) j += step;
  const int top = area.top + std::min(i, j);
  const int bottom = area.top + std::max(i, j) + 1;
  const int thickness = bottom - top;
  if (thickness <= 1 || 6 * thickness > size) return false;
  const TRleRect band = MarkRect(area.left, top, area.right, bottom);
  std::vector<uint16_t> columns(static_cast<size_t>(width));
  m_page->rleImage.GetColumnProfile(band, low, high, mean, columns.data());
  const int smallest = *std::min_element(columns.begin(), columns.end());
  const int level = smallest + (3 * (thickness - smallest) + 3) / 4;
  int runs = 0, runStart = -1, runEnd = -1;
  for (int x = 0; x < width; ++x) {
    const bool in = columns[x] >= level && columns[x] > 0;
    if (in && (x == 0 || !(columns[x - 1] >= level && columns[x - 1] > 0))) ++runs, runStart = x;
    if (in) runEnd = x + 1;
  }
  if (runs != 1 || 3 * (runEnd - runStart) < size) return false;
  out = MarkRect(area.left + runStart, top, area.left + runEnd, bottom);
  return true;
}
