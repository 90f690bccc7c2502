// The accepted staves made exact: each sample's lines snapped to the black
// rows, the staves' ends moved onto their true columns, and the page's skew
// measured from the staves' drift.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "recognition/page/PageState.h"
#include "recognition/page/StaveTable.h"
#include "recognition/staves/StaveDetection.h"

namespace {


// Keeps xEnd and the last sample's x equal. With no samples the column goes into sample 0.
void SetEnd(TStaveRecord& stave, int x) {
  stave.samples[std::max(stave.sampleCount, 1) - 1].x = x;
  stave.xEnd = x;
}

}  // namespace

// Works through each stave from left to right, snapping a sample's lines before searching for the
// stave's end beside it, because the search window takes its rows from those lines. The right ends
// are trimmed only after all staves are done, since a block found at one of them decides whether
// the rest are tried again.
void CStaveDetection::RefineStaveLines(TStaveTable& table) {
  const int unit = m_page.unit;
  const int sixth = m_page.sixth;
  const int width = m_page.bitmap.width;
  const int height = m_page.bitmap.height;
  // One buffer serves row and column profiles alike, hence the larger page side as its size. Each
  // profile overwrites the one before, so it must be used up before the next is taken.
  std::vector<uint16_t> profile(static_cast<size_t>(std::max<int>(std::max(height, width), 4 * sixth)), 0);
  int min = 0, max = 0, mean = 0;
  auto rowsOf = [&](const TStaffLines& sample, int margin, int x0, int x1) {
    TRleRect window;
    window.Set(std::max(0, x0), std::max(0, TopLine(sample) - margin), std::min(width, x1),
               std::min(height, BottomLine(sample) + margin));
    return window;
  };
  for (int i = 0; i < table.count; ++i) {
    table.current = i;
    table.currentRecord = &table.staves[i];
    TStaveRecord& stave = table.staves[i];
    const int n = stave.sampleCount;
    // First and last sample are treated differently, so a stave needs both.
    if (n < 2) continue;
    const int v = stave.lineSpacing;
    TStaffLines& first = stave.samples[0];
    TRleRect window = rowsOf(first, 4 * unit, first.x, first.x + 2 * sixth);
    if (!window.IsEmpty()) {
      m_page.rleImage.GetRowProfile(window, min, max, mean, profile.data());
      SnapLinesToProfile(window, max, v, first, profile.data());
    }
    window = rowsOf(first, 4 * unit, first.x - 8 * unit, first.x + 2 * sixth);
    if (!window.IsEmpty()) {
      m_page.rleImage.GetColumnProfile(window, min, max, mean, profile.data());
      FindStaveLeftEnd(window, max, stave, profile.data());
    }
    for (int k = 1; k + 1 < n; ++k) {
      TStaffLines& sample = stave.samples[k];
      window = rowsOf(sample, 4 * unit, sample.x - sixth, sample.x + sixth);
      if (window.IsEmpty()) continue;
      m_page.rleImage.GetRowProfile(window, min, max, mean, profile.data());
      // Inner samples are snapped only where some row is black over more than half of the window;
      // elsewhere they keep their old rows.
      if (max > (window.right - window.left) / 2) SnapLinesToProfile(window, max, v, sample, profile.data());
    }
    TStaffLines& last = stave.samples[n - 1];
    window = rowsOf(last, 4 * unit, last.x - 2 * sixth, last.x);
    if (!window.IsEmpty()) {
      m_page.rleImage.GetRowProfile(window, min, max, mean, profile.data());
      SnapLinesToProfile(window, max, v, last, profile.data());
    }
    // The margin is much narrower than for the rows, so that the column counts come mostly from
    // the stave itself and not from what lies above and below it.
    window = rowsOf(last, std::max(2, (unit + 1) / 2), last.x - 2 * sixth, last.x + 8 * unit);
    if (!window.IsEmpty()) {
      m_page.rleImage.GetColumnProfile(window, min, max, mean, profile.data());
      FindStaveRightEnd(window, max, stave, profile.data());
    }
  }
  bool block = false;
  // The call stands before the || so that it runs for each stave; the other way round, the first
  // block found would leave the later staves untrimmed.
  for (int i = 0; i < table.count; ++i) block = TrimStaveRightEnd(table.staves[i], profile.data(), 0) || block;
  if (!block) return;
  // A block at one stave's end suggests that the others run into one too.
  for (int i = 0; i < table.count; ++i) {
    // A zero here means that the first pass recorded no block for this stave.
    if (table.staves[i].endTrim[2] == 0) TrimStaveRightEnd(table.staves[i], profile.data(), 2 * sixth);
  }
}

// Goes down the lines, predicting each one a spacing below the line above as that now stands, so a
// correction to one line carries on to the next. A line with no strong row nearby, or with a band
// too thick for a line, keeps its old row.
void CStaveDetection::SnapLinesToProfile(const TRleRect& window, int level, int spacing, TStaffLines& sample,
                                         const uint16_t* profile) const {
  const int floor = level - 4 * m_page.unit;
  const int rows = window.bottom - window.top;
  const int lines = std::clamp(sample.count, 0, kMaxStaffLines);
  int predicted = sample.y[0];
  for (int l = 0; l < lines; ++l) {
    if (l > 0) predicted = sample.y[l - 1] + spacing;
    const int at = predicted - window.top;
    int found = -1;
    if (spacing < 4) {
      // With so small a spacing there is no room to search, and the predicted row is taken without
      // testing its strength.
      if (at >= 0 && at < rows) found = at;
    } else {
      for (int k = 0; k <= 2 * (spacing / 2 - 1) && found < 0; ++k) {
        // The offsets run 0, -1, 1, -2, 2 and so on, so the nearest strong row wins. With spacing
        // 12 they end at 5 on each side, short of halfway to the next line.
        const int row = at + (k % 2 ? -(k + 1) / 2 : k / 2);
        if (row >= 0 && row < rows && profile[row] > floor) found = row;
      }
    }
    if (found < 0) continue;
    int top = found;
    while (top > 0 && profile[top - 1] >= floor) --top;
    int bottom = found;
    while (bottom + 1 < rows && profile[bottom + 1] >= floor) ++bottom;
    // The line goes to the middle of its band: rows 10 to 12 in a window that starts at 400 give
    // 411. A band of two units or more is refused.
    if (bottom - top + 1 < 2 * m_page.unit) sample.y[l] = window.top + (top + bottom) / 2;
  }
}

// Reads the column counts from the left as a tall column, a fall below it, an empty gap and then
// new ink, and starts the stave at that ink. If one of these is missing, as when the lines run on
// from the tall column without a gap, the old start stays.
void CStaveDetection::FindStaveLeftEnd(const TRleRect& window, int level, TStaveRecord& stave,
                                       const uint16_t* profile) const {
  const int n = window.right - window.left;
  const int t = level - (m_page.unit + 1) / 2;
  // Columns past the window count as low, so a fall at its very edge needs no bounds check.
  auto below = [&](int i) { return i >= n || profile[i] < t; };
  int a = 0;
  while (a < n && profile[a] < t) ++a;
  int b = a;
  while (b < n && !(below(b) && below(b + 1) && below(b + 2))) ++b;
  int e = b;
  while (e < n && profile[e] != 0) ++e;
  int g = e + 1;
  while (g < n && profile[g] == 0) ++g;
  if (a >= n || b >= n || e >= n || g >= n) return;
  if (a < b && b <= e && e < g && window.left + g < window.right - 1) {
    stave.xStart = stave.samples[0].x = window.left + g;
  }
}

// Finds the rightmost tall column and decides whether it belongs to the stave. If an empty column
// lies to its left with enough ink beyond, the stave ends before that gap; if no gap is found, the
// stave reaches at least to the tall column. In other cases the old end stays.
void CStaveDetection::FindStaveRightEnd(const TRleRect& window, int level, TStaveRecord& stave,
                                        const uint16_t* profile) const {
  const int n = window.right - window.left;
  const int x0 = window.left;
  const int unit = m_page.unit;
  // With unit 4 a column is strong from level - 4 + 1, that is level - 3.
  const int strong = level - unit + (unit + 2) / 4;
  const int weak = (unit + 1) / 2;
  int j = n - 1;
  while (j >= 0 && profile[j] < strong) --j;
  if (j < 0) return;
  auto weakLeft = [&](int i) {
    for (int k = i; k >= std::max(0, i - 3); --k) {
      if (profile[k] >= strong) return false;
    }
    return true;
  };
  // Four columns in a row must be below strong, fewer only at the window's left edge, so a short
  // dip inside the tall stroke does not count as its side.
  int s = j;
  while (s >= 0 && !weakLeft(s)) --s;
  if (s < 0) return;
  int w = s;
  while (w >= 0 && profile[w] != 0) --w;
  int e = -1;
  if (w >= 0) {
    int sum = 0;
    for (int i = w; i >= 0; --i) {
      if (profile[i] > weak) sum += profile[i];
      // Specks left of the gap do not count as the stave: columns of weak or less add nothing, and
      // the rest must sum to more than two units.
      if (sum > 2 * unit) {
        e = i;
        break;
      }
    }
  }
  // Positions are page columns from here on; 0 stands for none.
  const int pe = e >= 0 ? x0 + e : 0;
  const int pw = w >= 0 ? x0 + w : 0;
  const int ps = x0 + s;
  const int pj = x0 + j;
  if (x0 < pe && pe < pw && pw <= ps && ps < pj) {
    SetEnd(stave, pe);
    return;
  }
  if (pw == 0 && pe == 0 && x0 < ps && ps < pj) {
    const int low = std::max(unit, (stave.lineSpacing + 2) / 4);
    int end = pj;
    for (int i = 0; i + 1 < n; ++i) {
      if (profile[i] <= low && profile[i + 1] <= low) {
        // Ink beyond the tall column may extend the end, but a low pair further left cannot pull
        // it back.
        end = std::max(pj, x0 + i);
        break;
      }
    }
    SetEnd(stave, end);
  }
}

// Looks for a black block that the stave's right end has run into and pulls the end back before
// it. The result tells whether a block was recorded; endTrim[2] and endTrim[3] then hold its
// columns, and they stay zero when the search finds none. A nonzero allowance looks that far
// beyond the end as well.
bool CStaveDetection::TrimStaveRightEnd(TStaveRecord& stave, uint16_t* profile, int allowance) const {
  const int n = stave.sampleCount;
  if (n < 1) return false;
  const int v = stave.lineSpacing;
  const int sixth = m_page.sixth;
  const int width = m_page.bitmap.width;
  const TStaffLines& last = stave.samples[n - 1];
  const int x = last.x;
  TRleRect window;
  window.Set(std::max(0, x - 4 * sixth), std::max(0, TopLine(last) - 2 * v), std::min(width, x),
             std::min<int>(m_page.bitmap.height, BottomLine(last) + 2 * v));
  if (window.IsEmpty()) return false;
  int min = 0, max = 0, mean = 0;
  m_page.rleImage.GetRowProfile(window, min, max, mean, profile);
  // If the rows are almost fully black the window lies inside the block, so it is widened to the
  // left, at most twice, to bring the block's left edge into view. With a spacing of 20 that means
  // fewer than 10 white columns in the mean row.
  for (int k = 0; k < 2 && (window.right - window.left) - mean < (v + 1) / 2 && window.left > 0; ++k) {
    window.Set(std::max(0, window.left - 4 * sixth), window.top, window.right, window.bottom);
    m_page.rleImage.GetRowProfile(window, min, max, mean, profile);
  }
  std::fill(stave.endTrim, stave.endTrim + 4, 0);
  window.Set(window.left, window.top, std::min(width, x + allowance), window.bottom);
  if (window.IsEmpty()) return false;
  const int x0 = window.left;
  const int right = window.right;
  const int height = window.bottom - window.top;
  m_page.rleImage.GetColumnProfile(window, min, max, mean, profile);

  // Leftwards over the black block to the first columns that are not black
  // from top to bottom.
  const int wanted = std::min((m_page.unit + 1) / 2, 3);
  int met = 0;
  int i = right - 1;
  while (i >= x0 && met < wanted) {
    // One white row is forgiven in a block column. The columns met need not be adjacent.
    if (profile[i - x0] < height - 1) ++met;
    --i;
  }
  if (met < wanted) i = x0 - 1;
  // With a spacing of 20, unit 5 and the right edge at 1000, a block over columns 950 to 999 stops
  // the walk at i = 946; 54 is more than 40, so it counts as a block.
  if (right - i > 2 * v) {
    stave.endTrim[2] = i;
    auto count = [&](int c) { return c < right ? static_cast<int>(profile[c - x0]) : 0; };
    int peak = x0 - 1;
    for (int c = i; c >= x0; --c) {
      if (count(c) > count(c + 1) && count(c) > count(c + 2) && count(c) > count(c + 3)) {
        peak = c;
        break;
      }
    }
    // Lines that run into the block without a higher column end just before it.
    const int end = peak >= x0 ? peak + 1 : i + 1;
    SetEnd(stave, end);
    stave.endTrim[3] = end;
    return true;
  }
  // On the second pass a stave without a block of its own is marked as ending at the window's
  // edge, and its end is not moved.
  if (allowance != 0) {
    stave.endTrim[2] = right;
    stave.endTrim[3] = stave.xEnd;
    return true;
  }
  int m1 = 0, a1 = 0;
  m_page.rleImage.GetRowProfile(window, m1, max, a1, profile);
  // From here the rows are judged instead of the columns, which can still find a block whose
  // columns are not black from top to bottom.
  if (m1 <= 2 * v && a1 <= 4 * v) return false;
  TRleRect near;
  near.Set(std::max(0, right - a1), window.top, right, window.bottom);
  int a2 = 0;
  m_page.rleImage.GetRowProfile(near, min, max, a2, profile);
  TRleRect inner;
  inner.Set(std::max(0, right - a1 - std::max(0, a1 - a2 - v)), window.top, right - v, window.bottom);
  if (inner.IsEmpty()) return false;
  int m3 = 0, big3 = 0, a3 = 0;
  m_page.rleImage.GetRowProfile(inner, m3, big3, a3, profile);
  const int w3 = inner.right - inner.left;
  // The inner window must be about seven eighths black: at 100 columns wide the mean row needs
  // more than 87.
  if (a3 <= w3 - (w3 + 4) / 8) return false;
  // The block's left edge is uneven, so two columns are kept: one halfway between the longest and
  // the mean row, the other halfway between the shortest and the mean.
  stave.endTrim[3] = (right - v) - (big3 + a3 + 1) / 2;
  stave.endTrim[2] = (right - v) - (m3 + a3 + 1) / 2;
  // The end stops two spacings short of the block, but it never moves outwards or left of the
  // stave's start.
  SetEnd(stave, std::max(stave.xStart, std::min(stave.xEnd, stave.endTrim[3] - 2 * v)));
  return true;
}

// Leaves each stave's samples with strictly rising x, dropping a sample that does not lie right of
// the one kept before it: 100, 300, 300, 500 becomes 100, 300, 500.
void CStaveDetection::RemoveSampleOverlaps() {
  TStaveTable& table = *m_page.staveTable;
  for (int s = 0; s < table.count; ++s) {
    TStaveRecord& stave = table.staves[s];
    int k = 1;
    while (k < stave.sampleCount) {
      if (stave.samples[k].x > stave.samples[k - 1].x) {
        ++k;
        continue;
      }
      // k stays where it is, since the sample moved into its place has yet to be compared with the
      // same predecessor.
      std::move(stave.samples + k + 1, stave.samples + stave.sampleCount, stave.samples + k);
      --stave.sampleCount;
      stave.samples[stave.sampleCount] = TStaffLines{};
    }
    if (stave.sampleCount > 0) stave.xEnd = stave.samples[stave.sampleCount - 1].x;
  }
}

// Lets the wide staves vote on a direction and averages the slope of those that agree. The skew is
// given as columns per row of drift, so a smaller magnitude means a steeper page, and 0 means no
// skew was settled on. Falling staves give positive values, rising ones negative.
int CStaveDetection::EstimatePageSkew() {
  TStaveTable& table = *m_page.staveTable;
  const int wide = 16 * m_page.sixth;
  int flat = 0, falling = 0, rising = 0;
  for (int s = 0; s < table.count; ++s) {
    TStaveRecord& stave = table.staves[s];
    if (stave.xEnd - stave.xStart <= wide || stave.sampleCount < 1) continue;
    stave.drift = TopLine(stave.samples[stave.sampleCount - 1]) - TopLine(stave.samples[0]);
    if (stave.drift > 15) ++falling;
    else if (stave.drift < -15) ++rising;
    else ++flat;
  }
  // Staves that speak against a direction include the level ones. One is outvoted by four, two by
  // seven; a single tilted stave is enough when none speaks against it.
  const int ff = flat + falling;
  const int fr = flat + rising;
  int direction = 0;
  if (ff == 0 && rising > 0) direction = -1;
  else if (fr == 0 && falling > 0) direction = 1;
  else if ((ff <= 1 && rising > 3) || (ff <= 2 && rising > 6)) direction = -1;
  else if ((fr <= 1 && falling > 3) || (fr <= 2 && falling > 6)) direction = 1;
  double sum = 0;
  int used = 0;
  for (int s = 0; s < table.count && direction != 0; ++s) {
    const TStaveRecord& stave = table.staves[s];
    if (stave.xEnd - stave.xStart <= wide || stave.drift * direction <= 15) continue;
    // A stave 2000 columns wide that falls 20 rows gives (2000 + 10) / 20 = 100. The filter above
    // ensures that the drift is not zero here.
    sum += (stave.xEnd - stave.xStart + std::abs(stave.drift) / 2) / stave.drift;
    ++used;
  }
  table.skew = used ? static_cast<int32_t>(std::lround(sum / used)) : 0;
  return table.skew;
}
