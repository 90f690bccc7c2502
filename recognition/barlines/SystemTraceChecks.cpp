// Whether a barline traced through a system is accepted for all its staves:
// its measured positions agree, and in each stave its stroke ends above and
// below as a barline of this system does.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "recognition/barlines/BarlineDetection.h"
#include "recognition/barlines/StrokeProbe.h"
#include "recognition/barlines/SystemFrame.h"
#include "recognition/page/PageState.h"
#include "recognition/page/StaveTable.h"

namespace {

constexpr int32_t kChecksPiecesBelow = 4;
constexpr int32_t kChecksPiecesAbove = 8;
constexpr int32_t kChecksLinkSystem = 16;


// 15/16 of the height.
int Nearly(int h) { return h - h / 16; }
// The share of a probe that a stroke through the neighbouring gap fills.
int GapShare(int h) { return h - (h + 4) / 8 - (h + 2) / 4; }

}  // namespace

// Tests the positions first, then lets EndsAtStave judge each stave against two shared allowances
// of failures. The caller's deviation values are changed on the way.
bool CBarlineDetection::AcceptTracedBarline(int f, int e, int k, std::vector<int>& deviation) {
  TStaveTable& table = *m_page.staveTable;
  const int n = e - f;
  const int mode = table.staves[f].alignmentMode;
  int sum = 0;
  for (int s = f + 1; s < e; ++s) sum += deviation[static_cast<size_t>(s - f)];
  // What the staves have in common is taken out and only their own scatter stays. For three staves
  // with deviations of 6 and 6 after the first, sum / n is 4 and 2 remains in each.
  for (int s = f + 1; s < e; ++s) deviation[static_cast<size_t>(s - f)] -= sum / n;

  const TBarlineEntry& first = m_page.staveBarlines[static_cast<size_t>(f)].entries[k];
  int D = 0;
  for (int s = f + 1; s < e; ++s) {
    const TStaveRecord& stave = table.staves[s];
    const TBarlineEntry& entry = m_page.staveBarlines[static_cast<size_t>(s)].entries[k];
    // A stave without a stroke has no position to compare. EndsAtStave counts it as a failure
    // instead.
    if (entry.x0 == 0) continue;
    int position = entry.x0 - AlignedShift(stave, entry.x0);
    // Undoes the correction made in TraceSystemBarline, so that every stave's position can be
    // compared with the first stave's column.
    if (mode == kModeByDrift) position = entry.x0 + RoundDiv(entry.y0 - first.y0, stave.drift);
    D = std::max(D, std::abs(position - deviation[static_cast<size_t>(s - f)] - first.x0));
  }
  const int S = table.staves[e - 1].lineSpacing;
  // With a spacing of 20, a disagreement of 15 columns refuses the barline for all staves.
  if (D >= S / 2 + S / 4) return false;

  // Each allowance is the number of failures that may pass. Four staves allow one and the second
  // makes it negative; with fewer than four staves the first already does.
  int B1 = n / 4;
  int B2 = n / 4;
  bool allPass = true;
  for (int s = f; s < e; ++s) {
    // CheckAboveStave and CheckBelowStave find their stave through table.current, so it must be
    // set before EndsAtStave runs.
    table.current = s;
    table.currentRecord = &table.staves[s];
    EndsAtStave(table.staves[s], k, m_page.staveBarlines[static_cast<size_t>(s)], n, B1, B2, allPass);
  }
  // B2 refuses by itself, while an overspent B1 refuses only when some stave has also cleared
  // allPass.
  return !(B2 < 0 || (!allPass && B1 < 0));
}

// Judges one stave's stroke: it notes whether the stroke ends above and below, tries a direct test
// against the piece flags, and turns to the two stave checks only when that fails. Failures are
// taken from B1 and B2, which all staves share.
void CBarlineDetection::EndsAtStave(const TStaveRecord& stave, int k, TBarlineRow& row, int n, int& B1, int& B2,
                                  bool& allPass) {
  const int U = m_page.unit;
  const int S = stave.lineSpacing;
  const int w = stave.lineWeight;
  const TBarlineEntry& E = row.entries[k];
  CStrokeProbe probe(m_page.rleImage, m_page.bitmap.width, m_page.bitmap.height);
  if (E.x0 == 0 && E.kind == 0) {
    // No stroke was taken in this stave: its slot holds nothing to probe, and
    // a barline missing from a stave counts as one that fails its check.
    --B1;
    allPass = false;
    return;
  }
  const int x0 = E.x0, y0 = E.y0, x1 = E.x1, y1 = E.y1;
  const int wideL = x0 - S / 2;
  const int wideR = x1 + S / 2;
  // ClassifyStroke reads the window that the probe holds at that moment, so this must be called
  // right after the Columns call that gave p.
  auto clean = [&](const TProbe& p) { return ClassifyStroke(probe, w + w / 4, p.max) != EStrokeWidth::kNone; };
  if (stave.linkFlags & kChecksLinkSystem) {
    // B1 is set afresh at each linked stave: for four staves it becomes 3, whatever the staves
    // before it have spent.
    B1 = n / 2 + n / 4;
    const TProbe p = probe.Columns(wideL, y0, wideR, y1);
    if (p.max > (y1 - y0) - 2 * U && !clean(p)) --B1;
  }
  // Near the start of the stave no ends are noted and no further check is made, so both pending
  // marks stay 0.
  if (std::abs(x0 - stave.xStart) <= 2 * S) return;

  const bool apart = k < 3 || x0 - row.entries[k - 1].x1 > U;
  const bool beforeEnd = x0 <= stave.xEnd - 4 * S;
  auto ends = [&](int top, int bottom) {
    const TProbe p = probe.Columns(wideL, top, wideR, bottom);
    // A stroke that runs through the added spacing nearly fills the window. One short by U + U / 2
    // rows or more ends before it.
    if (p.max <= p.rows - (U + U / 2)) return true;
    return !clean(p) && beforeEnd && apart;
  };
  // These marks are provisional. TraceSystemBarline adds them to the row's counts only when the
  // whole barline is accepted.
  PendingAbove(row) = ends(y0 - S, y1) ? 1 : 0;
  PendingBelow(row) = ends(y0, y1 + S) ? 1 : 0;

  const bool above = stave.barlineFlags & kChecksPiecesAbove;
  const bool below = stave.barlineFlags & kChecksPiecesBelow;
  bool classified = false;
  // Also sets classified, for the last window tried, and the lines after the call rely on it.
  auto fills = [&](int top, int bottom, int tolerance) {
    const TProbe p = probe.Columns(wideL, top, wideR, bottom);
    classified = clean(p);
    return p.max > p.rows - tolerance;
  };
  auto clear = [&](int top, int bottom) { return probe.ColumnMax(wideL, top, wideR, bottom) < U; };
  const int tol = U + U / 2;
  bool direct = false;
  if (above && below) {
    // With pieces on both sides the stroke must run a spacing and U beyond the stave at both ends
    // and also have a barline's width.
    direct = fills(y0 - U - S, y1 + U + S, U) && classified;
  } else {
    bool ends = false;
    if (!above)
      ends = clear(y0 - U - S, y0 - U) &&
             (below ? fills(y0, y1 + S, tol) : clear(y1 + U, y1 + U + S) && fills(y0 - U, y1 + U, tol));
    else
      ends = clear(y1 + U, y1 + U + S) && fills(y0 - S, y1, tol);
    // The width class is not asked for near the end of the stave or close behind the previous
    // barline, where neighbouring ink may spoil it.
    direct = ends && (classified || !beforeEnd || (k > 2 && x0 - row.entries[k - 1].x1 <= U));
  }
  if (!direct) {
    // A side with pieces needs no check here. The check below runs only if the one above passed,
    // so a stave loses at most one from B1 in this block.
    bool pass = above ? true : CheckAboveStave(E);
    if (!below && pass && !CheckBelowStave(E)) {
      --B1;
      pass = false;
    } else if (!pass) {
      --B1;
    }
    allPass = allPass && pass;
  }
  // Looks for a longest column that is too short within U of the stroke. With a count of 5, w 2
  // and S 20, a column of 42 or less costs one from B2.
  if (m_page.dpi > 192 && probe.ColumnMax(x0 - U, y0, x1 + U, y1) <= stave.samples[0].count * (w + 2 * S) / 5) --B2;
}

bool CBarlineDetection::CheckAboveStave(const TBarlineEntry& E) {
  const TStaveRecord& stave = m_page.staveTable->staves[std::clamp(m_page.staveTable->current, 0, kMaxStaves - 1)];
  const int U = m_page.unit;
  const int S = stave.lineSpacing;
  const int x0 = E.x0, y0 = E.y0, x1 = E.x1, y1 = E.y1;
  CStrokeProbe probe(m_page.rleImage, m_page.bitmap.width, m_page.bitmap.height);
  auto columns = [&](int top, int bottom) { return probe.Columns(x0 - U, top, x1 + U, bottom); };
  auto filled = [&](int top, int bottom, int (*share)(int)) {
    const TProbe p = columns(top, bottom);
    return p.max >= share(p.rows);
  };
  if (m_page.dpi <= 192) {
    // At low resolution the check fails only if both signs agree: no blank row just above the
    // stave, and a column filling more than a quarter of the space higher up.
    const bool dark = probe.RowMin(x0 - S, y0 - 2 * U, x1 + S, y0) > 0;
    const TProbe p = columns(y0 - 2 * S - U, y0 - U);
    return !(dark && p.max > p.rows / 4);
  }
  auto overHalf = [&](int top, int bottom) {
    const TProbe p = columns(top, bottom);
    return p.max > p.rows / 2;
  };
  // The stroke counts as running on upwards only if it fills over half of all three heights, so
  // one short blot above the stave is not enough.
  const bool runsOn = overHalf(y0 - S, y0) && overHalf(y0 - 2 * S - U, y0 - U) && overHalf(y0 - 4 * S - U, y0 - U) &&
                      probe.RowMin(x0 - S, y0 - 2 * U, x1 + S, y0 + 2 * U) > 0;
  // A stroke that goes on above is accepted only if it also goes on below: of 160 rows, 150 must
  // be filled.
  if (runsOn) return filled(y0 - U, y1 + 4 * S, Nearly);
  if (!(stave.barlineFlags & kChecksPiecesBelow)) return true;
  // For 80 rows GapShare asks for 80 - 10 - 20 = 50, which leaves room for breaks in the stroke.
  if (filled(y0 + S, y1 + 3 * S, GapShare)) return true;
  const int mid = (x0 + x1) / 2;
  const int left = probe.Columns(x0 - 2 * U, y0 - S / 2, mid, y1 + S / 2).min;
  const int right = probe.Columns(mid, y0 - S / 2, x1 + 2 * U, y1 + S / 2).min;
  // Last chance: the least filled columns left and right of the middle must be alike, and the
  // stroke must run far down.
  return std::abs(left - right) <= 4 * U && filled(y0 - U, y1 + 4 * S, Nearly);
}

bool CBarlineDetection::CheckBelowStave(const TBarlineEntry& E) {
  const TStaveRecord& stave = m_page.staveTable->staves[std::clamp(m_page.staveTable->current, 0, kMaxStaves - 1)];
  const int U = m_page.unit;
  const int S = stave.lineSpacing;
  const int x0 = E.x0, y0 = E.y0, x1 = E.x1, y1 = E.y1;
  CStrokeProbe probe(m_page.rleImage, m_page.bitmap.width, m_page.bitmap.height);
  auto columns = [&](int top, int bottom) { return probe.Columns(x0 - U, top, x1 + U, bottom); };
  if (m_page.dpi <= 192) {
    const bool dark = probe.RowMin(x0 - S, y1 + U, x1 + S, y1 + 2 * U) > 0;
    const TProbe p = columns(y1 + U, y1 + 2 * S + U);
    return !(dark && p.max > p.rows / 4);
  }
  auto atMostHalf = [&](int top, int bottom) {
    const TProbe p = columns(top, bottom);
    return p.max <= p.rows / 2;
  };
  // One short reach is enough to say that the stroke stops, the reverse of the test above the
  // stave, where all three must be filled.
  const bool stops = atMostHalf(y1, y1 + S) || atMostHalf(y1 + U, y1 + U + 2 * S) || atMostHalf(y1 + U, y1 + U + 4 * S);
  if (stops) {
    if (!(stave.barlineFlags & kChecksPiecesAbove)) return true;
    // Where pieces lie above, a stroke that stops below must still reach up into that gap.
    const TProbe p = probe.Columns(x0 - 2 * U, y0 - 3 * S, x1 + U, y1 - S);
    return p.max >= GapShare(p.rows);
  }
  // A stroke that goes on below is accepted only as part of a long line that starts four spacings
  // above the stave.
  const TProbe p = columns(y0 - 4 * S, y1 + U);
  return p.max >= Nearly(p.rows);
}
