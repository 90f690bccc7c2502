// The clef at the start of a stave, and the clef changes before the end of a
// measure: a window over the stave, its column profile handed to the three
// family finders, their scores weighed against fixed thresholds.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "recognition/clefs/ClefReader.h"
#include "recognition/clefs/ClefSearch.h"
#include "recognition/page/PageState.h"
#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"

namespace {

// A score must exceed its family's threshold; one that equals it does not count as found.
constexpr double kTrebleFound = 0.64;
constexpr double kBassFound = 0.66;
constexpr double kCFound = 0.55;

// A window that leaves the page gives an empty profile, so that no finder
// sees a candidate in it. Answers the smallest count.
int TakeClefProfile(const CRleImage& image, const TRleRect& window, uint16_t* profile, size_t capacity) {
  const int columns = std::clamp(window.right - window.left, 0, static_cast<int>(capacity));
  std::fill(profile, profile + columns, uint16_t{0});
  int min = 0, max = 0, mean = 0;
  if (columns > 0 && static_cast<size_t>(columns) <= capacity) image.GetColumnProfile(window, min, max, mean, profile);
  return min;
}

// The black run through row y1 must start less than a / 2 above it and end near y2. With a = 10,
// y1 = 110 and y2 = 130 it starts at 106 to 110 and its last row is 129 to 134, so a barline
// running down from the top line at 100 fails.
bool BarPasses(const CRleImage& image, int x, int y1, int y2, double a) {
  int s = y1, e = y1;
  if (image.GetColumnRun(x, s, e) != kBlackRun) return false;
  return y1 - a / 2 < s && s < y1 + 0.2 * a && y2 - 0.2 * a < e - 1 && e - 1 < y2 + a / 2;
}

}  // namespace

// Ties go to treble before bass and bass before C. A result of 0 differs from -1: scores of 0.65,
// 0.66 and 0.5 let treble pass its threshold but lose to a bass that does not pass its own, which
// gives 0, and the caller then skips the percussion test.
int ChooseStartClef(double treble, double bass, double c, int cKind) {
  if (treble <= kTrebleFound && bass <= kBassFound && c <= kCFound) return -1;
  if (treble > kTrebleFound && treble >= bass && treble >= c) return 1;
  if (bass > kBassFound && bass >= c) return 2;
  if (c > kCFound) return cKind;
  return 0;
}

int CClefKind(int symbolTop, int symbolBottom, int staveTop, int staveBottom) {
  const int d1 = symbolTop - staveTop, d2 = staveBottom - symbolBottom;
  // Moving the symbol by n rows changes d1 - d2 by 2n, so a shift of about an eighth of the stave
  // decides. On a stave from 100 to 140, a symbol from 90 to 130 has d1 = -10 and d2 = 10 and
  // gives 5; one from 110 to 150 gives 3.
  if (std::abs(d1 - d2) < (staveBottom - staveTop + 2) / 4) return 4;
  return d1 < d2 ? 5 : 3;
}

int CClefReader::GetStaveBoundsAt(const TStaveRecord& stave, const TRleRect& span, TRleRect& left,
                                      TRleRect& right) const {
  const int W = m_page.bitmap.width, height = m_page.bitmap.height;
  const int x0 = std::max<int>(span.left, 0), x1 = std::min<int>(span.right, W);
  TStaffLines at0, at1;
  at0.x = span.left;
  at1.x = span.right;
  InterpolateStaffLines(at0, stave);
  InterpolateStaffLines(at1, stave);
  // A count of 0 is raised to 1 so that y[n - 1] stays inside the array.
  const int n0 = std::clamp(at0.count, 1, kMaxStaffLines), n1 = std::clamp(at1.count, 1, kMaxStaffLines);
  // Both rectangles cover the same columns; only their rows differ, taken from the lines at the
  // span's left and right ends.
  left.Set(x0, std::max(at0.y[0], 0), x1, std::min(at0.y[n0 - 1], height));
  right.Set(x0, std::max(at1.y[0], 0), x1, std::min(at1.y[n1 - 1], height));
  // Two heights of 40 and a unit of 10 give 45, half a unit more than their mean.
  return (m_page.unit + (at0.y[n0 - 1] - at0.y[0]) + (at1.y[n1 - 1] - at1.y[0]) + 1) >> 1;
}

void CClefReader::TestPercussionClef(const TRleRect& window, const uint16_t* profile, TRleRect& out,
                                         double& result) const {
  const int a = (window.bottom - window.top) / 4;
  // For a window 40 rows high, a is 10: a column needs 19 to 21 black pixels, and two such columns
  // pair when 5 to 9 apart.
  const int lo = static_cast<int>(1.8 * a), hi = static_cast<int>(2.2 * a), g = static_cast<int>(0.4 * a);
  const int y1 = window.top + a, y2 = window.top + 3 * a;
  // Starting at -a keeps the first fitting column from pairing with a bar that does not exist.
  int P = -a;
  result = 0;
  for (int i = 0; i < window.right - window.left; ++i) {
    const int v = profile[i];
    if (v <= lo || v >= hi) continue;
    if (i - P <= g || i - P >= a) {
      // Columns of one thick bar are too close to pair, so P slides along to the bar's last
      // column.
      P = i;
      continue;
    }
    result = BarPasses(m_page.rleImage, window.left + i, y1, y2, a) ? 0.5 : 0;
    if (BarPasses(m_page.rleImage, window.left + P, y1, y2, a)) result += 0.5;
    out.Set(window.left + P, y1, window.left + i, y2);
    if (result > 0) P = i;
  }
}

int CClefReader::LocateStartClef(TRleRect& out, TClefBuffers& buffers, const TStaveRecord& stave, int s) {
  const int W = m_page.bitmap.width;
  const TStaffLines& first = stave.samples[0];
  const int lines = std::clamp(first.count, 1, kMaxStaffLines);
  const int T = first.y[0], B = first.y[lines - 1], h = B - T, L = stave.xStart;
  TRleRect window;
  window.Set(std::max(0, L - (h + 2) / 4), T, std::min(L + 9 * h / 8, W - 1), B);
  uint16_t* profile = buffers.profile.data();
  const size_t capacity = buffers.profile.size();
  TakeClefProfile(m_page.rleImage, window, profile, capacity);
  // Whatever stands before the clef with a gap after it (a brace, a bracket,
  // the end of a system barline) is cut off.
  const int n = window.right - window.left - 1;
  // A ends as the first dark column after the last gap that counts. With h = 40, two blank columns
  // running suffice among the first 14, and four are needed later. A brace at 2 to 5 followed by
  // blanks at 6 and 7 is dropped, and a clef starting at 12 sets A to 12.
  int A = -1, G = -1;
  for (int i = 0; i < n; ++i) {
    const bool dark = profile[i] > (h + 4) / 8, blank = profile[i] < 2;
    if (A < 0 && dark) A = i;
    if (!blank) {
      G = -1;
    } else if (G < 0) {
      G = i;
    } else if (i - G >= (h + 8) / 16 || i < (h + 2) / 3) {
      A = -1;
    }
  }
  if (A > 0) window.left = static_cast<int16_t>(window.left + A);

  TClefSearch search;
  search.mode = 1;
  search.stave = s;
  search.record = &stave;
  // One rectangle serves as window and both bounds, so ClefCandidateRect sees no slant and uses
  // the window's rows.
  search.leftBounds = search.rightBounds = search.window = window;
  search.profile = profile;
  search.scratch = buffers.scratch;
  // Entry 0 must belong to window.left, which may just have moved, so the profile is taken again.
  search.minimum = TakeClefProfile(m_page.rleImage, window, profile, capacity);
  FindBassClef(search, h);
  const double sF = search.bestScore;
  const TRleRect rF = search.best;
  // Without this reset the next family would have to beat the bass score to be noticed. The old
  // rectangle may stay in best, but a family with no candidate keeps -1 and cannot be chosen.
  search.bestScore = -1;
  // FindBassClef smooths the profile in place, and the treble and C finders refill it with counts
  // of part of the rows, so each family needs a fresh one.
  search.minimum = TakeClefProfile(m_page.rleImage, window, profile, capacity);
  FindTrebleClef(search);
  const double sG = search.bestScore;
  const TRleRect rG = search.best;
  search.bestScore = -1;
  search.minimum = TakeClefProfile(m_page.rleImage, window, profile, capacity);
  FindCClef(search);
  const double sC = search.bestScore;

  int code = ChooseStartClef(sG, sF, sC, search.bestKind);
  if (code == 1) {
    out = rG;
  } else if (code == 2) {
    out = rF;
  } else if (code > 0) {
    // FindCClef ran last, so best and bestKind still hold its result.
    out = search.best;
  } else if (code < 0) {
    code = 0;
    // The bars reach from the second line to the fourth: the test weighs
    // the columns of the stave's middle half, where the outer lines add
    // nothing to a bar's count.
    TRleRect middle = window;
    middle.top = static_cast<int16_t>(window.top + (h + 2) / 4);
    middle.bottom = static_cast<int16_t>(window.bottom - (h + 2) / 4);
    TakeClefProfile(m_page.rleImage, middle, profile, capacity);
    double result = 0;
    TRleRect bars = out;
    // The rows come from the full window and the counts from its middle half; both start at the
    // same column, so the indices agree.
    TestPercussionClef(window, profile, bars, result);
    if (result > 0) code = 10, out = bars;
  }
  // The window starts up to a quarter of the stave's height before L, so a symbol's left can lie
  // there too.
  out.left = static_cast<int16_t>(std::max<int>(out.left, L));
  return code;
}

int CClefReader::LocateClefChange(const TRleRect& span, TClefBuffers& buffers, const TStaveRecord& stave,
                                      int s) {
  const int W = m_page.bitmap.width;
  TRleRect b0, b1;
  const int H = GetStaveBoundsAt(stave, span, b0, b1);
  TRleRect window;
  const int right = std::min(b0.right + 3 * H / 8, W - 1);
  // This first window, at most H columns wide at the span's right end, serves only to find where
  // the search should stop.
  window.Set(std::max<int>(b0.left, right - H), (b0.top + b1.top) / 2, right, (b0.bottom + b1.bottom) / 2);
  uint16_t* profile = buffers.profile.data();
  const size_t capacity = buffers.profile.size();
  TakeClefProfile(m_page.rleImage, window, profile, capacity);
  // The barline and what follows it are no part of the measure's clef.
  int k = window.right - window.left - 1;
  while (k >= 0 && profile[k] <= (H + 10) / 20) --k;
  // Light columns at the right are skipped, and since right is exclusive the darker column k goes
  // too: left = 200 and k = 25 keep 200 to 224.
  window.right = static_cast<int16_t>(window.left + std::max(k, 0));
  // The search itself reaches back to the start of the span.
  window.left = b0.left;

  TClefSearch search;
  search.mode = 0;
  search.stave = s;
  search.record = &stave;
  search.leftBounds = b0;
  search.rightBounds = b1;
  search.window = window;
  search.profile = profile;
  search.scratch = buffers.scratch;
  // The three finders add to this one list, and it is not emptied here, so finds from earlier
  // calls stay until ResetFound.
  search.found = buffers.found;
  search.minimum = TakeClefProfile(m_page.rleImage, window, profile, capacity);
  // The families are not weighed against each other here: each finder has its own queue and emits
  // whatever passes the change score.
  FindBassClef(search, H);
  search.minimum = TakeClefProfile(m_page.rleImage, window, profile, capacity);
  FindTrebleClef(search);
  search.minimum = TakeClefProfile(m_page.rleImage, window, profile, capacity);
  FindCClef(search);
  return 0;
}
