/*
 * Scores from 0 to 1 how well the ink between the second and fourth lines of a stave follows a
 * slash with two dots. Check runs the steps in an order they depend on, since each reads the
 * rectangle, lines or limits that earlier ones stored in members. NextRun and RowRuns turn a row
 * into black runs, the continuity functions score them against the row before, and UpdateRowState
 * picks the rule for the next row. Bind must come first, and because it keeps only pointers, the
 * page and stave table must outlive the checks.
 */
#include "recognition/signs/MeasureRepeatTester.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "recognition/page/RleImage.h"
#include "recognition/page/StaveTable.h"

namespace {

constexpr int kRepeatLines = 5;
constexpr int kNoDotRight = 32767;

// What an edge of the dot did against the row above.
enum ERepeatDotEdge { kDotWider = 0, kDotEqual = 1, kDotNarrower = 2 };
// What happens to the dot counter.
enum ERepeatDotCount { kDotKeep, kDotGrow, kDotTurn, kDotShrink };

// Points of one movement of the dot's edges; near while the counter has
// not yet reached the dot row limit in its phase.
struct TRepeatDotCell {
  double near;
  double far;
  ERepeatDotCount count;
};

// Indexed by the left edge, then the right edge (wider, equal, narrower):
// while the dot widens, edges moving out score; while it narrows, edges
// moving in.
constexpr std::array<std::array<TRepeatDotCell, 3>, 3> kDotWidening{{
    {{{0.5, 0.5, kDotGrow}, {0.375, 0.5, kDotGrow}, {0.25, 0.25, kDotTurn}}},
    {{{0.375, 0.5, kDotGrow}, {0.25, 0.5, kDotKeep}, {0.125, 0.125, kDotTurn}}},
    {{{0.25, 0.25, kDotTurn}, {0.125, 0.125, kDotTurn}, {0.0, 0.0, kDotTurn}}},
}};
// No cell here turns or raises the counter, so a dot that has begun to narrow cannot count as
// widening again in the same pass.
constexpr std::array<std::array<TRepeatDotCell, 3>, 3> kDotNarrowing{{
    {{{0.0, 0.0, kDotKeep}, {0.125, 0.25, kDotKeep}, {0.25, 0.25, kDotKeep}}},
    {{{0.125, 0.25, kDotKeep}, {0.25, 0.5, kDotKeep}, {0.375, 0.5, kDotShrink}}},
    {{{0.25, 0.25, kDotKeep}, {0.375, 0.5, kDotShrink}, {0.5, 0.5, kDotShrink}}},
}};

// Outward means a smaller column for the left edge and a larger one for the right, so both
// functions give kDotWider for a growing dot.
ERepeatDotEdge DotLeftEdge(int previous, int left) { return left < previous ? kDotWider : left == previous ? kDotEqual : kDotNarrower; }
ERepeatDotEdge DotRightEdge(int previous, int right) {
  return right > previous ? kDotWider : right == previous ? kDotEqual : kDotNarrower;
}

// Both comparisons are strict, so a previous run only one or two pixels wide has no centre that
// fits and earns nothing here.
bool CentreBetween(int previousLeft, int previousRight, int left, int right) {
  const int centre = (left + right) / 2;
  return previousLeft < centre && centre < previousRight;
}

}  // namespace

void TMeasureRepeatTester::Bind(const TPageBitmap* bitmap, const CRleImage* page, const TStaveTable* staves) {
  m_bitmap = bitmap;
  m_page = page;
  m_staves = staves;
}

// The score is reset first, so it reads 0 after a failed position or extent test, but keeps its
// value when it was merely too low.
bool TMeasureRepeatTester::Check(int stave, const RECT& rect) {
  m_weak = false;
  m_score = 0;
  if (!CheckPosition(stave, rect) || !CheckExtent()) return false;
  SetRunLimits();
  SeatLines();
  m_score = StrokeScore();
  return Accept(m_score, m_weak);
}

// A score from 0.62 up to but not including 0.81 is taken as weak, and 0.81 itself is strong.
bool TMeasureRepeatTester::Accept(double score, bool& weak) {
  weak = false;
  if (score < kAccept) return false;
  weak = score < kStrong;
  return true;
}

bool TMeasureRepeatTester::CheckPosition(int stave, const RECT& rect) {
  m_stave = stave;
  m_rect = rect;
  if (!m_staves || m_stave < 0 || m_stave >= kMaxStave || m_stave >= m_staves->count) return false;
  const TStaveRecord& record = m_staves->staves[m_stave];
  if (record.sampleCount <= 0 || record.samples[0].count != kRepeatLines) return false;
  m_lines = TStaffLines{};
  m_lines.x = m_rect.left;
  m_lines.count = kRepeatLines;
  InterpolateStaffLines(m_lines, record);
  const int L1 = m_lines.y[1];
  const int L3 = m_lines.y[3];
  // With the second line at row 100 and the fourth at 140, e is 6, so the rectangle must lie
  // between rows 94 and 146.
  const int e = static_cast<int>(0.15 * (L3 - L1));
  return m_rect.top >= L1 - e && m_rect.bottom <= L3 + e;
}

// The profile covers a single column, so its greatest value is that column's count. The bottom is
// raised by one because the rectangle's end is exclusive.
int TMeasureRepeatTester::ColumnCount(int x, int top, int bottom) const {
  TRleRect r;
  r.Set(x, top, x + 1, bottom + 1);
  uint16_t count = 0;
  int least = 0, greatest = 0, mean = 0;
  m_page->GetColumnProfile(r, least, greatest, mean, &count);
  return greatest;
}

bool TMeasureRepeatTester::CheckExtent() {
  if (!m_bitmap || !m_page) return false;
  const int L1 = m_lines.y[1];
  const int L3 = m_lines.y[3];
  const int s = (L3 - L1) / 2;
  const int width = m_rect.right - m_rect.left;
  if (width <= 0 || L3 <= L1) return false;
  std::vector<uint16_t> rows(static_cast<size_t>(L3 - L1 + 1), 0);
  TRleRect band;
  band.Set(m_rect.left, L1, m_rect.right, L3 + 1);
  int least = 0, greatest = 0, mean = 0;
  m_page->GetRowProfile(band, least, greatest, mean, rows.data());
  // Rows at least nine tenths black at either end of the band are taken for the stave's own lines
  // and trimmed off, 27 pixels or more for a width of 30.
  const int full = static_cast<int>(0.9 * width);
  int top = L1;
  while (top <= L3 && rows[static_cast<size_t>(top - L1)] >= full) ++top;
  int bottom = L3;
  while (bottom >= L1 && rows[static_cast<size_t>(bottom - L1)] >= full) --bottom;
  // Trimming may eat at most half a spacing from each end: for lines at 100 and 140, top may reach
  // 110 and bottom 130.
  if (top > L1 + s / 2 || bottom < L3 - s / 2 || top > bottom) return false;
  // The sign ends where the columns settle to one count for half a spacing.
  int reference = ColumnCount(m_rect.left, top, bottom);
  int left = m_rect.left;
  // Settled need not mean blank, because the middle line still crosses these rows outside the
  // sign. Each change restarts the countdown and moves the edge to the column just inside it, so
  // with a spacing of 20 it takes ten settled columns to stop.
  for (int x = m_rect.left - 1, countdown = s / 2; countdown > 0 && x >= 0; --x) {
    const int count = ColumnCount(x, top, bottom);
    if (std::abs(count - reference) > 1) {
      reference = count;
      left = x + 1;
      countdown = s / 2;
    } else {
      --countdown;
    }
  }
  int right = m_rect.right - 1;
  for (int x = m_rect.right, countdown = s / 2; countdown > 0 && m_page->FindColumnRecord(x); ++x) {
    const int count = ColumnCount(x, top, bottom);
    if (count != reference) {
      reference = count;
      right = x - 1;
      countdown = s / 2;
    } else {
      --countdown;
    }
  }
  // From here on the rectangle's right and bottom are inclusive, which the later steps rely on
  // when they add one to the right edge or compare run ends with it.
  m_rect = RECT{left, top, right, bottom};
  return right - left > 0.75 * s && s < bottom - top && top < L1 + s / 2.0 && bottom > L3 - s / 2.0;
}

void TMeasureRepeatTester::SeatLines() {
  if (!m_page || m_rect.right < m_rect.left) return;
  // One spare row above and below gives each line both neighbours: lines at 100 and 140 need 43
  // rows, 99 to 141. If clipping to the page cuts any of these, the lines stay where they were.
  const int rows = m_lines.y[3] - m_lines.y[1] + 3;
  if (rows <= 2) return;
  std::vector<uint16_t> counts(static_cast<size_t>(rows), 0);
  TRleRect band;
  band.Set(m_rect.left, m_lines.y[1] - 1, m_rect.right + 1, m_lines.y[3] + 2);
  m_page->ClipRleRectToPage(band);
  if (band.top != m_lines.y[1] - 1 || band.bottom != m_lines.y[3] + 2 || band.IsEmpty()) return;
  int least = 0, greatest = 0, mean = 0;
  m_page->GetRowProfile(band, least, greatest, mean, counts.data());
  const auto count = [&](int y) { return counts[static_cast<size_t>(y - band.top)]; };
  for (int j = 1; j <= 3; ++j) {
    const int y = m_lines.y[j];
    int best = y;
    for (int candidate : {y - 1, y + 1}) {
      // Only a strictly blacker row replaces the present one, so a tie leaves the line in place.
      if (count(candidate) > count(best)) best = candidate;
    }
    m_lines.y[j] = best;
  }
}

// Scales the limits to the spacing, with floors for small staves: a spacing of 35 gives 3, 5 and
// 7, while 10 gives 2, 2 and 3. Check calls this before SeatLines, so they follow the interpolated
// lines.
void TMeasureRepeatTester::SetRunLimits() {
  const int s = (m_lines.y[3] - m_lines.y[1]) / 2;
  m_gap = std::max(2, s / 10);
  m_dotRows = std::max(2, s / 7);
  m_minDotRows = std::max(3, s / 5);
}

// Runs shorter than the gap limit are skipped until a long enough one sets the colour and start.
// When it returns -1 for want of such a run, start and end are unchanged.
int TMeasureRepeatTester::NextRun(int& start, int& end, int row) const {
  int x = start;
  int colour = -1;
  while (m_page->FindColumnRecord(x)) {
    int runStart = x;
    int runEnd = 0;
    const int c = m_page->GetRowRun(runStart, runEnd, row);
    // A run that does not get past x would keep the loop on the same column for ever.
    if (runEnd <= x) return -1;
    if (runEnd - runStart >= m_gap) {
      colour = c;
      start = runStart;
      end = runEnd;
      break;
    }
    x = runEnd;
  }
  if (colour < 0) return -1;
  // A short run of the other colour does not end the run: it goes on
  // behind it.
  while (m_page->FindColumnRecord(end)) {
    int gapStart = end;
    int gapEnd = 0;
    if (m_page->GetRowRun(gapStart, gapEnd, row) == colour || gapEnd - gapStart >= m_gap) break;
    if (!m_page->FindColumnRecord(gapEnd)) {
      end = gapEnd;
      break;
    }
    int behind = gapEnd;
    int behindEnd = 0;
    m_page->GetRowRun(behind, behindEnd, row);
    // Swallows the short gap together with the run behind it: with a gap limit of 3, black 10 to
    // 20, white 20 to 22 and black 22 to 30 become one black run ending at 30.
    end = std::max(behindEnd, gapEnd);
  }
  return colour;
}

// Skips a leading white run, then alternates black and white runs until one is missing or starts
// too far right. A row white right across gives a count of 0, with positions that mean nothing.
TMeasureRepeatTester::TRowRuns TMeasureRepeatTester::RowRuns(int x0, int x1, int row) const {
  TRowRuns runs;
  int start = x0;
  int end = 0;
  int colour = NextRun(start, end, row);
  if (colour == kWhiteRun) {
    if (end >= x1) return runs;
    start = end;
    colour = NextRun(start, end, row);
    if (colour != kBlackRun || start > x1) return runs;
  }
  if (colour != kBlackRun) return runs;
  // Run ends come back exclusive and are stored inclusive. With one run, first and last are the
  // same, so dot and slash then read the same ink.
  runs = TRowRuns{1, start, end - 1, start, end - 1};
  while (true) {
    start = end;
    if (NextRun(start, end, row) != kWhiteRun) break;
    start = end;
    if (NextRun(start, end, row) != kBlackRun || start >= x1) break;
    ++runs.count;
    runs.lastStart = start;
    runs.lastEnd = end - 1;
  }
  return runs;
}

// Rewards a run that overlaps the one above and moves left: from 40 to 60 down to 38 to 58 earns
// the full 1, while one that stays put earns 0.75.
double TMeasureRepeatTester::RunContinuity(int o, int previousLeft, int previousRight, int left, int right) {
  if (o == 0) return 0;
  double points = CentreBetween(previousLeft, previousRight, left, right) ? 0.5 : 0;
  points += left < previousLeft ? 0.25 : left == previousLeft ? 0.125 : 0;
  points += right < previousRight ? 0.25 : right == previousRight ? 0.125 : 0;
  return points;
}

// The counter c carries the dot's phase between rows: from 1 upwards it widens, from -1 downwards
// it narrows. With a limit of 2, moving both edges out takes c from 1 to 2, and moving both in
// turns it to -1 and then to -2.
double TMeasureRepeatTester::DotContinuity(int o, int previousLeft, int previousRight, int left, int right,
                                           int& c) const {
  const int k = m_dotRows;
  // An empty row is right only once the dot has narrowed for long enough, as the dot may then have
  // ended.
  if (o == 0) return c <= -k ? 1 : 0;
  double b = o == 2 ? 0.25 : 0;
  if (CentreBetween(previousLeft, previousRight, left, right)) b += 0.25;
  // The turn comes before the table is chosen, so the first narrowing row of a fully widened dot
  // is scored as narrowing.
  if (c >= k && (left > previousLeft || right < previousRight)) c = -1;
  const bool widening = c >= 1;
  const ERepeatDotEdge l = DotLeftEdge(previousLeft, left);
  const ERepeatDotEdge r = DotRightEdge(previousRight, right);
  const TRepeatDotCell& cell = widening ? kDotWidening[l][r] : kDotNarrowing[l][r];
  const bool near = widening ? c < k : c > -k;
  switch (cell.count) {
    case kDotGrow: ++c; break;
    case kDotTurn: c = -1; break;
    case kDotShrink: --c; break;
    case kDotKeep: break;
  }
  return b + (near ? cell.near : cell.far);
}

// The state moves one way, from opening line through the space to closing line, and never back.
// Three or more runs do not end the opening line.
void TMeasureRepeatTester::UpdateRowState(TRowState& state, bool dotSeen, const TRowRuns& runs, int x0, int x1) {
  const bool full = runs.count == 1 && runs.firstStart <= x0 && runs.firstEnd >= x1;
  if (state.openingLine) {
    if (runs.count == 0 || runs.count == 2 || (runs.count == 1 && !full)) {
      state.openingLine = false;
      state.dot = runs.count >= 2;
      state.slash = true;
    }
  } else if (!state.closingLine) {
    // A full row closes the space only after a dot was seen on an earlier row.
    if (full && dotSeen) {
      state.closingLine = true;
      state.dot = false;
      state.slash = false;
    } else {
      state.dot = runs.count >= 2;
    }
  }
}

// Adds at most one point a row, using the state left by the row before. In the upper space the dot
// is the first run and the slash the last, in the lower one the reverse. The caller's row count
// goes on across both passes.
double TMeasureRepeatTester::PassScore(int first, int last, bool dotLeft, int& rows) const {
  const int x0 = m_rect.left;
  const int x1 = m_rect.right;
  TRowState state;
  int slashLeft = 0, slashRight = 0;
  int dotLeftRef = 0, dotRightRef = kNoDotRight;
  int c = 1;
  bool dotSeen = false;
  int dotRows = 0;
  double sum = 0;
  for (int y = first; y <= last; ++y, ++rows) {
    const TRowRuns runs = RowRuns(x0, x1, y);
    const int o = runs.count;
    const bool firstIsDot = dotLeft;
    const int dotL = firstIsDot ? runs.firstStart : runs.lastStart;
    const int dotR = firstIsDot ? runs.firstEnd : runs.lastEnd;
    const int slashL = firstIsDot ? runs.lastStart : runs.firstStart;
    const int slashR = firstIsDot ? runs.lastEnd : runs.firstEnd;
    if (state.openingLine) {
      sum += o == 0 ? 0 : o <= 2 ? 1 : 0.25;
    } else if (state.closingLine) {
      const bool reachesLeft = o >= 1 && runs.firstStart <= x0;
      const bool reachesRight = o >= 1 && runs.lastEnd >= x1;
      if (o == 1 && reachesLeft && reachesRight) {
        sum += 1;
      } else if ((o == 1 && reachesLeft != reachesRight) || o >= 2) {
        sum += 0.25;
      }
    } else if (state.dot) {
      sum += 0.5 * DotContinuity(o, dotLeftRef, dotRightRef, dotL, dotR, c) +
             0.5 * RunContinuity(o, slashLeft, slashRight, slashL, slashR);
    } else {
      sum += RunContinuity(o, slashLeft, slashRight, slashL, slashR);
    }
    // The state is updated after scoring and before the references are stored, so a row scored as
    // a dot has a real earlier dot row to be measured against.
    UpdateRowState(state, dotSeen, runs, x0, x1);
    if (state.slash && o >= 1) slashLeft = slashL, slashRight = slashR;
    if (state.dot) {
      dotLeftRef = dotL, dotRightRef = dotR;
      ++dotRows;
      dotSeen = true;
    }
  }
  // A pass that never met its closing line, or saw too few dot rows, keeps only half its points.
  return state.closingLine && dotRows >= m_minDotRows ? sum : sum / 2;
}

// Averages both spaces over all their rows. With 20 rows each, sums of 18 and 16 give 0.85; if the
// upper pass is halved to 9, the result is 0.625, just enough to be accepted as weak.
double TMeasureRepeatTester::StrokeScore() {
  const int L1 = m_lines.y[1];
  const int L2 = m_lines.y[2];
  const int L3 = m_lines.y[3];
  int rows = 0;
  const double upper = PassScore(L1 + 1, L2, true, rows);
  const double lower = PassScore(L2 + 1, L3, false, rows);
  return rows > 0 ? (upper + lower) / rows : 0;
}
