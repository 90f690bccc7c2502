// Pieces of barlines in the gaps between the staves of a system: what tells a
// system barline from the strokes of one stave.

#include "recognition/barlines/GapPieces.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "recognition/barlines/BarlineDetection.h"
#include "recognition/barlines/WavyLine.h"
#include "recognition/page/ColumnProfiler.h"
#include "recognition/page/PageState.h"
#include "recognition/page/StaveTable.h"
#include "recognition/staves/SystemDetection.h"

namespace {

// Finds the strokes that cross the gap between two linked staves and sorts them by shape. For each
// such gap FindGapPieces takes a column profile, FindProfileRuns cuts it into runs in m_runList,
// and ClassifyGapRun measures each run again in a narrow window of its own. That method reads the
// run list and the table's current stave, so both must be set before it is called. The results go
// into the lower stave's gap row, and two or more pieces also set flags on both staves.
constexpr int kMaxRuns = 99;
constexpr int32_t kLinkPrevious = 8;
constexpr int32_t kPiecesBelow = 4;
constexpr int32_t kPiecesAbove = 8;
constexpr int16_t kBeforeStart = 32;

struct TRun {
  int x = 0;
  int width = 0;
  int End() const { return x + width; }
};

TRun RunAt(const int16_t* runs, int i) { return TRun{runs[2 + 2 * i], runs[3 + 2 * i]}; }
int RunCount(const int16_t* runs) { return runs[0] / 2; }


// The shape of a stroke that reaches the full height of the gap.
EGapRun ClassifyFullHeight(const CColumnProfiler& profile, int x, int unit) {
  // With unit 4 the limit is 8: up to 8 columns above half the maximum are thin, 9 to 20 thick,
  // and more are no barline.
  const int L1 = unit == 1 ? 4 : 2 * unit;
  const int half = profile.Max() / 2;
  int n = 0;
  for (int c = x + 1; c < profile.Right() && profile.At(c) > half; ++c) ++n;
  for (int c = x; c >= profile.Left() && profile.At(c) > half; --c) ++n;
  if (n <= L1) return EGapRun::kThin;
  if (n > 2 * L1 + std::max(unit, 3)) return EGapRun::kNone;
  return EGapRun::kThick;
}

// The shape of a stroke that reaches only part of the gap.
EGapRun ClassifyPartialHeight(const CColumnProfiler& profile, int x, int width, int unit) {
  const int L1 = 2 * unit;
  const int F = profile.Max() - 2 * unit;
  // Leaves out strokes whose longest column is under 6 units. Past this line F is above half the
  // maximum, so strong <= wide <= n holds for the counts below.
  if (F - 2 * unit < 2 * unit) return EGapRun::kNone;
  int strong = 0, wide = 0, n = 0;
  // Walks outwards until a column has 2 units of ink or less; the two calls start at x + 1 and x,
  // so no column counts twice.
  auto walk = [&](int from, int step, int limit) {
    for (int c = from; step > 0 ? c < limit : c >= limit; c += step) {
      const int count = profile.At(c);
      if (count <= 2 * unit) break;
      ++n;
      if (count > F) ++strong;
      if (count > profile.Max() / 2) ++wide;
    }
  };
  walk(x + 1, 1, profile.Right());
  walk(x, -1, profile.Left());
  // Columns that are inked but well short of the maximum make the edge ragged: with unit 4, 10
  // columns of which 5 are strong are rejected.
  if (n - strong > unit) return EGapRun::kRagged;
  if (std::abs(strong - wide) + std::abs(wide - n) + std::abs(strong - n) > 2 * unit) return EGapRun::kRagged;
  if (strong <= L1) {
    if (wide > L1 || n > L1) return EGapRun::kOther;
    return width > 2 * L1 ? EGapRun::kWidePiece : EGapRun::kThinPiece;
  }
  if (wide > L1 && n > L1 && strong <= 2 * L1 && wide <= 2 * L1 && n <= 2 * L1) return width > 2 * L1 ? EGapRun::kWidePiece : EGapRun::kThin;
  return EGapRun::kOther;
}

}  // namespace

// Takes a quarter of the height beyond 4 spacings off the top, then a quarter of what is left off
// the bottom. From 100 to 300 with spacing 20, top moves by 120 / 4 to 130 and bottom by 90 / 4 to
// 278. The gap must be taller than 4 spacings, or the window would grow instead.
void NarrowTallGap(int& top, int& bottom, int spacing) {
  top += (bottom - 4 * spacing - top) / 4;
  bottom -= (bottom - 4 * spacing - top) / 4;
}

// Replaces a wide run by one centred on the stave's start, wherever the run itself lay: with unit
// 4, anything over 8 columns becomes 8 columns from xStart - 4.
void NarrowStartRun(int16_t* runs, int index, int xStart, int unit) {
  const int L = std::max(2 * unit, 6);
  if (runs[3 + 2 * index] <= L) return;
  runs[2 + 2 * index] = static_cast<int16_t>(xStart - (L + 1) / 2);
  runs[3 + 2 * index] = static_cast<int16_t>(L);
}

int CBarlineDetection::FindProfileRuns(int threshold, const TRleRect& rect, const uint16_t* profile,
                                     int16_t* runs) const {
  const int width = rect.right - rect.left;
  int n = 0;
  // Scanning stops after 99 runs, so the rightmost ones are dropped and the list cannot overflow.
  for (int i = 0; i < width && n < kMaxRuns;) {
    if (profile[i] < threshold) {
      ++i;
      continue;
    }
    const int start = i;
    while (i < width && profile[i] >= threshold) ++i;
    runs[2 + 2 * n] = static_cast<int16_t>(rect.left + start);
    runs[3 + 2 * n] = static_cast<int16_t>(i - start);
    ++n;
    // The column that ended the run is already known to be below the threshold, so it is skipped.
    ++i;
  }
  runs[0] = static_cast<int16_t>(2 * n);
  runs[1] = 0;
  return 2 * n;
}

// Cuts a window around the run, tests it, and names the stroke's shape from a fresh profile. The
// entry's rectangle is written only after the connection and wavy line tests, so a run they reject
// leaves it as the caller set it.
EGapRun CBarlineDetection::ClassifyGapRun(int i, int slot, int spacing, TBarlineEntry& entry) {
  (void)slot;
  const TStaveTable& table = *m_page.staveTable;
  const int W = m_page.bitmap.width;
  const int U = m_page.unit;
  const int S = spacing;
  const int n = RunCount(m_runList);
  const TRun run = RunAt(m_runList, i);
  const bool hasPrevious = i > 0;
  const bool hasNext = i + 1 < n;
  const int previousEnd = hasPrevious ? RunAt(m_runList, i - 1).End() : 0;
  const int nextStart = hasNext ? RunAt(m_runList, i + 1).x : W;

  int left = std::max(0, run.x - S / 2);
  // The window stops at the neighbouring runs so that their ink does not enter this run's profile.
  if (hasPrevious && previousEnd >= left) left = previousEnd;
  int right = std::min({W, run.End() + S / 2, nextStart});
  // Crossed bounds are rebuilt around each other: left 50 and right 48 with U = 4 give 46 to 52.
  // The old left is kept because right still needs it.
  if (left >= right) {
    const int m = std::max(1, U / 2);
    const int oldLeft = left;
    left = std::max(0, right - m);
    right = std::min(W, oldLeft + m);
  }
  const TStaveRecord& lower = table.staves[table.current];
  const TStaveRecord& upper = table.staves[std::max(0, table.current - 1)];
  TStaffLines upperLines{}, lowerLines{};
  // The lines are taken at the run's own x, so the window follows staves that slope.
  upperLines.x = lowerLines.x = run.x;
  InterpolateStaffLines(upperLines, upper);
  InterpolateStaffLines(lowerLines, lower);
  const int top = BottomLine(upperLines) + U;
  const int bottom = TopLine(lowerLines) - U;
  TRleRect window;
  window.Set(left, top, right, bottom);

  // A run less than 3 columns from a neighbour, as in a close pair, skips the connection test.
  const bool isolated = (!hasPrevious || run.x - previousEnd >= 3) && (!hasNext || nextStart - run.End() >= 3);
  if (isolated &&
      CSystemDetection(m_page).TestStaveConnection(lower, window, (upper.lineSpacing + lower.lineSpacing) / 2) !=
          EStrokeSides::kBarline) {
    return EGapRun::kNone;
  }

  CColumnProfiler profile(m_page.rleImage, W, m_page.bitmap.height);
  profile.Take(left, top, right, bottom);
  if (CWavyLineTest(m_page).IsWavyBarline(left, top, right, bottom)) return EGapRun::kNone;
  const int max = profile.Max();
  const int min = profile.Min();
  const int mean = profile.Mean();
  entry.x0 = static_cast<int16_t>(run.x);
  entry.y0 = static_cast<int16_t>(top);
  entry.x1 = static_cast<int16_t>(run.End());
  // The lower edge is the top plus the longest column's ink count, not the row where the ink ends.
  entry.y1 = static_cast<int16_t>(top + max);
  const int h = bottom - top;
  if (max < h / 4 || min > max / 2 || (2 * min < mean && mean > 3 * max / 4)) return EGapRun::kNone;
  // For a gap of 100 rows at higher resolutions the longest column needs at least 62; from 76 on
  // it counts as full height.
  if (m_page.dpi > 192 && max < h / 2 + h / 8) return EGapRun::kNone;
  if (h - max < h / 4) return ClassifyFullHeight(profile, run.x, U);
  return ClassifyPartialHeight(profile, run.x, run.width, U);
}

void CBarlineDetection::FindGapPieces() {
  TStaveTable& table = *m_page.staveTable;
  const int W = m_page.bitmap.width;
  const int H = m_page.bitmap.height;
  const int U = m_page.unit;
  const bool high = m_page.dpi > 192;
  CColumnProfiler profile(m_page.rleImage, W, H);
  const int staves = std::min<int>(table.count, static_cast<int>(m_page.gapBarlines.size()));
  for (int k = 1; k < staves; ++k) {
    TStaveRecord& stave = table.staves[k];
    if (!(stave.linkFlags & kLinkPrevious)) continue;
    TStaveRecord& upper = table.staves[k - 1];
    const int S = stave.lineSpacing;
    const int B1 = BottomLine(upper.samples[0]);
    const int B2 = BottomLine(LastSample(upper));
    const int T1 = TopLine(stave.samples[0]);
    const int T2 = TopLine(LastSample(stave));
    // The smaller y of the line's two ends is used, so on a sloping stave the window starts from
    // the higher end.
    int top = std::max(0, std::min(B1, B2) - U);
    int bottom = std::min(H, std::min(T1, T2) + U);
    if (high && std::max(T1, T2) - std::max(B1, B2) > 2 * S && bottom - top > 4 * S) NarrowTallGap(top, bottom, S);
    if (!profile.Take(stave.samples[0].x - 4 * S, top, stave.xEnd + 2 * S, bottom)) continue;
    const int h = bottom - top;
    // At low resolution the mean pulls the threshold down: 100 rows with mean 10 give 30 instead
    // of 50.
    const int threshold = high ? h / 2 : (h / 2 + profile.Mean()) / 2;
    std::vector<uint16_t> values(static_cast<size_t>(profile.Right() - profile.Left()));
    for (int x = profile.Left(); x < profile.Right(); ++x) values[static_cast<size_t>(x - profile.Left())] = static_cast<uint16_t>(profile.At(x));
    FindProfileRuns(threshold, profile.Rect(), values.data(), m_runList);

    // ClassifyGapRun takes the lower stave from here.
    table.current = k;
    TBarlineRow& row = m_page.gapBarlines[static_cast<size_t>(k)];
    const int runs = RunCount(m_runList);
    const int xStart = stave.xStart;
    // Slot 0 is kept for the row's fill count.
    int slot = 1;
    int i = 0;
    auto entryAt = [&](int s) -> TBarlineEntry& {
      TBarlineEntry& entry = row.entries[s];
      entry = TBarlineEntry{};
      entry.y0 = static_cast<int16_t>(top);
      entry.y1 = static_cast<int16_t>(bottom);
      return entry;
    };
    const int lastSlot = kBarlineRowEntries - 1;
    // Runs before the start each keep a slot, with kind 0 when they are neither thin nor thick.
    for (; i < runs && slot < lastSlot && RunAt(m_runList, i).End() <= xStart - U / 2; ++i) {
      TBarlineEntry& entry = entryAt(slot);
      const EGapRun code = ClassifyGapRun(i, slot, S, entry);
      entry.kind = code == EGapRun::kThin || code == EGapRun::kThick ? kBeforeStart : 0;
      ++slot;
    }
    if (i < runs && slot < lastSlot && RunAt(m_runList, i).x <= xStart + U) {
      NarrowStartRun(m_runList, i, xStart, U);
      TBarlineEntry& entry = entryAt(slot);
      const EGapRun code = ClassifyGapRun(i, slot, S, entry);
      // The run at the stave's start is never dropped; if its shape is rejected it is entered as a
      // thin piece.
      entry.kind = static_cast<int16_t>(code == EGapRun::kNone ? EGapRun::kThinPiece : code);
      ++slot;
      ++i;
    }
    for (; i < runs && slot < lastSlot; ++i) {
      if (RunAt(m_runList, i).width >= S) continue;
      TBarlineEntry& entry = entryAt(slot);
      const EGapRun code = ClassifyGapRun(i, slot, S, entry);
      entry.kind = static_cast<int16_t>(code);
      // A rejected run, or one too near the start, does not advance the slot, so the next run
      // overwrites it. The last one may stay behind, and readers must stop at the count.
      if (code != EGapRun::kNone && entry.x0 > xStart + U) ++slot;
    }
    // This is the next free slot, one more than the number of pieces, so the test below asks for
    // at least two.
    row.entries[0].x0 = static_cast<int16_t>(slot);
    if (slot > 2) {
      upper.barlineFlags |= kPiecesBelow;
      stave.barlineFlags |= kPiecesAbove;
    }
  }
}
