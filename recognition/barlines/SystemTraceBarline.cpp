// One system barline followed from its piece between the staves through every
// stave of the system, and the tests that accept it for all of them.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "recognition/barlines/BarlineDetection.h"
#include "recognition/barlines/StrokeProbe.h"
#include "recognition/barlines/SystemFrame.h"
#include "recognition/page/PageState.h"
#include "recognition/page/StaveTable.h"

namespace {

constexpr int32_t kBarlineTraced = 2;
constexpr int32_t kBarlineLinkNext = 4;
constexpr int32_t kBarlineLinkPrevious = 8;
// The width class from MeasureStroke is cast to int and compared with these two, so they must keep
// the values of EStrokeWidth.
constexpr int16_t kTracedThin = 2;
constexpr int16_t kTracedThick = 4;
constexpr int16_t kTraceStartBarline = 8;


int16_t Clamp16(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

}  // namespace

// Writes a candidate into slot k of every stave's row, carrying the measured offset from stave to
// stave, and advances the row headers only if AcceptTracedBarline agrees. A refused candidate
// stays beyond the header's count, and the next one overwrites it.
void CBarlineDetection::TraceSystemBarline(int i, int f, int e, int top, bool trial) {
  TStaveTable& table = *m_page.staveTable;
  const int U = m_page.unit;
  const int W = m_page.bitmap.width;
  const bool high = m_page.dpi > 192;
  const TBarlineRow& pieces = m_page.gapBarlines[static_cast<size_t>(f)];
  const TBarlineEntry& P = pieces.entries[i];
  const int mode = table.staves[f].alignmentMode;
  // The first stave's count serves for all rows, because the headers of a system are reset
  // together and advanced together.
  const int k = m_page.staveBarlines[static_cast<size_t>(f)].Count();
  if (k < 1 || k >= kBarlineRowEntries) return;
  const int n = e - f;
  std::vector<int> deviation(static_cast<size_t>(n), 0);
  CStrokeProbe probe(m_page.rleImage, W, m_page.bitmap.height);
  int shift = 0;

  for (int s = f; s < e; ++s) {
    table.current = s;
    table.currentRecord = &table.staves[s];
    TStaveRecord& stave = table.staves[s];
    TBarlineRow& row = m_page.staveBarlines[static_cast<size_t>(s)];
    TBarlineEntry& entry = row.entries[k];
    // The slot is emptied first, so a stave left by an early continue shows x0 and kind 0, which
    // EndsAtStave reads as a missing stroke.
    entry = TBarlineEntry{};
    if (!trial) stave.barlineFlags |= kBarlineTraced;
    const int S = stave.lineSpacing;
    const int w = stave.lineWeight;
    TStaffLines lines{};
    lines.x = P.x0;
    InterpolateStaffLines(lines, stave);
    int m = P.x0;
    if (P.x0 - stave.xStart < S) {
      m = stave.xStart;
    } else if (mode == kModeByDrift) {
      // With a drift of 100, a stave whose top line lies 300 rows below the reference expects the
      // barline 3 columns further left.
      m = P.x0 - RoundDiv(TopLine(lines) - top, stave.drift);
    } else if (mode == kModeAligned) {
      m = P.x0 + AlignedShift(stave, P.x0);
    }
    // The window covers the piece itself as well as the expected place, half a spacing to each
    // side. With a piece from 500 to 504, m 500, shift 0 and S 20 it runs from 490 to 514.
    int left = std::max(0, std::min<int>(P.x0, m + shift - S / 2));
    int right = std::min(W, std::max<int>(P.x1, m + shift + S / 2 + (P.x1 - P.x0)));
    if (i + 1 <= pieces.Last() && right > pieces.entries[i + 1].x0) {
      // The window keeps its width and moves away by half the overlap, rounded up: an overlap of
      // 10 moves it by 5.
      const int d = (right - pieces.entries[i + 1].x0 + 1) / 2;
      left = std::max(0, left - d);
      right = std::max(0, right - d);
    } else if (i > 1 && left < pieces.entries[i - 1].x1) {
      const int d = (pieces.entries[i - 1].x1 - left + 1) / 2;
      left = std::min(W, left + d);
      right = std::min(W, right + d);
    }
    const int few = lines.count <= 3 ? S : 0;
    const int rowsTop = TopLine(lines) - few - U;
    const int rowsBottom = BottomLine(lines) + few + U;
    const TProbe window = probe.Columns(left, rowsTop, right, rowsBottom);
    const TRleRect windowRect = probe.Rect();
    const int max = window.max;
    const int tall = high ? 2 * S + S / 2 : 2 * S - S / 2;
    // With S 20, U 3 and high resolution, tall is 50. A max of 80 gives 80 - 5 - 3 = 72, while a
    // max of 50 or less falls back to 30.
    const int threshold = max > tall ? max - max / 16 - U : S + S / 2;
    int x = 0, width = 0;
    // The class goes into the entry's kind with the check bits.
    int kind = static_cast<int>(MeasureStroke(probe, threshold, x, width));
    const bool repeated = k >= 2 && std::abs(x - row.entries[k - 1].x0) < U / 2;
    // Skipping a stave leaves its deviation at 0 and keeps shift, so the next stave is searched
    // with the offset of the last stroke taken.
    if (kind == 0 || (kind == kTracedThick && max < 4 * S - S / 2) || repeated) continue;
    if (x + U < stave.xStart) {
      // A stroke before the lines begin stands for the barline at their start.
      x = stave.xStart;
      width = U <= 2 ? 3 : U;
      kind = kTracedThin;
    }
    entry = TBarlineEntry{Clamp16(x), windowRect.top, Clamp16(x + width), windowRect.bottom,
                          static_cast<int16_t>(kind)};
    const bool apartLeft = i < 2 || P.x0 - pieces.entries[i - 1].x0 >= 2 * U;
    const bool apartRight = i >= pieces.Last() || pieces.entries[i + 1].x0 - P.x0 >= 2 * U;
    // The closer check is kept for strokes with room around them: a spacing from both stave ends,
    // no link to a neighbouring stave, and no other piece within 2 * U.
    if (x - stave.xStart >= S && stave.xEnd - width - x >= S && !(stave.linkFlags & (kBarlineLinkNext | kBarlineLinkPrevious)) &&
        apartLeft && apartRight) {
      const ETracedStroke r =
          VerifyTracedBarline(stave, x, TopLine(lines) - few, x + width, BottomLine(lines) + few, w / 8 + S);
      if (r != ETracedStroke::kBarline) {
        // Only the kind is cleared. The coordinates remain, so EndsAtStave still probes this place
        // where x0 is not 0.
        entry.kind = 0;
        continue;
      }
      // A checked barline keeps the check's bit in its kind.
      kind |= static_cast<int>(r);
    }
    // This replaces the whole kind, check bits included, for a stroke at the start of the stave.
    if (x - 2 * U < stave.xStart && kind != 0) kind = kTraceStartBarline;
    entry.kind = static_cast<int16_t>(kind);
    deviation[static_cast<size_t>(s - f)] = x - m;
    // The offset is taken from m without the old shift, so shift is replaced at each stave and
    // does not add up.
    shift = x - m;
  }

  const bool accepted = AcceptTracedBarline(f, e, k, deviation);
  for (int s = f; s < e; ++s) {
    TBarlineRow& row = m_page.staveBarlines[static_cast<size_t>(s)];
    if (accepted) {
      row.entries[0].x0 = static_cast<int16_t>(k + 1);
      EndsAbove(row) = static_cast<int16_t>(EndsAbove(row) + PendingAbove(row));
      EndsBelow(row) = static_cast<int16_t>(EndsBelow(row) + PendingBelow(row));
    }
    // The pending marks are cleared after a refusal too, or they would be added to the next
    // barline's counts.
    PendingAbove(row) = 0;
    PendingBelow(row) = 0;
  }
}
