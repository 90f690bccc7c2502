// Profiles, counts, run lists and fits of the run-length page.

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "recognition/page/LocRect.h"
#include "recognition/page/LocSegment.h"
#include "recognition/page/RleImage.h"

namespace {

constexpr int kMaxSegmentColumns = 10000;

// The zero defaults are also the answer for a rejected rectangle.
struct TProfileResult {
  int min = 0;
  int max = 0;
  int mean = 0;
  int sum = 0;
};

// Entry i counts the black pixels of line first + i within [from, to).
template <typename CountLine>
TProfileResult TakeProfile(CountLine countLine, int first, int lines, int from, int to,
                           uint16_t* buffer) {
  TProfileResult r;
  // Starts at the line's full length, the largest count possible, so the first line can lower it.
  r.min = to - from;
  // Every entry is written below; clearing them first crossed the buffer twice.
  for (int i = 0; i < lines; ++i) {
    const int count = countLine(first + i, from, to);
    buffer[i] = static_cast<uint16_t>(count);
    r.min = std::min(r.min, count);
    r.max = std::max(r.max, count);
    r.sum += count;
  }
  // Adding half the divisor rounds to nearest: a sum of 7 over 2 lines gives (7 + 1) / 2 = 4.
  // There must be at least one line, which the callers ensure through InPage.
  r.mean = (r.sum + lines / 2) / lines;
  return r;
}

// Right and bottom are exclusive. Empty and inverted rectangles fail too, which keeps the line
// count above zero for the mean.
bool InPage(const TRleRect& rect, int width, int height) {
  return rect.top >= 0 && rect.top < rect.bottom && rect.bottom <= height && rect.left >= 0 &&
         rect.left < rect.right && rect.right <= width;
}

int Deliver(const TProfileResult& r, int& min, int& max, int& mean) {
  min = r.min;
  max = r.max;
  mean = r.mean;
  return r.max - r.min;
}

}  // namespace

int CRleImage::GetRowProfile(const TRleRect& rect, int& min, int& max, int& mean,
                             uint16_t* buffer) const {
  // A rejected rectangle leaves the buffer unwritten, so its old contents must not be read as a
  // profile.
  if (!InPage(rect, Width(), Height())) return Deliver(TProfileResult{}, min, max, mean);
  auto count = [this](int y, int from, int to) {
    const uint16_t* record = FindRowRecord(y);
    return record ? CountBlackInSpan(from, to, record) : 0;
  };
  return Deliver(TakeProfile(count, rect.top, rect.bottom - rect.top, rect.left, rect.right, buffer),
                 min, max, mean);
}

int CRleImage::GetColumnProfile(const TRleRect& rect, int& min, int& max, int& mean,
                                uint16_t* buffer, int* sum) const {
  TProfileResult r;
  if (InPage(rect, Width(), Height())) {
    // Fetched once before the loop, so that a count does not have to ask for the sums again at
    // each column.
    const CColumnInkSums* sums = ColumnSums();
    auto count = [this, sums](int x, int from, int to) {
      return sums ? sums->Count(x, from, to) : CountColumnBlack(x, from, to);
    };
    r = TakeProfile(count, rect.left, rect.right - rect.left, rect.top, rect.bottom, buffer);
  }
  if (sum) *sum = r.sum;
  return Deliver(r, min, max, mean);
}

int CRleImage::CountColumnsBlack(const TRleRect& rect) const {
  // Needs the same test as the profile, so that both give 0 for the same rectangles.
  if (!InPage(rect, Width(), Height())) return 0;
  const CColumnInkSums* sums = ColumnSums();
  int sum = 0;
  for (int x = rect.left; x < rect.right; ++x) {
    sum += sums ? sums->Count(x, rect.top, rect.bottom) : CountColumnBlack(x, rect.top, rect.bottom);
  }
  return sum;
}

int CRleImage::CountBlackPixelsByColumns(const TLocRect& rect, uint16_t* buffer) const {
  int min = 0, max = 0, mean = 0, sum = 0;
  GetColumnProfile(LocRectToRleRect(rect), min, max, mean, buffer, &sum);
  return sum;
}

int CRleImage::CountBlackPixels(const TLocRect& rect, uint16_t* buffer) const {
  const TRleRect r = LocRectToRleRect(rect);
  int min = 0, max = 0, mean = 0;
  int entries = 0;
  // Either direction gives the same sum, so the one with fewer lines is taken: 10 columns by 300
  // rows costs 10 column counts, not 300 row counts. The buffer needs room for the shorter side; a
  // square goes by rows.
  if (r.right - r.left < r.bottom - r.top) {
    GetColumnProfile(r, min, max, mean, buffer);
    entries = r.right - r.left;
  } else {
    GetRowProfile(r, min, max, mean, buffer);
    entries = r.bottom - r.top;
  }
  // Covers a blank rectangle and also a rejected one, whose buffer was never written; summing it
  // would add stale values.
  if (min == 0 && max == 0) return 0;
  int sum = 0;
  for (int i = 0; i < entries; ++i) sum += buffer[i];
  return sum;
}

int CRleImage::CountBlackAlongSegment(const TLocSegment& segment, uint16_t* buffer) const {
  // Both ends are included. With x1 left of x0 the number is 0 or less, nothing is counted and the
  // total is 0.
  const int columns = segment.x1 - segment.x0 + 1;
  if (columns > kMaxSegmentColumns) return -1;
  // Only the segment's own columns are read: zeroing the whole array on
  // every call cost more than the counting itself.
  std::array<int32_t, kMaxSegmentColumns> ys;
  const std::span<int32_t> used(ys.data(), static_cast<size_t>(std::max(columns, 0)));
  std::fill(used.begin(), used.end(), 0);
  // With x0 as base, slot i belongs to column x0 + i. A steep segment passes several rows of a
  // column and the last one stays: (0, 0) to (1, 4) leaves 2 and 4, and the bands start there.
  RasterizeLine(segment.x0, segment.y0, segment.x1, segment.y1, used, segment.x0);
  int total = 0;
  // Each column's band is counted as its one-column profile would be (its
  // edges cut to 16 bits, nothing counted outside the page), without the
  // profile's bookkeeping: the beam search asks for millions of them.
  const int width = Width();
  const int height = Height();
  const CColumnInkSums* sums = ColumnSums();
  for (int i = 0; i < columns; ++i) {
    const int x = segment.x0 + i;
    const TRleRect column{static_cast<int16_t>(x), static_cast<int16_t>(ys[i]), static_cast<int16_t>(x + 1),
                          static_cast<int16_t>(ys[i] + segment.thickness)};
    int sum = 0;
    // A band that sticks out of the page counts as 0 as a whole and is not clipped: on a page 100
    // rows high, a band of 5 rows from row 97 would end at 102 and gives nothing.
    if (InPage(column, width, height)) {
      sum = sums ? sums->Count(column.left, column.top, column.bottom)
                 : CountColumnBlack(column.left, column.top, column.bottom);
    }
    buffer[i] = static_cast<uint16_t>(sum);
    total += sum;
  }
  return total;
}

// Walks the row once from left to right, carrying the position from one interval to the next. The
// intervals must therefore ascend; one lying before the position already reached adds nothing.
// Runs are reported in full, not cut to the interval.
bool CRleImage::CollectRowRuns(std::span<const TRunInterval> intervals, int y,
                              std::span<TRunInterval> out, int& count, int colour) const {
  // Needed before front(), which must not be called on an empty span.
  if (intervals.empty()) {
    count = 0;
    return true;
  }
  size_t found = 0;
  int position = intervals.front().start;
  for (const TRunInterval& interval : intervals) {
    // The position stands at the end of the last run seen, which prevents a second report. With a
    // black run over 10 to 19 and intervals 5 to 12 and 15 to 25, the first reports (10, 19) and
    // the second goes on from 20.
    position = std::max(position, interval.start);
    while (position <= interval.end) {
      int start = position;
      int end = 0;
      const int runColour = GetRowRun(start, end, y);
      // Past the row's end (or off the page) the look-ups stop advancing.
      if (end <= position) break;
      if (runColour == colour && end > start) {
        // Tested before storing, so a list filled exactly by the last run still succeeds. On
        // failure the entries already written stay in out.
        if (found == out.size()) return false;
        out[found++] = TRunInterval{start, end - 1};
      }
      position = end;
    }
  }
  count = static_cast<int>(found);
  return true;
}

void CRleImage::CollectColumnRuns(std::span<const TRunInterval> spans, int x,
                                  std::vector<TRunInterval>& out, const TLocRect& clip, int colour,
                                  bool widen) const {
  // The clip's width matters just for this test; its columns are not compared with x.
  const bool wholePage = clip.width == 0 || clip.height == 0;
  const int clipTop = wholePage ? 0 : clip.top;
  const int clipBottom = wholePage ? Height() - 1 : clip.top + clip.height - 1;
  int position = 0;
  bool first = true;
  for (const TRunInterval& span : spans) {
    int from = span.start;
    int to = span.end;
    if (widen) {
      from = std::max(from - 1, 0);
      to = std::min(to + 1, Height() - 1);
    }
    from = std::max(from, clipTop);
    to = std::min(to, clipBottom);
    // The first span starts one row early, so a run that ends right above it is found too: a span
    // from row 10 also reports a black run over rows 5 to 9. Later spans continue where the last
    // run ended and so don't repeat it.
    position = first ? std::max(from - 1, 0) : std::max(position, from);
    first = false;
    while (position <= to) {
      int start = position;
      int end = 0;
      const int runColour = GetColumnRun(x, start, end);
      if (end <= position) break;
      if (runColour == colour) {
        // Cutting to the clip can leave nothing: the run over rows 5 to 9 with a clip from row 10
        // becomes 10 to 9 and is dropped by the test below.
        const TRunInterval run{std::max(start, clipTop), std::min(end - 1, clipBottom)};
        if (run.start <= run.end) out.push_back(run);
      }
      position = end;
    }
  }
}

namespace {

// Points (x, values[x]) from x = 1 while values[x] is nonzero and x < count.
int WalkPoints(const uint16_t* values, int count) {
  // Entry 0 is never looked at, so n is one more than the number of points: for 9, 4, 5, 0, 7 the
  // walk stops at n = 3 with the points x = 1 and 2. A count of 0 or 1 gives 1 without reading
  // anything.
  int n = 1;
  while (n < count && values[n] != 0) ++n;
  return n;
}

float Determinant3(const float m[3][3]) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
         m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// The determinant with column k replaced by the right-hand side.
float Replaced(const float m[3][3], int k, const float rhs[3]) {
  // Works on a copy because the caller needs the same matrix for all three unknowns.
  float copy[3][3];
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) copy[r][c] = c == k ? rhs[r] : m[r][c];
  }
  return Determinant3(copy);
}

}  // namespace

int CRleImage::FitLine(const uint16_t* values, int count, float& slope, float& offset,
                       float& residual) const {
  const int n = WalkPoints(values, count);
  // On this return and the singular one below, the outputs keep their old values, so callers must
  // check for 0 before using them.
  if (n < std::max(count / 4, 2 * Unit())) return 0;
  float sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (int x = 1; x < n; ++x) {
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(values[x]);
    sx += fx;
    sy += fy;
    sxx += fx * fx;
    sxy += fx * fy;
  }
  // Taking n for n - 1 points has the same effect on the sums as adding the point (0, 0), which
  // draws the line towards the origin. Values 2 and 4 at x = 1 and 2 give n = 3, a determinant of
  // 3 * 5 - 3 * 3 = 6, slope 2 and offset 0.
  const auto fn = static_cast<float>(n);
  const float det = fn * sxx - sx * sx;
  if (std::fabs(det) < 1e-10f) return 0;
  slope = (fn * sxy - sx * sy) / det;
  offset = (sxx * sy - sx * sxy) / det;
  float squares = 0;
  for (int x = 1; x < n; ++x) {
    const float d = static_cast<float>(values[x]) - (slope * static_cast<float>(x) + offset);
    squares += d * d;
  }
  // The mean squared distance, with the same n as divisor as in the fit.
  residual = squares / fn;
  return n;
}

int CRleImage::FitQuadratic(const uint16_t* values, int count, float& a, float& b, float& c,
                            float& residual) const {
  const int n = WalkPoints(values, count);
  if (n < std::max(count / 4, 2 * Unit())) return 0;
  float s1 = 0, s2 = 0, s3 = 0, s4 = 0, sy = 0, sxy = 0, sxxy = 0;
  for (int x = 1; x < n; ++x) {
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(values[x]);
    s1 += fx;
    s2 += fx * fx;
    s3 += fx * fx * fx;
    s4 += fx * fx * fx * fx;
    sy += fy;
    sxy += fx * fy;
    sxxy += fx * fx * fy;
  }
  // The normal equations, solved by Cramer's rule. Columns stand for a, b and c in that order, and
  // the right-hand side follows the same row order, so the two must be changed together.
  const float m[3][3] = {{s4, s3, s2}, {s3, s2, s1}, {s2, s1, static_cast<float>(n)}};
  const float rhs[3] = {sxxy, sxy, sy};
  const float det = Determinant3(m);
  // Too few points end here: with n = 2 the first two rows are both 1, 1, 1 and the determinant is
  // 0.
  if (std::fabs(det) < 1e-10f) return 0;
  a = Replaced(m, 0, rhs) / det;
  b = Replaced(m, 1, rhs) / det;
  c = Replaced(m, 2, rhs) / det;
  float squares = 0;
  for (int x = 1; x < n; ++x) {
    const auto fx = static_cast<float>(x);
    const float d = static_cast<float>(values[x]) - (a * fx * fx + b * fx + c);
    squares += d * d;
  }
  residual = squares / static_cast<float>(n);
  return n;
}
