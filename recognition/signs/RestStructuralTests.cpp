// The quarter, eighth, sixteenth and thirty-second rest tests: each tidies
// the box its own way, measures the shape of the box, its slanting stroke
// and the filled heads at the ends of its hooks, and judges the features
// by its fuzzy score table.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "recognition/page/RleImage.h"
#include "recognition/signs/RestRecognizer.h"

namespace {

// Feature slots shared by the four tables.
enum { kRestHk, kRestWr, kRestCf, kRestRf };

int RestTruncate(double v) { return static_cast<int>(v); }

}  // namespace

bool CLocRestRecognizer::IsNearStaffLine(const TStaffLines& lines, int y) const {
  const double reach = 0.3 * m_stave.lineSpacing;
  for (int i = 0; i < std::clamp(lines.count, 0, kMaxStaffLines); ++i) {
    if (std::abs(y - lines.y[i]) < reach) return true;
  }
  return false;
}

// The share of columns that are not black from top to bottom: 2 full ones out of 20 give 0.9. A
// box without width gives 0.
double CLocRestRecognizer::FullColumnShare(const RECT& b) {
  const int h = b.bottom - b.top;
  const int w = b.right - b.left;
  if (w <= 0) return 0;
  int full = 0;
  for (int v : ColumnCounts(b)) full += v >= h ? 1 : 0;
  return 1.0 - static_cast<double>(full) / w;
}

// The share of rows that are not wholly black, where a full row near a staff line is forgiven
// because the line alone can fill it. Moves m_lines to the box's centre column.
double CLocRestRecognizer::FullRowShare(const RECT& b) {
  const int h = b.bottom - b.top;
  const int w = b.right - b.left;
  if (h <= 0) return 0;
  LinesAt((b.left + b.right) / 2);
  const std::vector<int> rows = RowCounts(b);
  int full = 0;
  for (int i = 0; i < h; ++i) {
    if (rows[static_cast<size_t>(i)] >= w && NearestLineDistance(b.top + i) >= 0.3 * m_stave.lineSpacing) ++full;
  }
  return 1.0 - static_cast<double>(full) / h;
}

void CLocRestRecognizer::CommonFeatures(const RECT& b, int k, double* features) {
  const double sp = m_stave.lineSpacing;
  const int h = b.bottom - b.top;
  const int w = b.right - b.left;
  // With a spacing of 20 and k = 3, a height of 60 gives 60 / 51, about 1.18.
  features[kRestHk] = h / (k * 0.85 * sp);
  double wr = (w / sp) / 1.12;
  // Too wide and too narrow both end below 1: a width of 24 at a spacing of 20 gives 1.07, turned
  // over to 0.93.
  if (wr > 1) wr = 1 / wr;
  features[kRestWr] = wr;
  features[kRestCf] = FullColumnShare(b);
  features[kRestRf] = FullRowShare(b);
}

bool CLocRestRecognizer::HasColumnJumps(const RECT& b) {
  const double sp = m_stave.lineSpacing;
  const double jump = sp > 19 ? 0.75 * sp : sp;
  const std::vector<int> columns = ColumnCounts(b);
  int rises = 0;
  bool canRise = true;
  for (size_t i = 0; i + 1 < columns.size(); ++i) {
    const int d = columns[i + 1] - columns[i];
    if (std::abs(d) > jump) return true;
    // A climb spread over several columns counts once; only a fall of more than 0.3 spacings makes
    // the next one count. At a spacing of 20, steps of +8 and +7 are one rise, while +8, -7, +8
    // are two and fail the box.
    if (d > 0.3 * sp && canRise) {
      ++rises;
      canRise = false;
    } else if (-d > 0.3 * sp) {
      canRise = true;
    }
  }
  return rises > 1;
}

void CLocRestRecognizer::MoveBottomOverSolidRows(RECT& b) {
  const int w = b.right - b.left;
  if (w <= 0) return;
  // Any solid row among the last three lifts the bottom, so it goes together with the thinner rows
  // below it. The loop stops at a height of three, which keeps these probes inside the box.
  auto solid = [&](int y) { return static_cast<double>(RowCounts(RECT{b.left, y, b.right, y + 1})[0]) / w > 0.85; };
  while (b.bottom - b.top > 3 && (solid(b.bottom - 1) || solid(b.bottom - 2) || solid(b.bottom - 3))) --b.bottom;
}

bool CLocRestRecognizer::WhollyOutsideStave(const RECT& b, bool below) {
  LinesAt((b.left + b.right) / 2);
  return below ? b.top >= BottomLine(m_lines) : b.bottom <= TopLine(m_lines);
}

// ---- quarter rest ----

void CLocRestRecognizer::ZigzagRows(const RECT& b, double* f) {
  // Fills slots 6 to 11, working upwards: the widest row of the lower part, the narrowest within a
  // spacing above it, and the widest above that. Distances are in units of two spacings, ink in
  // single ones.
  const double sp = m_stave.lineSpacing;
  const std::vector<int> rows = RowCounts(b);
  const int xc = (b.left + b.right) / 2;
  auto runAtCentre = [&](int y) {
    int start = 0, end = 0;
    return RowRun(xc, y, start, end) == kBlackRun ? end - start : 0;
  };
  auto count = [&](int y) { return rows[static_cast<size_t>(y - b.top)]; };
  int lower = -1;
  for (int y = b.bottom - 1; y >= b.top + RestTruncate(1.5 * sp); --y) {
    // A run of 1.3 spacings or more through the centre is too long for the sign and likely a staff
    // line. Of equal rows the lowest is kept.
    if (runAtCentre(y) >= 1.3 * sp) continue;
    if (lower < 0 || count(y) > count(lower)) lower = y;
  }
  if (lower < 0) {
    // m_quarter outlives the call, so old values must go. Zeros in slots 8 and 9 still lie inside
    // their bands and earn a part; the other four earn nothing.
    for (int i = 6; i < 12; ++i) f[i] = 0;
    return;
  }
  f[6] = (b.bottom - lower) / (2 * sp);
  f[7] = count(lower) / sp;
  int waist = lower;
  for (int y = lower - 1; y >= std::max(b.top, lower - RestTruncate(sp)); --y) {
    if (count(y) < count(waist)) waist = y;
  }
  f[8] = (lower - waist) / (2 * sp);
  f[9] = count(waist) / sp;
  int upper = -1;
  for (int y = b.top + RestTruncate(0.3 * sp); y < waist; ++y) {
    int start = 0, end = 0;
    const int colour = RowRun(b.left, y, start, end);
    int first = colour == kBlackRun ? end - b.left : 0;
    if (colour != kBlackRun) {
      int s2 = 0, e2 = 0;
      if (end < b.right && RowRun(end, y, s2, e2) == kBlackRun) first = e2 - s2;
    }
    if (first >= 1.3 * sp) continue;
    if (upper < 0 || count(y) > count(upper)) upper = y;
  }
  f[10] = upper < 0 ? 0 : (waist - upper) / (2 * sp);
  f[11] = upper < 0 ? 0 : count(upper) / sp;
}

void CLocRestRecognizer::ColumnPeak(const RECT& b, double* f) {
  const double sp = m_stave.lineSpacing;
  const std::vector<int> columns = ColumnCounts(b);
  int peak = 0;
  for (size_t i = 0; i < columns.size(); ++i) {
    // Of equal columns the rightmost wins; its distance from the left edge goes into slot 4 and
    // its ink into slot 5.
    if (columns[i] >= columns[static_cast<size_t>(peak)]) peak = static_cast<int>(i);
  }
  f[4] = columns.empty() ? 0 : peak / sp;
  f[5] = columns.empty() ? 0 : columns[static_cast<size_t>(peak)] / (2 * sp);
}

// Follows the black run down from the box's centre column and returns, in spacings, the longest
// stretch across the middle row in which the run keeps moving without a leap. A row where both
// ends leap, or where neither moves, ends the stretch.
double CLocRestRecognizer::StrokeShift(const RECT& b) const {
  const double sp = m_stave.lineSpacing;
  const double shift = std::max(1.0, 0.05 * sp);
  const int middle = (b.top + b.bottom) / 2;
  int x = (b.left + b.right) / 2;
  int prevStart = -1, prevEnd = -1;
  int stretchStart = b.top;
  int best = 0;
  for (int y = b.top; y < b.bottom; ++y) {
    int start = 0, end = 0;
    // Where the followed column is white the run at the left edge is tried instead; a row with
    // neither starts a new stretch.
    if (RowRun(x, y, start, end) != kBlackRun && RowRun(b.left, y, start, end) != kBlackRun) {
      prevStart = -1;
      stretchStart = y + 1;
      continue;
    }
    if (prevStart >= 0) {
      const bool jumped = std::abs(start - prevStart) > shift && std::abs(end - prevEnd) > shift;
      const bool moved = start != prevStart || end != prevEnd;
      if (jumped || !moved) {
        if (stretchStart <= middle && y > middle) best = std::max(best, y - stretchStart);
        stretchStart = y;
      }
    }
    prevStart = start;
    prevEnd = end;
    x = (start + end) / 2;
  }
  // A stretch that reaches the bottom has no row to end it, so it is counted here.
  if (stretchStart <= middle) best = std::max(best, b.bottom - stretchStart);
  return best / sp;
}

bool CLocRestRecognizer::MeasureQuarter(const RECT& b, double& score) {
  // A smooth slant longer than one spacing is refused before any feature is taken, and score is
  // left unwritten. An accepted shift fills slot 12, whose band has no limits, so it adds between
  // 0.2 and 1 to the sum.
  const double shift = StrokeShift(b);
  if (shift > 1) return false;
  CommonFeatures(b, 3, m_quarter);
  ColumnPeak(b, m_quarter);
  ZigzagRows(b, m_quarter);
  m_quarter[12] = shift;
  score = RestShapeScore(kQuarterBands, m_quarter);
  return true;
}

bool CLocRestRecognizer::QuarterTest(RECT& box, int& aux) {
  const double sp = m_stave.lineSpacing;
  const RECT received = box;
  RECT b = box;
  auto crossing = [&](int y) {
    int start = 0, end = 0;
    return RowRun(b.left, y, start, end) == kBlackRun && start <= b.left && end >= b.right;
  };
  while (b.top < b.bottom - 1 && (crossing(b.top) || crossing(b.top + 1) || crossing(b.top + 2))) ++b.top;
  if (HasColumnJumps(b)) return false;
  const int h = b.bottom - b.top;
  const int w = b.right - b.left;
  if (h <= 0 || w <= 0) return false;
  {
    const std::vector<int> rows = RowCounts(b);
    double empty = 0;
    // Empty rows may make up at most 5% of the height: of 60 rows, two pass and four fail.
    for (int i = h - 1; i >= 0; --i) {
      if (rows[static_cast<size_t>(i)] == 0) empty += 1.0 / h;
      if (empty > 0.05) return false;
    }
    while (b.bottom - b.top > 1 && 2 * RowCounts(RECT{b.left, b.bottom - 1, b.right, b.bottom})[0] >= w) {
      --b.bottom;
    }
  }
  {
    // Climbs from run to run, each row starting at the middle of the run below, and widens the box
    // to hold them. A run of two spacings or more, such as a staff line, does not widen it, though
    // the climb goes on from its middle.
    int mid = (b.left + b.right) / 2;
    for (int y = b.bottom - 1; y >= b.top; --y) {
      int start = 0, end = 0;
      if (RowRun(mid, y, start, end) != kBlackRun) continue;
      if (end - start < 2 * sp) {
        b.left = std::min(b.left, start);
        b.right = std::max(b.right, end);
      }
      mid = (start + end) / 2;
    }
  }
  double score = 0;
  if (!MeasureQuarter(b, score)) return false;
  // A middling score, from 0.7 up to 0.835, gets a second try with the box as it was received,
  // before any trimming or widening.
  if (score <= kQuarterAccept) {
    if (score < kQuarterRetry) return false;
    b = received;
    if (!MeasureQuarter(b, score) || score < kQuarterAccept) return false;
  }
  // Off the stave no stave line fills the rows between separate pieces, so a single empty row
  // refuses the box, except within a tenth of a spacing of either end.
  if (WhollyOutsideStave(b, true) || WhollyOutsideStave(b, false)) {
    const int cut = RestTruncate(0.1 * sp);
    const RECT inner{b.left, b.top + cut, b.right, b.bottom - cut};
    if (inner.bottom > inner.top) {
      for (int v : RowCounts(inner)) {
        if (v == 0) return false;
      }
    }
  }
  aux = RestTruncate(score * 100);
  box = b;
  return true;
}

// ---- the stroke and the heads ----

CLocRestRecognizer::TStroke CLocRestRecognizer::FindStroke(const RECT& b) const {
  const double sp = m_stave.lineSpacing;
  // Serves both as the number of bottom rows tried as a start and as the pixels a run may grow by
  // from one row to the next. A line weight of 40 gives 10.
  const int g = std::max(5, m_stave.lineWeight / 5 + 2);
  const TStaffLines lines = LinesAtColumn((b.left + b.right) / 2);
  TStroke stroke;
  for (int i = 1; i <= g && b.bottom - i > b.top; ++i) {
    const int startRow = b.bottom - i;
    int x = b.left;
    int start = 0, end = 0;
    bool found = false;
    while (x < b.right) {
      const int colour = RowRun(x, startRow, start, end);
      if (end <= x) break;
      if (colour == kBlackRun) {
        found = true;
        break;
      }
      x = end;
    }
    if (!found) continue;
    const int firstStart = std::max(start, b.left);
    int prev = end - start;
    long sum = prev;
    int rows = 1;
    int mid = (start + end) / 2;
    int y = startRow - 1;
    // The stroke of a rest on the stave crosses a staff line on its way up:
    // a run out of the box near a line, no thicker than a line, is neither
    // stroke nor head, and the stroke goes on above it.
    const int lineRows = std::max(2, RestTruncate(0.3 * sp));
    int crossed = 0;
    for (; y >= b.top; --y) {
      int s = 0, e = 0;
      // The count stands last in the condition, so only line rows raise it. At a spacing of 25
      // seven in a row are passed over without entering the mean; an eighth ends the walk at the
      // check below.
      if (RowRun(mid, y, s, e) == kBlackRun && (s <= b.left || e >= b.right) && IsNearStaffLine(lines, y) &&
          ++crossed <= lineRows) {
        continue;
      }
      if (crossed > lineRows) break;
      crossed = 0;
      if (RowRun(mid, y, s, e) != kBlackRun) {
        // The stroke is expected to lean to the right on its way up: where it has left the column,
        // only the columns to the right are searched for it.
        int x2 = mid;
        bool right = false;
        while (x2 < b.right) {
          if (RowRun(x2, y, s, e) == kBlackRun) {
            right = true;
            break;
          }
          if (e <= x2) break;
          x2 = e;
        }
        if (!right) break;
      }
      const int len = e - s;
      const double mean = static_cast<double>(sum) / rows;
      // A sudden widening is where the stroke meets a head or hook. A run of 6 followed by 10
      // stops, since 10 is over 1.6 times 6. After five rows a last run of twice the mean stops it
      // too, as does a run well past the box's right edge.
      if (len > prev + g || (prev > 1 && len >= 2 * prev) || (prev > 4 && len >= 1.6 * prev) ||
          (rows > 5 && prev >= 2 * mean) || e >= b.right + g) {
        break;
      }
      sum += len;
      ++rows;
      prev = len;
      mid = (s + e) / 2;
    }
    // One less than the number of rows: with the bottom at 100 and the walk stopped at row 69, 30
    // rows count as 29, which is 1.45 spacings of 20. The loop below measures the same way.
    double length = (b.bottom - b.top - (y - b.top + 1) - 1) / sp;
    int top = y + 1;
    // A stroke already 1.5 spacings long is carried on up through black at its last middle column,
    // whatever the width of the runs there.
    while (length >= 1.5 && top > b.top) {
      int s = 0, e = 0;
      if (RowRun(mid, top - 1, s, e) != kBlackRun) break;
      --top;
      length = (b.bottom - top - 1) / sp;
    }
    const double meanLength = static_cast<double>(sum) / rows;
    const double width = meanLength / sp;
    if (length > 0.4 && width < 0.5) {
      stroke.found = true;
      stroke.length = length;
      stroke.width = width;
      // The box's width is the mean run rounded up, not the reach of the slant; the tests compare
      // this thickness with the width of the heads.
      stroke.box = RECT{firstStart, top, firstStart + static_cast<int>(std::ceil(meanLength)), b.bottom};
      return stroke;
    }
  }
  return stroke;
}

// Looks for a filled blob at the left of the box, starting within the given band of rows and
// following it down, past the band if need be. A head of height 0 means that none was found, and
// the callers test for that.
CLocRestRecognizer::THead CLocRestRecognizer::FindHead(const RECT& b, int bandTop, int bandBottom) {
  const double sp = m_stave.lineSpacing;
  THead head;
  bandTop = std::max(bandTop, b.top);
  bandBottom = std::min(bandBottom, b.bottom);
  if (bandBottom <= bandTop) return head;
  RECT band{b.left, bandTop, b.right, bandBottom};
  const int half = (b.left + b.right) / 2;
  // Only the left half of the box, at least one column of it, decides how far the band's rows
  // reach.
  GrowVertically(band, b.left, std::max(b.left + 1, half));
  // The band lies below the head found above it: grown up into that head,
  // it would find it again.
  band.top = std::max(band.top, bandTop);
  band.bottom = std::min(band.bottom, b.bottom);
  // A staff line crossing the band (thick on a thickened print) is no part
  // of a head: its rows count for no column, and no head starts on them.
  // On a turned print the line's rows run out of the box on one side only.
  const TStaffLines lines = LinesAtColumn((b.left + b.right) / 2);
  auto crossesBox = [&](int y) {
    int start = 0, end = 0;
    if (RowRun(b.left, y, start, end) == kBlackRun && start <= b.left && end >= b.right) return true;
    if (!IsNearStaffLine(lines, y)) return false;
    if (RowRun(b.left, y, start, end) == kBlackRun && start < b.left) return true;
    return RowRun(b.right - 1, y, start, end) == kBlackRun && end > b.right;
  };
  std::vector<int> columns(static_cast<size_t>(std::max(0, b.right - b.left)), 0);
  int bandHeight = 0;
  for (int y = band.top; y < band.bottom; ++y) {
    if (crossesBox(y)) continue;
    // Line rows are missing from the column counts and from the height they are held against, so a
    // line neither makes nor spoils a column. Of 14 counted rows a column needs 7.
    ++bandHeight;
    // The row's ink from its runs: one look-up a run, not a column look-up
    // a pixel.
    for (int x = b.left; x < b.right;) {
      int start = 0, end = 0;
      const int colour = RowRun(x, y, start, end);
      if (end <= x) break;
      if (colour == kBlackRun) {
        for (int c = std::max(start, b.left); c < std::min(end, b.right); ++c) ++columns[static_cast<size_t>(c - b.left)];
      }
      x = end;
    }
  }
  if (bandHeight <= 0) return head;
  int left = -1;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (2 * columns[i] >= bandHeight) {
      left = b.left + static_cast<int>(i);
      break;
    }
  }
  if (left < 0) return head;
  // Down from the first black row of the left column while the run through
  // it stays black. The blob's outline moves by a pixel or two a row: where
  // the run leaps on to the right, the hook has joined the blob (at once on
  // a thickened print), and the blob keeps the edge it had; a run reaching
  // out to the left is a staff line and ends the blob.
  int row = band.top;
  while (row < band.bottom && (!IsBlack(left, row) || crossesBox(row))) ++row;
  if (row >= band.bottom) return head;
  int s0 = 0, e0 = 0;
  RowRun(left, row, s0, e0);
  int top = row, bottom = row + 1;
  int minLeft = std::max(s0, b.left), right = std::min(e0, b.right);
  int prevStart = s0, prevEnd = e0;
  for (int y = row + 1; y < b.bottom; ++y) {
    int s = 0, e = 0;
    if (RowRun(left, y, s, e) != kBlackRun || s < prevStart - 2) break;
    // After a run from 10 to 20, one from 10 to 34 is cut back to 20, so the hook does not widen
    // the head. The max keeps at least one pixel.
    if (e - s > prevEnd - prevStart + 2) e = std::max(s + 1, std::min(e, prevEnd));
    prevStart = s;
    prevEnd = e;
    bottom = y + 1;
    minLeft = std::min(minLeft, std::max(s, b.left));
    right = std::max(right, std::min(e, b.right));
  }
  // A round blob's lower rows draw in from the left column before the blob
  // ends: they still belong to it while each starts within the row above
  // and, the hook beside it cut off there, is no longer than it.
  for (int y = bottom; y < b.bottom && !crossesBox(y); ++y) {
    int s = 0, e = 0;
    int x = prevStart;
    bool inside = false;
    while (x < prevEnd) {
      const int colour = RowRun(x, y, s, e);
      if (e <= x) break;
      if (colour == kBlackRun) {
        // Cut at the end of the row above, each row lies within the last one, so only the bottom
        // moves and the blob's sides stand.
        e = std::min(e, prevEnd);
        inside = s >= prevStart && s < prevEnd;
        break;
      }
      x = e;
    }
    if (!inside) break;
    prevStart = s;
    prevEnd = e;
    bottom = y + 1;
  }
  // A blob beyond the height limit is no head. Refusing an empty width here also keeps the fill
  // below from dividing by zero.
  if (right - minLeft > m_heightLimit || bottom - top > m_heightLimit || right <= minLeft) return head;
  // A blob flatter than 0.47 spacings is continued upwards through short runs at its middle
  // column. The box's top bounds this, not the band's.
  while (bottom - top < 0.47 * sp && top > b.top) {
    int s = 0, e = 0;
    if (RowRun((minLeft + right) / 2, top - 1, s, e) != kBlackRun || e - s > sp) break;
    --top;
  }
  head.box = RECT{minLeft, top, right, bottom};
  head.height = (bottom - top) / sp;
  head.width = (right - minLeft) / sp;
  long ink = 0;
  for (int v : RowCounts(head.box)) ink += v;
  head.fill = static_cast<double>(ink) / (static_cast<double>(bottom - top) * (right - minLeft));
  return head;
}

void CLocRestRecognizer::FindEighthHead(const RECT& b) {
  m_heads[0] = FindHead(b, b.top, b.top + RestTruncate(0.7 * m_stave.lineSpacing));
  m_upperHead = m_heads[0].box;
}

void CLocRestRecognizer::FindSixteenthHeads(const RECT& b) {
  const int band = RestTruncate(0.7 * m_stave.lineSpacing);
  m_heads[0] = FindHead(b, b.top, b.top + band);
  // A second look reaches half a band lower: at a spacing of 25, 25 rows instead of 17.
  if (m_heads[0].height == 0) m_heads[0] = FindHead(b, b.top, b.top + band + band / 2);
  m_upperHead = m_heads[0].box;
  // The lower head is sought only below the upper one, or below the first band when there is none,
  // so the same blob is not found twice.
  const int from = m_heads[0].height > 0 ? m_heads[0].box.bottom : b.top + band;
  m_heads[2] = FindHead(b, from, from + RestTruncate(1.0 * m_stave.lineSpacing));
  m_lowerHead = m_heads[2].box;
}

void CLocRestRecognizer::FindThirtySecondHeads(const RECT& b) {
  FindSixteenthHeads(b);
  // The pair found for a sixteenth serves as upper and middle head. The second must be moved to
  // slot 1 before slot 2 takes the third head.
  m_heads[1] = m_heads[2];
  m_middleHead = m_lowerHead;
  const int from = m_heads[1].height > 0 ? m_heads[1].box.bottom : m_upperHead.bottom + m_stave.lineSpacing;
  m_heads[2] = FindHead(b, from, from + RestTruncate(1.0 * m_stave.lineSpacing));
  m_lowerHead = m_heads[2].box;
}

// ---- eighth, sixteenth and thirty-second rests ----

bool CLocRestRecognizer::EighthTest(RECT& box, int& aux) {
  const double sp = m_stave.lineSpacing;
  RECT b = box;
  MoveBottomOverSolidRows(b);
  {
    const std::vector<int> rows = RowCounts(b);
    int inked = 0;
    int lastEmpty = -1;
    // Climbs until four inked rows follow one another. The highest empty row met before that
    // becomes the new bottom, so specks of up to three rows hanging below a gap are cut off.
    for (int y = b.bottom - 1; y >= b.top; --y) {
      if (rows[static_cast<size_t>(y - b.top)] == 0) {
        lastEmpty = y;
        inked = 0;
      } else if (++inked >= 4) {
        break;
      }
    }
    if (lastEmpty >= 0) b.bottom = lastEmpty;
  }
  {
    const int h = b.bottom - b.top;
    const std::vector<int> rows = RowCounts(b);
    int top = b.top;
    for (int i = 0; i < RestTruncate(0.2 * (h - 1)); ++i) {
      // Within the top fifth the last thin row becomes the new top. b.top itself must stay put
      // during the loop, since the rows are counted from it.
      if (rows[static_cast<size_t>(i)] < 0.2 * sp) top = b.top + i;
    }
    b.top = top;
  }
  const int h = b.bottom - b.top;
  const int w = b.right - b.left;
  if (h <= 0 || w <= 0) return false;
  {
    const RECT wide{b.left, b.top, b.right + RestTruncate(0.2 * w), b.bottom};
    int empty = 0;
    for (int v : RowCounts(wide)) empty += v == 0 ? 1 : 0;
    // Counted on a box a fifth wider to the right. Of 45 rows four empty ones refuse it; below ten
    // rows the limit is 0 and the box is refused in any case.
    if (empty >= static_cast<int>(std::floor(0.1 * h))) return false;
  }
  if (HasColumnJumps(b)) return false;
  FindEighthHead(b);
  m_stroke = FindStroke(b);
  m_strokeBox = m_stroke.box;
  const THead& head = m_heads[0];
  if (!m_stroke.found || head.height == 0) return false;
  // The stroke must hang together with the head: it starts no more than half a spacing below it,
  // is thinner than the head is wide, and is longer than the head is high.
  if (m_strokeBox.top > head.box.bottom + 0.5 * sp) return false;
  if (m_strokeBox.right - m_strokeBox.left >= head.box.right - head.box.left) return false;
  if (head.box.bottom - head.box.top >= m_strokeBox.bottom - m_strokeBox.top) return false;
  if (WhollyOutsideStave(b, true)) {
    const std::vector<int> rows = RowCounts(RECT{b.left, b.top, b.right, b.top + 2});
    for (int v : rows) {
      // Below the stave a nearly full row at the very top points to a line across the box.
      if (static_cast<double>(v) / w > 0.9) return false;
    }
  }
  if (head.box.right + 2 < m_strokeBox.left) return false;
  CommonFeatures(b, 2, m_eighth);
  m_eighth[4] = head.height;
  m_eighth[5] = head.width;
  m_eighth[6] = head.fill;
  m_eighth[7] = m_stroke.length;
  m_eighth[8] = m_stroke.width;
  const double score = RestShapeScore(kEighthBands, m_eighth);
  if (score < kEighthAccept) return false;
  aux = RestTruncate(score * 100);
  box = b;
  return true;
}

bool CLocRestRecognizer::SixteenthTest(RECT& box, int& aux) {
  const double sp = m_stave.lineSpacing;
  RECT b = box;
  MoveBottomOverSolidRows(b);
  if (b.bottom <= b.top || b.right <= b.left) return false;
  m_stroke = FindStroke(b);
  m_strokeBox = m_stroke.box;
  CommonFeatures(b, 3, m_sixteenth);
  FindSixteenthHeads(b);
  const THead& upper = m_heads[0];
  const THead& lower = m_heads[2];
  if (!m_stroke.found || upper.height == 0 || lower.height == 0) return false;
  const int upperWidth = upper.box.right - upper.box.left;
  const int lowerWidth = lower.box.right - lower.box.left;
  // The heads' widths may differ by less than half of the larger one: 12 and 8 pass, 12 and 6 do
  // not.
  if (2 * std::abs(upperWidth - lowerWidth) >= std::max(upperWidth, lowerWidth)) return false;
  // The sign leans to the right, so the upper head may not start left of the lower one. The stroke
  // then has to begin within half a spacing of the lower head's bottom.
  if (upper.box.left < lower.box.left) return false;
  if (std::abs(m_strokeBox.top - lower.box.bottom) >= 0.5 * sp) return false;
  if (m_strokeBox.right - m_strokeBox.left >= lowerWidth) return false;
  if (m_strokeBox.bottom - m_strokeBox.top < lower.box.bottom - lower.box.top) return false;
  // In the order of the score table from slot 4 on; CommonFeatures has filled the first four.
  const double values[] = {upper.height, upper.width, upper.fill, lower.height, lower.width, lower.fill,
                           m_stroke.length, m_stroke.width};
  std::copy(std::begin(values), std::end(values), m_sixteenth + 4);
  const double score = RestShapeScore(kSixteenthBands, m_sixteenth);
  if (score < kSixteenthAccept) return false;
  aux = RestTruncate(score * 100);
  box = b;
  return true;
}

bool CLocRestRecognizer::ThirtySecondTest(RECT& box, int& aux) {
  const double sp = m_stave.lineSpacing;
  RECT b = box;
  MoveBottomOverSolidRows(b);
  if (b.bottom <= b.top || b.right <= b.left) return false;
  m_stroke = FindStroke(b);
  m_strokeBox = m_stroke.box;
  CommonFeatures(b, 4, m_thirtySecond);
  FindThirtySecondHeads(b);
  // A missing head is not refused here, but its three zeros lie outside their bands. That leaves
  // at most 12 of 15 features, a score of 0.8 against the 0.88 needed, so all three heads must be
  // found after all.
  if (!m_stroke.found) return false;
  if (m_heads[2].height > 0 && std::abs(m_strokeBox.top - m_lowerHead.bottom) > 0.3 * sp) return false;
  for (int i = 0; i < 3; ++i) {
    m_thirtySecond[4 + 3 * i] = m_heads[i].height;
    m_thirtySecond[5 + 3 * i] = m_heads[i].width;
    m_thirtySecond[6 + 3 * i] = m_heads[i].fill;
  }
  m_thirtySecond[13] = m_stroke.length;
  m_thirtySecond[14] = m_stroke.width;
  const double score = RestShapeScore(kThirtySecondBands, m_thirtySecond);
  if (score < kThirtySecondAccept) return false;
  aux = RestTruncate(score * 100);
  box = b;
  return true;
}
