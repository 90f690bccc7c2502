// The tests for one accidental in front of a note head: the vertical strokes
// left of the head are found from column runs through the head's row, and
// the box they fix is rated by the accidental scores.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "recognition/signatures/AccidentalProfiles.h"
#include "recognition/signatures/AccidentalScoring.h"
#include "recognition/signatures/HeadAccidentals.h"
#include "recognition/page/PageState.h"
#include "recognition/page/StaffLines.h"
#include "recognition/page/WinRect.h"

namespace {

// A stretch of neighbouring columns whose runs are tall.
struct TStroke {
  int first = 0;  // page columns, inclusive
  int last = -1;
  bool Found() const { return last >= first; }
};

// The nearest stretch of tall columns walking left from index start of the
// values (column left + index); empty when none begins before index stop.
TStroke NearestStrokeLeftOf(const std::vector<int>& runs, int left, int start, int stop, int tall) {
  TStroke stroke;
  int i = start;
  while (i >= stop && runs[static_cast<size_t>(i)] < tall) --i;
  if (i < stop) return stroke;
  stroke.last = left + i;
  while (i > 0 && runs[static_cast<size_t>(i - 1)] >= tall) --i;
  stroke.first = left + i;
  return stroke;
}

// The right edge of a flat's bowl in row y: the end of the last black run
// that starts within reach of column from and ends before the limit; 0 when
// there is none. A bowl may run into what stands at the head's edge x (the
// second flat of a double flat touches the first one's stem): it ends there.
int BowlEnd(const CRleImage& rle, int from, int y, int x, int limit, int reach) {
  int edge = 0;
  int position = from;
  while (position < limit) {
    int start = position;
    int end = 0;
    const int colour = rle.GetRowRun(start, end, y);
    if (end <= position) break;
    if (colour == kBlackRun) {
      if (start - from > reach) break;
      if (end > limit) {
        if (limit == x) edge = x;
        break;
      }
      edge = end;
    }
    position = end;
  }
  return edge;
}

// A flat's bowl closes on its stem half a spacing above its row: some row
// there runs from the stem a quarter spacing right. A staff line crosses
// the stem from far left and runs on past the limit; a bowl's run either
// begins at the stem (it may run into the head) or ends before the limit
// (the bowl of a flat on its left may touch the stem). A grace note's flag
// meets its stem only at the stem's top, far above the row of the head it
// stands before.
bool FlatBowlMeetsStem(const CRleImage& rle, int stemFirst, int stemLast, int y, int S, int limit) {
  // Where the bowl meets the stem on a staff line, the rows beside the line
  // may show a white gap of up to a fifth of a spacing between them (the
  // bowl's hairline start hidden in the line).
  const int gap = std::max(2, S / 5);
  for (int row = y - 3 * S / 4; row < y - S / 8; ++row) {
    int start = stemLast, end = 0;
    if (rle.GetRowRun(start, end, row) != kBlackRun) continue;
    if (end - (stemLast + 1) < S / 4) {
      int whiteStart = end, whiteEnd = 0;
      if (rle.GetRowRun(whiteStart, whiteEnd, row) != kWhiteRun || whiteEnd - whiteStart > gap) continue;
      int bowl = whiteEnd, bowlEnd = 0;
      if (rle.GetRowRun(bowl, bowlEnd, row) != kBlackRun || bowlEnd - (stemLast + 1) < S / 4) continue;
      end = bowlEnd;
    }
    if (start >= stemFirst - S / 4 || end <= limit) return true;
  }
  return false;
}

// The black run of the column through the row; 0 on white.
int ColumnRunLengthAt(const CRleImage& rle, int x, int y) {
  int start = y, end = 0;
  return rle.GetColumnRun(x, start, end) == kBlackRun ? end - start : 0;
}

// Mirror symmetry of a profile: mirrored entries within tolerance in at
// least the share (1 / part) of the pairs.
bool Symmetric(const std::vector<int>& v, int tolerance, int part) {
  const int n = static_cast<int>(v.size());
  const int pairs = n / 2;
  if (pairs == 0) return false;
  int close = 0;
  for (int i = 0; i < pairs; ++i) close += std::abs(v[static_cast<size_t>(i)] - v[static_cast<size_t>(n - 1 - i)]) <= tolerance;
  return close * part >= pairs;
}

// Two profiles agree within tolerance in all but an eighth of their entries.
bool Agree(const std::vector<int>& a, const std::vector<int>& b, int tolerance) {
  const size_t n = std::min(a.size(), b.size());
  if (n == 0) return false;
  size_t off = 0;
  for (size_t i = 0; i < n; ++i) off += std::abs(a[i] - b[i]) > tolerance;
  return 8 * off <= n;
}

std::vector<int> Copy(const TAccidentalProfile& p) { return std::vector<int>(p.values, p.values + p.count); }

// The sharp or natural whose strokes these are, rated: the better of the
// two with its code and box, or 0.
int RateStrokePair(const TPageState& page, int x, int y, int H, int left, const std::vector<int>& runs,
                   const TStroke& leftStroke, const TStroke& rightStroke, int& code, TRleRect& out, uint16_t* buffer) {
  const CRleImage& rle = page.rleImage;
  const CAccidentalScorer scorer(page);
  const int S = H / 4;
  const int tall = 5 * S / 4;
  const int n = 2 * H / 5;
  // The strokes of a sharp or natural stand centred on its head's row; a
  // head a step away sees them off its row.
  int top = y, bottom = y;
  for (const TStroke* stroke : {&leftStroke, &rightStroke}) {
    for (int c = stroke->first; c <= stroke->last; ++c) {
      int start = y, end = 0;
      if (rle.GetColumnRun(c, start, end) != kBlackRun) continue;
      top = std::min(top, start);
      bottom = std::max(bottom, end);
    }
  }
  if (std::abs(top + bottom - 2 * y) > S / 2) return 0;
  // A sharp's bars reach past its strokes, but not into a stem or barline
  // beside it; a natural ends at its strokes.
  const int reach = S / 4;
  int sharpLeft = leftStroke.first - reach;
  for (int c = leftStroke.first - 2; c >= sharpLeft; --c) {
    if (c >= left && (runs[static_cast<size_t>(c - left)] >= tall || ColumnRunLengthAt(rle, c, y) >= 13 * H / 16)) {
      sharpLeft = c + 1;
    }
  }
  int sharpRight = std::min(rightStroke.last + 1 + reach, x);
  for (int c = rightStroke.last + 2; c < sharpRight; ++c) {
    if (runs[static_cast<size_t>(c - left)] >= tall || ColumnRunLengthAt(rle, c, y) >= 13 * H / 16) sharpRight = c;
  }
  TRleRect sharpBox;
  sharpBox.Set(sharpLeft, y - n, sharpRight, y + n);
  TRleRect naturalBox;
  naturalBox.Set(leftStroke.first, y - n, rightStroke.last + 1, y + n);
  TRleRect sharpOut, naturalOut;
  const int sharp = scorer.ScoreSharp(sharpBox, sharpOut, y, (sharpBox.right - sharpBox.left) / 2, n, H, buffer);
  // Bars reaching out past both strokes make a sharp, never a natural. The
  // emptiest column of the search holds only the staff lines.
  const TAccidentalProfile band = TakeColumnProfile(rle, left, y - S, x, y + S, buffer);
  const int outside = band.min + S / 4;
  const bool barsOutside = band.At(leftStroke.first - 2 - left) > outside && band.At(rightStroke.last + 2 - left) > outside;
  // A natural's right stroke reaches a spacing below the row: a flat's
  // bowl ends above that.
  int rightFoot = 0;
  for (int c = rightStroke.first; c <= rightStroke.last; ++c) {
    int start = y, end = 0;
    if (rle.GetColumnRun(c, start, end) == kBlackRun) rightFoot = std::max(rightFoot, end);
  }
  const bool naturalShape = !barsOutside && rightFoot >= y + S;
  const int natural =
      !naturalShape ? 0 : scorer.ScoreNatural(naturalBox, naturalOut, y, (naturalBox.right - naturalBox.left) / 2, n, H, buffer);
  if (sharp <= 0 && natural <= 0) return 0;
  if (sharp >= natural) {
    code = kAccidentalSharp;
    out = sharpOut;
    return sharp;
  }
  code = kAccidentalNatural;
  out = naturalOut;
  return natural;
}

}  // namespace

int CHeadAccidentals::MeasureColumnRuns(int left, int right, int row, int* values, int& largest, int& smallest) const {
  return MeasureBridgedColumnRuns(left, right, row, values, largest, smallest, 0, 0);
}

int CHeadAccidentals::MeasureBridgedColumnRuns(int left, int right, int row, int* values, int& largest,
                                              int& smallest, int gap, int reach) const {
  largest = smallest = 0;
  const int count = std::max(right - left, 0);
  for (int i = 0; i < count; ++i) {
    const int x = left + i;
    int start = row, end = 0;
    int length = 0;
    if (m_page->rleImage.GetColumnRun(x, start, end) == kBlackRun) {
      length = end - start;
      if (gap > 0 && start > row - reach) {
        int s = start - gap, e = 0;
        if (s >= 0 && m_page->rleImage.GetColumnRun(x, s, e) == kBlackRun) length += e - s;
      }
      if (gap > 0 && end < row + reach) {
        int s = end - 1 + gap, e = 0;
        if (m_page->rleImage.GetColumnRun(x, s, e) == kBlackRun) length += e - s;
      }
    }
    values[i] = length;
    largest = i == 0 ? length : std::max(largest, length);
    smallest = i == 0 ? length : std::min(smallest, length);
  }
  return count;
}

int CHeadAccidentals::MeasureSlantedColumnRuns(POINT from, POINT to, int* values, int& largest, int& smallest) const {
  largest = smallest = 0;
  const int x0 = std::min(from.x, to.x);
  const int count = std::abs(to.x - from.x) + 1;
  std::vector<int32_t> ys(static_cast<size_t>(count));
  RasterizeLine(from.x, from.y, to.x, to.y, ys, x0);
  for (int i = 0; i < count; ++i) {
    int start = ys[static_cast<size_t>(i)], end = 0;
    const int length = m_page->rleImage.GetColumnRun(x0 + i, start, end) == kBlackRun ? end - start : 0;
    values[i] = length;
    largest = i == 0 ? length : std::max(largest, length);
    smallest = i == 0 ? length : std::min(smallest, length);
  }
  return count;
}

int CHeadAccidentals::TestDoubleSharp(int x, int y, int c, TRleRect& out, uint16_t* buffer) const {
  const CRleImage& rle = m_page->rleImage;
  if (c < 16) return 0;
  // 1., 2. The dark stretch holding the column a quarter stave left of the
  // head.
  const int boxLeft = x - c / 2 - 1;
  const int top = y - c / 8;
  const int bottom = y + c / 8 + 1;
  const TAccidentalProfile box = TakeColumnProfile(rle, boxLeft, top, x, bottom, buffer);
  const int probe = x - c / 4 - boxLeft;
  // Dark beyond the staff lines that cross every column of the box: the
  // x's waist is thinner than a sixteenth of the stave.
  const int dark = std::min(box.min + 1, c / 16);
  if (box.At(probe) <= dark) return 0;
  int first = probe, last = probe;
  while (first > 0 && box.At(first - 1) > dark) --first;
  while (last + 1 < box.count && box.At(last + 1) > dark) ++last;
  const int B = last - first + 1;
  if (B < c / 8 || B > c / 8 + c / 4) return 0;
  const int left = boxLeft + first;
  const int right = boxLeft + last + 1;
  // 3. Ink in the middle, varying columns, thin diagonals.
  const TAccidentalProfile cols = TakeColumnProfile(rle, left, top, right, bottom, buffer);
  if (cols.mean == cols.min || cols.mean == cols.max) return 0;
  const std::vector<int> columns = Copy(cols);
  const int height = bottom - top;
  const TAccidentalProfile middle =
      TakeColumnProfile(rle, left + B / 4, top + height / 3, right - B / 4, bottom - height / 3, buffer);
  if (middle.IsEmpty() || 2 * middle.max < bottom - top - 2 * (height / 3)) return 0;
  std::vector<int> down(static_cast<size_t>(B)), up(static_cast<size_t>(B));
  int largest = 0, smallest = 0;
  MeasureSlantedColumnRuns({left, top}, {right - 1, bottom - 1}, down.data(), largest, smallest);
  if (8 * largest > 3 * c) return 0;
  MeasureSlantedColumnRuns({left, bottom - 1}, {right - 1, top}, up.data(), largest, smallest);
  if (8 * largest > 3 * c) return 0;
  // 4. The x's symmetries and its four open arms.
  int score = 0;
  if (Symmetric(columns, 1, 3)) score += 2;
  const std::vector<int> rows = Copy(TakeRowProfile(rle, left, top, right, bottom, buffer));
  if (Symmetric(rows, 1, 3)) score += 2;
  std::vector<int> upReversed(up.rbegin(), up.rend());
  if (Agree(down, up, 5)) score += 2;
  const int midRow = (top + bottom) / 2;
  const int midColumn = (left + right) / 2;
  if (Agree(Copy(TakeColumnProfile(rle, left, top, right, midRow, buffer)),
            Copy(TakeColumnProfile(rle, left, midRow, right, bottom, buffer)), 3)) {
    score += 2;
  }
  if (Agree(Copy(TakeRowProfile(rle, left, top, midColumn, bottom, buffer)),
            Copy(TakeRowProfile(rle, midColumn, top, right, bottom, buffer)), 3)) {
    score += 2;
  }
  // A staff line may cross the middle row: the rows beside it are probed
  // too.
  auto shortWhiteInColumn = [&](int column) {
    for (int row : {midRow, midRow - c / 32 - 1, midRow + c / 32 + 1}) {
      int start = row, end = 0;
      if (rle.GetColumnRun(column, start, end) == kWhiteRun && 4 * (end - start) < 3 * height) return true;
    }
    return false;
  };
  auto shortWhiteInRow = [&](int row) {
    int start = midColumn, end = 0;
    return rle.GetRowRun(start, end, row) == kWhiteRun && 4 * (end - start) < 3 * B;
  };
  if (shortWhiteInColumn(left + B / 6)) score += 3;
  if (shortWhiteInColumn(right - 1 - B / 6)) score += 3;
  if (shortWhiteInRow(top + height / 6)) score += 3;
  if (shortWhiteInRow(bottom - 1 - height / 6)) score += 3;
  if (score < 18) return 0;
  out.Set(left, top, right, bottom);
  return score * 1000 / 22;
}

int CHeadAccidentals::TestFlat(int x, int y, const TStaffLines& lines, TRleRect& out, uint16_t* buffer,
                              int reach) const {
  const CRleImage& rle = m_page->rleImage;
  const int H = StaveHeightAt(lines);
  const int S = H / 4;
  if (S < 4) return 0;
  // Candidate stems from the head leftwards: columns whose run through the
  // row rises a spacing above it. The signs of a chord stand in columns, so
  // the search reaches past nearer signs and heads, but not past a barline.
  const int left = SignSearchLeft(rle, x, y, H, reach);
  int from = x - 1;
  while (from >= left) {
    TStroke stem;
    int column = from;
    for (; column >= left; --column) {
      int start = y, end = 0;
      const bool black = rle.GetColumnRun(column, start, end) == kBlackRun;
      const bool tall = black && start <= y - S && end > y + S / 4 && end - start < 13 * H / 16;
      if (tall && !stem.Found()) stem.last = column;
      if (tall) stem.first = column;
      if (!tall && stem.Found()) break;
    }
    if (!stem.Found()) return 0;
    from = stem.first - 1;
    if (stem.last - stem.first > S / 2) continue;
    // A flat's stem ends below its row by about its bowl's depth.
    int stemFoot = 0;
    for (int c = stem.first; c <= stem.last; ++c) {
      int start = y, end = 0;
      if (rle.GetColumnRun(c, start, end) == kBlackRun) stemFoot = std::max(stemFoot, end);
    }
    if (std::abs(stemFoot - (y + 7 * S / 10)) > S / 3) continue;
    // The bowl's right side, found in its lower half, clear of the lines.
    const int limit = std::min(x, stem.first + 5 * S / 4);
    int right = 0;
    for (int row : {y + S / 4, y + S / 8, y + 3 * S / 8}) {
      right = std::max(right, BowlEnd(rle, stem.last + 1, row, x, limit, S));
    }
    if (right - stem.first < S / 2) continue;
    if (!FlatBowlMeetsStem(rle, stem.first, stem.last, y, S, std::min(x, stem.first + 3 * S / 2))) continue;
    TRleRect box;
    box.Set(stem.first, y - S, right, y + S);
    if (const int score = CAccidentalScorer(*m_page).ScoreFlat(box, out, y, H, buffer); score > 0) return score;
  }
  return 0;
}

int CHeadAccidentals::TestSharpOrNatural(int x, int y, const TStaffLines& lines, int& code, TRleRect& out,
                                        uint16_t* buffer, int reach) const {
  code = kAccidentalNone;
  const int H = StaveHeightAt(lines);
  const int S = H / 4;
  if (S < 4) return 0;
  const int left = SignSearchLeft(m_page->rleImage, x, y, H, reach);
  const int count = x - left;
  if (count <= 0) return 0;
  std::vector<int> runs(static_cast<size_t>(count));
  int largest = 0, smallest = 0;
  MeasureBridgedColumnRuns(left, x, y, runs.data(), largest, smallest, 3, S / 2);
  // A stem or barline through the row is no stroke of a sign.
  for (int i = 0; i < count; ++i) {
    if (ColumnRunLengthAt(m_page->rleImage, left + i, y) >= 13 * H / 16) runs[static_cast<size_t>(i)] = 0;
  }
  // Pairs of strokes from the head leftwards, about half a spacing apart.
  const int tall = 5 * S / 4;
  int from = count - 1;
  while (from >= 0) {
    const TStroke rightStroke = NearestStrokeLeftOf(runs, left, from, 0, tall);
    if (!rightStroke.Found()) return 0;
    from = rightStroke.first - left - 2;
    if (rightStroke.last - rightStroke.first > S / 3 || from < 0) continue;
    const TStroke leftStroke = NearestStrokeLeftOf(runs, left, from, std::max(from - S, 0), tall);
    if (!leftStroke.Found() || leftStroke.last - leftStroke.first > S / 3) continue;
    if (const int score = RateStrokePair(*m_page, x, y, H, left, runs, leftStroke, rightStroke, code, out, buffer); score > 0) {
      return score;
    }
  }
  return 0;
}

