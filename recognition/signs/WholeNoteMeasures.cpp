// The measures of one fitted whole-note rectangle: the staff or ledger line
// through it, its hole, the strokes crossing it, its step code, its moments
// and its ledger lines.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "recognition/page/RleImage.h"
#include "recognition/signs/ShapeMoments.h"
#include "recognition/signs/WholeNoteRecognizer.h"
#include "recognition/stems/LedgerLineFinder.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/StaveParams.h"

// The measures depend on their order: FindCrossingLine sets m_onLine and m_lineRow, which the
// hole, step and crossing measures read, and the step code then tells CheckLedgerLines how many
// lines to expect. LoadStave must have succeeded before, since all sizes are compared in line
// spacings.
int16_t WholeNoteRecognizer::TestNote(const RECT& rect, CStaveParams* params) {
  const double sp = m_stave.lineSpacing;
  FindCrossingLine(rect);
  // An inner row without ink refuses the box at once; the first and last rows are exempt. The walk
  // hops from run to run, and an empty run ends it so that it cannot loop for ever.
  for (int y = rect.top + 1; y < rect.bottom - 1; ++y) {
    bool ink = false;
    for (int x = rect.left; x < rect.right && !ink;) {
      int start = 0, end = 0;
      const int colour = RowRun(x, y, start, end);
      if (end <= x) break;
      ink = colour == kBlackRun;
      x = end;
    }
    if (!ink) return 0;
  }
  // Reset first, because the on-line branch of MeasureHole keeps the larger of the old and new
  // width and would otherwise carry over the previous box's value.
  m_holeWidth = m_holeHeight = -1;
  MeasureHole(rect);
  m_currentCode = GetStepCode(rect);
  // A step code already in the found list is refused, so overlapping slices and probes do not
  // enter the same step twice.
  if (HasCode(m_currentCode)) return 0;
  m_width = static_cast<int16_t>(rect.right - rect.left);
  m_height = static_cast<int16_t>(rect.bottom - rect.top);
  m_result = 0;
  m_crossingCount = CountCrossings(rect);
  m_eccentricity = m_spread = 0;
  if (m_currentCode >= 117 && m_currentCode < 146 && m_crossingCount < 3) {
    const double w = m_width / sp;
    const double h = m_height / sp;
    const double hole = m_holeHeight / sp;
    const double gap = m_holeWidth / sp;
    // With a spacing of 20, an off-line head must be 27 to 50 wide and 10 to 30 high, with a hole
    // 5 to 18 wide and 10 to 20 high. A hole width of -1 or a hole height of 0, set by MeasureHole
    // as a refusal, fails here.
    bool pass = hole > 0.49 && hole < 1.01 && m_riseRatio < 0.4 && gap > 0.24 && gap < 0.91 &&
                w > (m_onLine ? 1.29 : 1.32) && w < 2.51 && h > 0.49 && h < 1.51;
    if (!m_onLine && m_meanHoleWidth <= 3) pass = false;
    if (pass) {
      // The moments are computed only for boxes that passed the size limits.
      CShapeMoments moments(m_rle);
      moments.Compute(rect.left, rect.top, rect.right, rect.bottom);
      m_spread = moments.Invariant1();
      m_eccentricity = moments.Invariant2Root();
      if (!m_onLine) {
        pass = m_spread > 0.31 && m_spread < 0.422 && m_eccentricity > 0.02 && m_eccentricity < 0.236;
      } else {
        // A second note gets more room than the first: an eccentricity of 0.22 passes only when
        // the candidate already holds a found note.
        pass = m_spread > 0.24 && m_spread < 0.37 &&
               ((m_eccentricity > 0.06 && m_eccentricity < 0.205) ||
                (m_eccentricity > 0.2 && m_eccentricity < 0.23 && m_foundCount > 0));
      }
    }
    if (pass) m_result = CheckLedgerLines(rect, params);
  }
  // UpdateMeans returns at once when m_result is 0, so refused boxes leave the means alone.
  UpdateMeans(rect);
  return m_result;
}

// Searches outwards from the middle row, at most a quarter of the height each way, for a row whose
// black run covers the whole width. When the line is rejected at the end m_lineRow keeps its
// value, so read it only if m_onLine is set.
bool WholeNoteRecognizer::FindCrossingLine(const RECT& rect) {
  const int x1 = rect.left, y1 = rect.top, x2 = rect.right, y2 = rect.bottom;
  const int yc = (y1 + y2) / 2;
  m_lineRow = 0;
  bool flag = false;
  auto spans = [&](int row) {
    int start = 0, end = 0;
    return RowRun(x1, row, start, end) == kBlackRun && start <= x1 && end >= x2;
  };
  for (int k = 0; k < (y2 - y1) / 4 && !flag; ++k) {
    for (int dir : {-1, 1}) {
      const int row = yc + dir * k;
      if (!spans(row)) continue;
      flag = true;
      int t = 1;
      while (spans(row + dir * t)) ++t;
      // Moves from the first spanning row to the middle of the rows followed in that direction. If
      // rows 112 to 114 span below a middle row of 110, t ends at 3 and the line row is 113.
      m_lineRow = row + dir * (t / 2);
      break;
    }
  }
  // A line nearer to the box's edge than to its middle does not count as running through the head.
  // Row 0 means that none was found.
  if (flag && (m_lineRow == 0 || std::min(m_lineRow - y1, y2 - m_lineRow) < std::abs(m_lineRow - yc))) flag = false;
  m_onLine = flag ? 1 : 0;
  return flag;
}

// Without a line the hole is measured as one piece. With a line it is split in two, and the parts
// above and below the line are measured separately and added up.
void WholeNoteRecognizer::MeasureHole(const RECT& rect) {
  const int x1 = rect.left, y1 = rect.top, x2 = rect.right, y2 = rect.bottom;
  const int xc = (x1 + x2) / 2;
  const int w = x2 - x1;
  m_riseRatio = 0;
  if (!m_onLine) {
    int gapStart = 0, gapEnd = 0, top = 0, bottom = 0;
    m_holeWidth = MeasureHoleWidth(x1, y1, x2, y2, gapStart, gapEnd);
    m_holeHeight = MeasureHoleHeight(x1, y1, x2, y2, top, bottom, m_riseRatio);
    for (int row : {y1 + 1, y2 - 1}) {
      int start = 0, end = 0;
      // White enclosed by ink on the outermost rows means that the rim is not closed there. For a
      // box 30 wide, a gap of more than 12 columns sets the width to -1, which TestNote refuses.
      if (RowRun(xc, row, start, end) == kWhiteRun && start > x1 && end < x2 && end - start > 0.4 * w) {
        m_holeWidth = -1;
        return;
      }
    }
    return;
  }
  const double sp = m_stave.lineSpacing;
  const int Y = m_lineRow;
  const int m = std::max(m_stave.lineWeight / 5 + 2, 9);
  m_holeHeight = 0;
  int left = x1, right = x2;
  bool upperDone = false, lowerDone = false;
  int upperEnd = 0, lowerStart = 0;
  double upperRatio = 0, lowerRatio = 0;
  bool visited = false;
  int nextRight = xc, nextLeft = xc - 1;
  // Columns are tried alternately to the right and left of the centre until both parts of the hole
  // are found, so the most central usable column wins.
  while (!(upperDone && lowerDone) && (nextRight < right || nextLeft >= left)) {
    for (int side = 0; side < 2 && !(upperDone && lowerDone); ++side) {
      int col = 0;
      int start = 0, end = 0;
      bool black = false;
      if (side == 0) {
        if (nextRight >= right) continue;
        col = nextRight++;
        if (ColumnRun(col, Y, start, end) == kBlackRun) {
          // The line may lie slightly off m_lineRow in this column, so the runs directly below and
          // then directly above the white are tried too.
          black = true;
        } else if (ColumnRun(col, end, start, end) == kBlackRun) {
          black = true;
        } else {
          int s2 = 0, e2 = 0;
          ColumnRun(col, Y, s2, e2);
          black = s2 > 0 && ColumnRun(col, s2 - 1, start, end) == kBlackRun;
        }
      } else {
        if (nextLeft < left) continue;
        col = nextLeft--;
        black = ColumnRun(col, Y, start, end) == kBlackRun;
      }
      // A run thicker than m or reaching the top or bottom of the box is the head's own ink or a
      // stroke, not the line alone.
      if (!black || end - start > m || start <= y1 || end >= y2) continue;
      visited = true;
      const int lineTop = start, lineBottom = end;
      if (!upperDone) {
        int B = 0, e = 0;
        if (ColumnRun(col, lineTop - 1, B, e) == kWhiteRun && B >= y1) {
          upperDone = true;
          upperEnd = lineTop;
          int gs = 0, ge = 0, top = 0, bottom = 0;
          m_holeWidth = std::max<int16_t>(m_holeWidth, MeasureHoleWidth(left, B, right, lineTop, gs, ge));
          const int G = MeasureHoleHeight(left, B, right, lineTop, top, bottom, upperRatio);
          if (G < 0.3 * sp) upperRatio = 0;
          // A part that is empty or higher than 0.8 of a spacing cannot be half a hole; a height
          // of 0 makes TestNote refuse the box.
          if (G / sp > 0.8 || G == 0) {
            m_holeHeight = 0;
            return;
          }
          m_holeHeight = static_cast<int16_t>(m_holeHeight + G);
          // Narrows the window so that col becomes its centre, because the measuring methods work
          // from the centre column. In a box from 100 to 140, column 110 gives 100 to 120 and
          // column 125 gives 110 to 140.
          if (col - x1 < x2 - col) {
            left = x1, right = 2 * col - x1;
          } else {
            left = 2 * col - x2, right = x2;
          }
        }
      }
      if (!lowerDone) {
        int s = 0, D = 0;
        if (ColumnRun(col, lineBottom, s, D) == kWhiteRun && D <= y2) {
          lowerDone = true;
          lowerStart = lineBottom;
          int gs = 0, ge = 0, top = 0, bottom = 0;
          m_holeWidth = std::max<int16_t>(m_holeWidth, MeasureHoleWidth(left, lineBottom, right, D, gs, ge));
          const int G = MeasureHoleHeight(left, lineBottom, right, D, top, bottom, lowerRatio);
          if (G < 0.3 * sp) lowerRatio = 0;
          if (G / sp > 0.8 || G == 0) {
            m_holeHeight = 0;
            return;
          }
          m_holeHeight = static_cast<int16_t>(m_holeHeight + G);
        }
      }
    }
  }
  // The line's own thickness belongs to the hole. Parts of 6 and 7 rows, with the line from 110 to
  // 113 between them, give 16.
  if (upperDone && lowerDone) m_holeHeight = static_cast<int16_t>(m_holeHeight + (lowerStart - upperEnd));
  m_riseRatio = visited ? std::max(upperRatio, lowerRatio) : 0;
}

// Returns the widest white run through the centre column. The rows to look at come from the black
// columns right of the centre: their extent grows until a column lies wholly inside it, which
// means the rim is shrinking again.
int16_t WholeNoteRecognizer::MeasureHoleWidth(int x1, int y1, int x2, int y2, int& gapStart, int& gapEnd) {
  const int xc = (x1 + x2) / 2;
  const int yc = (y1 + y2) / 2;
  int top = yc, bottom = yc;
  for (int x = xc; x < x2; ++x) {
    int start = 0, end = 0;
    if (ColumnRun(x, yc, start, end) != kBlackRun) continue;
    start = std::max(start, y1 + 1);
    end = std::min(end, y2 - 1);
    if (end <= start) start = y1, end = y2;
    if (start > top && end < bottom) break;
    top = std::min(top, start);
    bottom = std::max(bottom, end);
  }
  int widest = 0, sum = 0, thin = 0;
  gapStart = gapEnd = 0;
  for (int row = top; row < bottom; ++row) {
    int start = 0, end = 0;
    if (RowRun(xc, row, start, end) != kWhiteRun) continue;
    const int g = end - start;
    if (g > widest) widest = g, gapStart = start, gapEnd = end;
    sum += g;
    int ls = 0, le = 0;
    // Counts rows whose ink left of the gap is under 5 pixels thick. The sixth such row gives
    // width 0, as the wall is too thin for a head.
    if (start > 0 && RowRun(start - 1, row, ls, le) == kBlackRun && le - ls < 5 && ++thin > 5) return 0;
  }
  // Divided by all rows scanned, including those black at the centre: gaps of 8, 10 and 12 among
  // five rows give a mean of 6.
  m_meanHoleWidth = bottom > top ? sum / (bottom - top) : 0;
  return static_cast<int16_t>(widest);
}

// Goes down from the centre to the first white row, then takes the tallest white column along that
// row's gap. The ratio is the share of columns whose top lies higher than the one before: tops
// 112, 111, 110, 110, 111 give 2 of 5, or 0.4, which TestNote already refuses.
int16_t WholeNoteRecognizer::MeasureHoleHeight(int x1, int y1, int x2, int y2, int& top, int& bottom,
                                               double& ratio) const {
  (void)x1;
  (void)x2;
  const int xc = (x1 + x2) / 2;
  const int yc = (y1 + y2) / 2;
  int row = yc;
  while (row < y2 && IsBlack(xc, row)) ++row;
  top = bottom = 0;
  if (row >= y2) return 0;
  int gs = 0, ge = 0;
  RowRun(xc, row, gs, ge);
  if (ge <= gs) {
    ratio = 1;
    return 0;
  }
  int rising = 0, previous = y1, tallest = 0;
  for (int x = gs; x < ge; ++x) {
    int start = 0, end = 0;
    const int colour = ColumnRun(x, row, start, end);
    start = std::max(start, y1);
    end = std::min(end, y2);
    if (start < previous) ++rising;
    previous = start;
    if (colour == kWhiteRun && end - start > tallest) tallest = end - start, top = start, bottom = end;
  }
  ratio = static_cast<double>(rising) / (ge - gs);
  return static_cast<int16_t>(tallest);
}

// Counts half spacings up from the bottom line, which is 128; even steps are lines and odd ones
// spaces. With spacing 20, the bottom line at 200 and the middle row at 171, 2.9 rounds to 3 and
// gives 131.
int WholeNoteRecognizer::GetStepCode(const RECT& rect) {
  const int sp = m_stave.lineSpacing;
  const int yc = (rect.top + rect.bottom) / 2;
  const TStaffLines lines = LinesAt((rect.left + rect.right) / 2);
  const int yb = BottomLine(lines);
  const int ytop = TopLine(lines);
  const int half = std::max(1, sp / 2);
  const double v = static_cast<double>(yb - yc) / half;
  int s = static_cast<int>(v);
  if (v - std::trunc(v) > 0.5) ++s;
  const bool odd = (s % 2) != 0;
  // The rounded step stands when its parity agrees with m_onLine. Otherwise m_onLine is believed:
  // outside the staff the step drops by one, inside it the actual lines decide. A middle row of
  // 177 rounds to 2, but off a line between 160 and 180 it becomes 131.
  if ((odd && !m_onLine) || (!odd && m_onLine)) return 128 + s;
  if (yc >= yb + sp / 2 || yc <= ytop - sp / 2) return 128 + s - 1;
  if (m_onLine) {
    for (int i = 0; i < 5; ++i) {
      if (std::abs(yc - lines.y[i]) < sp / 2) return 128 + 8 - 2 * i;
    }
  } else {
    for (int i = 0; i < 4; ++i) {
      if (lines.y[i] < yc && yc < lines.y[i + 1]) return 128 + 7 - 2 * i;
    }
  }
  return 128 + s - 1;
}

// Counts strokes on the row a quarter down, then the middle row, then the row three quarters down,
// stopping as soon as one shows more than two. A hollow head shows its two walls, and TestNote
// refuses three or more.
int16_t WholeNoteRecognizer::CountCrossings(const RECT& rect) {
  const int x1 = rect.left, y1 = rect.top, x2 = rect.right, y2 = rect.bottom;
  const int yc = (y1 + y2) / 2;
  const int xc = (x1 + x2) / 2;
  const int t = static_cast<int>(0.2 * m_stave.lineSpacing);
  auto countRow = [&](int row) {
    int count = 0;
    for (int x = x1; x < x2;) {
      int start = 0, end = 0;
      const int colour = RowRun(x, row, start, end);
      if (end <= x) break;
      start = std::max(start, x1);
      end = std::min(end, x2);
      if (colour == kBlackRun) {
        if (end - start > 2 || BlackColumnLength((start + end) / 2, row) > t) ++count;
      }
      x = end;
    }
    return count;
  };
  int largest = 0;
  int count = countRow((y1 + yc) / 2);
  largest = count;
  if (x1 >= x2 || count <= 2) {
    int middle = 0;
    for (int x = x1; x < x2;) {
      int start = 0, end = 0;
      const int colour = RowRun(x, yc, start, end);
      if (end <= x) break;
      start = std::max(start, x1);
      end = std::min(end, x2);
      x = end;
      if (colour != kBlackRun || end - start < 3) continue;
      // On a line, a run no thicker than a fifth of a spacing is taken for the line itself and not
      // for a stroke.
      if (m_onLine && BlackColumnLength((start + end) / 2, yc) <= t) continue;
      const int e = xc < start ? end : start;
      // Compares the stroke's outer edge with the centre and the sides. In a box from 100 to 140,
      // a stroke from 118 to 122 lies inside the hole and sets 9, enough to refuse alone; a wall
      // from 100 to 108 adds one.
      if (std::abs(e - xc) < std::min(e - x1, x2 - e)) {
        middle = 9;
      } else {
        ++middle;
      }
    }
    largest = std::max(largest, middle);
    if (middle > 2) {
      m_crossingCount = largest;
      return static_cast<int16_t>(middle);
    }
    count = countRow((yc + y2) / 2);
    largest = std::max(largest, count);
  }
  m_crossingCount = largest;
  return static_cast<int16_t>(count);
}

int16_t WholeNoteRecognizer::CheckLedgerLines(const RECT& rect, CStaveParams* params) {
  m_ledgerExpected = -1;
  m_ledgerFound = CountLedgerLines(rect, params);
  // Steps from just below the bottom line to just above the top line need no ledger line, so they
  // pass whatever was counted, and the expected number stays -1.
  if (m_currentCode >= 127 && m_currentCode <= 137) return 1;
  // Integer division gives a note in a space the lines between it and the staff: code 140 expects
  // 2, and 139 and 125 expect 1 each.
  m_ledgerExpected = static_cast<int16_t>(m_currentCode < 128 ? (128 - m_currentCode) / 2 : (m_currentCode - 136) / 2);
  return m_ledgerFound != 0 && m_ledgerFound == m_ledgerExpected ? 1 : 0;
}

int16_t WholeNoteRecognizer::CountLedgerLines(const RECT& rect, CStaveParams* params) {
  const int code = m_currentCode;
  if (code >= 128 && code <= 136) return 0;
  // A count of 0 here makes CheckLedgerLines refuse any note that needs ledger lines.
  if (!params || !m_page) return 0;
  const double sp = m_stave.lineSpacing;
  const int e = code < 128 ? 128 - code : code - 136;
  // Two more than the expected number are allowed for, and the cap of 20 stays below the 24
  // entries of positions.
  const int maximum = std::min(e / 2 + 2, 20);
  const int w = rect.right - rect.left;
  const int f = static_cast<int>(0.1 * w);
  const TStaffLines lines = LinesAt((rect.left + rect.right) / 2);
  RECT band{rect.left - f, 0, rect.right + static_cast<int>((w + f) * 0.1), 0};
  // The band runs between the note and the staff and stops half a spacing short of the outer staff
  // line, to keep that line out. With spacing 20, a note top at 70 and a top line at 120, it
  // covers rows 76 to 110.
  if (code > 136) {
    band.top = rect.top + static_cast<int>(0.3 * sp);
    band.bottom = static_cast<int>(TopLine(lines) - 0.5 * sp);
  } else {
    band.top = static_cast<int>(BottomLine(lines) + 0.5 * sp);
    band.bottom = rect.bottom + static_cast<int>(-0.3 * sp);
  }
  int positions[24] = {};
  int count = 0, topStep = 0;
  RECT found{};
  const RECT none{0, 1, 0, 0};
  return static_cast<int16_t>(
      FindLedgerLines(*m_page, band, lines, positions, count, topStep, found, maximum, none, *params));
}
