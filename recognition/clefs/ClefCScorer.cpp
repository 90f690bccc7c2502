// The C-clef shape scorer: the symbol's rows from the middle outwards with
// the staff lines left out, its two bars at the left and the two arms right
// of them, weighed by the C rule table.

#include <algorithm>
#include <array>
#include <cstdlib>

#include "recognition/clefs/ClefInk.h"
#include "recognition/clefs/ClefReader.h"
#include "recognition/clefs/ClefSearch.h"
#include "recognition/page/PageState.h"

namespace {

constexpr uint16_t kLineRow = 0xFFFF;

struct TArmCounts {
  int Ll = 0, Lr = 0, Rl = 0, Rr = 0, q1 = 0, q2 = 0, reached = 0;
};

// Where an arm is looked for: the candidate's columns, the bars' right end,
// and the row profile whose staff-line rows are marked.
struct TArmField {
  const CClefInk& ink;
  int left, right, barsEnd, w;
  const uint16_t* rows;  // marked row profile from rowsTop on
  int rowsTop, rowCount;
  bool OnStaffLine(int y) const {
    const int i = y - rowsTop;
    return i >= 0 && i < rowCount && rows[i] == kLineRow;
  }
  // How far right an arm's outer run is followed.
  int Reach() const { return right + w / 4; }
};

// The outer run of an arm in row y: the rightmost ink right of the bars,
// followed to its end. The finder's column ranges end where the profile
// falls, which cuts off the outer curve's rim, and an arm whose right end
// stands still at the cut would show no curl: the run is followed up to a
// quarter of the width past the candidate. False when the row holds none.
bool ArmOuterRun(const TArmField& f, int y, int& a, int& b) {
  b = f.ink.LastBlack(y, f.barsEnd, f.right);
  if (b < 0) return false;
  const int reach = f.Reach();
  while (b + 1 < reach && f.ink.Black(b + 1, y)) ++b;
  a = b;
  while (a > f.barsEnd && f.ink.Black(a - 1, y)) --a;
  return true;
}

// Counts the rows an arm's end moved left or right. An edge that steps d
// pixels after standing still for some rows moved in each of those rows, up
// to d of them: an enlarged page draws a curve as steps of several pixels
// and rows, where a page scanned at full resolution moves a pixel a row.
void EndMove(int at, int& last, int& still, int& left, int& right) {
  if (at == last) {
    ++still;
    return;
  }
  const int rows = std::min(std::abs(at - last), still + 1);
  (at < last ? left : right) += rows;
  last = at;
  still = 0;
}

// One arm of the clef, from the middle outwards (step -1 upwards, +1
// downwards). An engraved arm first spreads right from the notch at the
// middle line, with an inner tip beside it, and only where its outer curve
// turns back do both its ends move left going outwards: a probe led from
// the notch follows the tip and is lost where it ends. So the arm is read
// by its outer run, and its ends are counted from the row where that run
// reaches furthest right (the turn, outermost of equals) to the arm's end.
// Staff-line rows are passed over, and so is a row whose run goes on to
// the end of the reach: no arm curls that far, but what is left of a staff
// line that mostly vanished in thresholding does.
TArmCounts FollowArm(const TArmField& f, int middle, int end, int step) {
  TArmCounts c;
  int turn = -1, furthest = -1;
  for (int y = middle; y != end; y += step) {
    if (f.OnStaffLine(y)) continue;
    int a = 0, b = 0;
    if (!ArmOuterRun(f, y, a, b)) break;
    if (b + 1 >= f.Reach()) continue;
    if (b >= furthest) furthest = b, turn = y;
  }
  if (turn < 0) return c;
  int lastL = -1, lastR = -1, flatL = 0, flatR = 0;
  for (int y = turn; y != end; y += step) {
    if (f.OnStaffLine(y)) continue;
    int a = 0, b = 0;
    if (!ArmOuterRun(f, y, a, b)) {
      ++c.q1, ++c.q2;
      break;
    }
    if (b + 1 >= f.Reach()) continue;
    // The arm meets the bars where the gap left of it is short.
    int g = a - 1;
    while (g > f.left && !f.ink.Black(g, y)) --g;
    const int gap = a - 1 - g;
    int beyond = 0;
    for (int k = g; k > f.left && f.ink.Black(k, y); --k) ++beyond;
    if ((gap < (f.w + 4) / 8 && beyond > 2) || g - f.left < f.w / 4) ++c.q1;
    if (lastL >= 0) {
      EndMove(a, lastL, flatL, c.Ll, c.Lr);
      EndMove(b, lastR, flatR, c.Rl, c.Rr);
    }
    if (lastL < 0) lastL = a, lastR = b;
    ++c.reached;
  }
  if (c.Lr < c.Ll && c.Rr < c.Rl) c.Ll += c.reached / 6, c.Rl += c.reached / 6;
  return c;
}

}  // namespace

double CClefReader::ScoreCClef(TRleRect& rect, std::span<uint16_t> scratch) const {
  const int t = rect.bottom - rect.top, w = rect.right - rect.left;
  if (t <= 0 || w <= 0) return 0;
  const int extra = t / 3;
  const int rows = t + 2 * extra;
  if (static_cast<size_t>(rows) > scratch.size()) return 0;
  const CClefInk ink(m_page.rleImage, m_page.bitmap.width, m_page.bitmap.height);
  uint16_t* p = scratch.data();
  TRleRect wide;
  wide.Set(rect.left, rect.top - extra, rect.right, rect.bottom + extra);
  ink.RowProfile(wide, p);
  const int lineCount = (7 * w + 4) / 8 + 1;
  std::array<bool, 4096> isLine{};
  if (rows > static_cast<int>(isLine.size())) return 0;
  for (int i = 0; i < rows; ++i) isLine[static_cast<size_t>(i)] = p[i] >= lineCount;
  // A thin line thresholded away in places (a page of low resolution,
  // enlarged) fills fewer of its row's columns: where the stave puts a line,
  // a row three quarters full is one.
  const int nearLine = std::max(1, t / 32);
  for (int k = 0; k <= 4; ++k) {
    const int at = extra + (k * t + 2) / 4;
    for (int i = std::max(0, at - nearLine); i <= std::min(rows - 1, at + nearLine); ++i) {
      if (4 * p[i] >= 3 * w) isLine[static_cast<size_t>(i)] = true;
    }
  }
  for (int i = 0; i < rows; ++i) {
    if (!isLine[static_cast<size_t>(i)]) continue;
    p[i] = kLineRow;
    if (i > 0 && !isLine[static_cast<size_t>(i - 1)] && !(i > 1 && isLine[static_cast<size_t>(i - 2)])) {
      p[i - 1] = kLineRow;
    }
    if (i + 1 < rows && !isLine[static_cast<size_t>(i + 1)]) p[i + 1] = kLineRow;
  }
  const int middle = extra + t / 2;
  const int missingRun = (t + 4) / 8;
  int symTop = middle, run = 0;
  for (int i = middle; i >= 0; --i) {
    if (p[i] == kLineRow) {
      if (i < extra && ++run > missingRun) break;
      continue;
    }
    run = 0;
    if (p[i] == 0) break;
    symTop = i;
  }
  int symBottom = middle;
  run = 0;
  for (int i = middle; i < rows; ++i) {
    if (p[i] == kLineRow) {
      if (i >= extra + t && ++run > missingRun) break;
      continue;
    }
    run = 0;
    if (p[i] == 0) break;
    symBottom = i;
  }
  const int top = rect.top - extra + symTop, bottom = rect.top - extra + symBottom + 1;
  const int D = bottom - top;
  std::array<double, 10> f{};
  f[0] = static_cast<double>(top - rect.top) / t;
  f[1] = static_cast<double>(D) / t;
  f[2] = static_cast<double>(D) / w;
  if (f[1] < 0.575 || (f[2] >= 2.75 && w <= t / 2)) return 0;

  const int mid = (top + bottom) / 2;
  const int first = (w + 3) / 6;
  int longest = 0;
  for (int x = rect.left; x < rect.left + first; ++x) longest = std::max(longest, ink.ColumnRunThrough(x, mid, top, bottom));
  f[3] = static_cast<double>(longest) / D;

  int stretch = 0, barsEnd = rect.left;
  for (int x0 = rect.left; x0 < rect.left + first; ++x0) {
    int x = x0;
    while (x < rect.right && 4 * ink.ColumnRunThrough(x, mid, top, bottom) > 3 * D) ++x;
    if (x - x0 > stretch) stretch = x - x0, barsEnd = x;
  }
  const int smaller = std::min(t, D);
  f[4] = smaller <= 3 ? kCClefRules[4].a - 1 : static_cast<double>(stretch) / (smaller / 4.0);

  // The arms right of the bars, past the thin bar beside the thick one,
  // which is told in a row off the middle line, where a gap is white.
  TArmField field{ink, rect.left, rect.right, barsEnd, w, p, wide.top, rows};
  int barRow = mid;
  while (barRow > top && field.OnStaffLine(barRow)) --barRow;
  int& armsFrom = field.barsEnd;
  while (armsFrom < rect.right && !ink.Black(armsFrom, barRow)) ++armsFrom;
  while (armsFrom < rect.right && 2 * ink.ColumnRunThrough(armsFrom, barRow, top, bottom) > D) ++armsFrom;
  const double halfD = D / 2.0;
  const TArmCounts up = FollowArm(field, mid, top - 1, -1);
  const TArmCounts down = FollowArm(field, mid, bottom, 1);
  if (halfD > 0) {
    f[5] = (up.Ll - (up.q1 - 1) - up.Lr) / halfD;
    f[6] = (up.Rl - (up.q2 - 1) - up.Rr) / halfD;
    f[7] = (down.Ll - (down.q1 - 1) - down.Lr) / halfD;
    f[8] = (down.Rl - (down.q2 - 1) - down.Rr) / halfD;
  }
  TRleRect band;
  band.Set(rect.left + w / 3, top, rect.right - w / 3, bottom);
  const int bandWidth = band.right - band.left;
  if (bandWidth > 0 && static_cast<size_t>(D) <= scratch.size()) {
    ink.RowProfile(band, p);
    int sum = 0;
    for (int i = 0; i < D; ++i) sum += p[i];
    f[9] = static_cast<double>((sum + D / 2) / D) / bandWidth;
  } else {
    f[9] = kCClefRules[9].a - 1;
  }
  const double score = ScoreClefFeatures(kCClefRules, f);
  rect.top = static_cast<int16_t>(top);
  rect.bottom = static_cast<int16_t>(bottom);
  return score;
}
