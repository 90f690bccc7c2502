// Second looks at a time signature: figures that are two like bars, and
// the semicircle signs checked on every stave of a system in the place the
// system's vote gave them.

#include <algorithm>

#include "recognition/signatures/TimeSignatureReader.h"
#include "recognition/page/PageState.h"
#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"
#include "recognition/signatures/TimeSignVote.h"
#include "recognition/signatures/TimeWindowProfiles.h"

namespace {

constexpr int kNotStrokePair = 1028;

TRleRect TimeRect(int l, int t, int r, int b) {
  TRleRect rect;
  rect.Set(l, t, r, b);
  return rect;
}

// The first run of columns of the value from the window's left: start and
// width; width 0 when none.
TProfileRun FirstRunOfValue(const CWindowProfile& p, int value) {
  const int x = p.FindValue(p.First(), value);
  TProfileRun run{x, x, value};
  while (run.end < p.End() && p.At(run.end) == value) ++run.end;
  return run;
}

// One half of a cut-time sign beside its stroke: its tallest columns meet
// the stroke.
bool HalfMeetsStroke(const CRleImage& image, const TRleRect& window, int top, int bottom, int H, int s,
                     const TProfileRun& stroke) {
  const CWindowProfile half(image, TimeRect(window.left, top, window.right, bottom), true);
  const int D = half.Max();
  const int least = (H + 8) / 16;
  if (D < least || D > least + (H + 1) / 2) return false;
  const TProfileRun run = FirstRunOfValue(half, D);
  const int u = run.start, w = run.Width(), x = stroke.start, v = stroke.Width();
  const int h = (s + 1) / 2;
  return (x <= u && u <= x + std::max(v, h)) || (u + std::max(w, h) >= x && u + w <= x + std::max(v, h));
}

}  // namespace

int CTimeSignatureReader::IsNotStrokePair(const TRleRect& window, uint16_t*, const TStaveRecord& stave) const {
  if (stave.sampleCount < 1) return kNotStrokePair;
  const int s = stave.lineSpacing;
  const int H = stave.samples[0].GetLineY(4) - stave.samples[0].GetLineY(0);
  const CWindowProfile p(m_page->rleImage, GrowRect16(window, s, 0, m_page->bitmap.width, m_page->bitmap.height), true);
  const int max = p.Max();
  // A stroke through the stave is inked over its whole height; a pair of
  // engraved figures with tall sides (6 over 8) reaches seven eighths of it
  // through their sides and the lines between.
  if (p.IsEmpty() || max <= H) return kNotStrokePair;
  const TProfileRun first = NextRunAbove(p, p.First(), p.Mean());
  const TProfileRun second = NextRunAbove(p, first.end, p.Mean());
  const int tall = max - max / 4;
  if (first.Width() < s && second.IsEmpty() && first.peak > tall) return 0;
  if (!second.IsEmpty() && second.Width() < s + s / 2 && first.peak > tall && second.peak > tall) return 0;
  return kNotStrokePair;
}

bool CTimeSignatureReader::VerifyCommonTime(const TRleRect& window, const TStaffLines& lines, uint16_t*) const {
  const int y1 = lines.GetLineY(0), y2 = lines.GetLineY(1), y3 = lines.GetLineY(2);
  const int y4 = lines.GetLineY(3), y5 = lines.GetLineY(4);
  const int H = y5 - y1, s = H / 4, c = (H + 8) / 16;
  const int l = window.left, r = window.right, middle = (l + r) / 2;
  const auto rows = [&](int top, int bottom, int left, int right) {
    return CWindowProfile(m_page->rleImage, TimeRect(left, top, right, bottom), false);
  };
  const auto columns = [&](int top, int bottom, int left, int right) {
    return CWindowProfile(m_page->rleImage, TimeRect(left, top, right, bottom), true);
  };
  // Nothing in the outer spaces: a step up clears a line's edge.
  if (rows(y1 + c, y2 - c, l, r).Mean() > 0 && rows(y1 + c - (s + 2) / 4, y2 - c - (s + 2) / 4, l, r).Mean() > 0) {
    return false;
  }
  const CWindowProfile above = columns(y1 + (H + 4) / 8, y2 + 1, l, r);
  if (above.Mean() + 4 < above.Max()) return false;
  if (rows(y4 + c, y5 - c, l, r).Mean() > 0) return false;
  const CWindowProfile below = columns(y4, y5 - (H + 4) / 8 + 1, l, r);
  if (below.Mean() + 4 < below.Max()) return false;
  if (rows(y2 + c, y4 - c, l, r).Mean() < c) return false;
  const CWindowProfile opening = columns(y3 + c, y4 + 1, middle, r);
  if (opening.Max() < opening.Mean() + 2) return false;
  return rows(y2, y3 + 1, l, middle).Min() != 0 && rows(y3, y4 + 1, l, middle).Min() != 0;
}

bool CTimeSignatureReader::VerifyCutTime(const TRleRect& window, const TStaffLines& lines, uint16_t*) const {
  const int y1 = lines.GetLineY(0), y3 = lines.GetLineY(2), y4 = lines.GetLineY(3), y5 = lines.GetLineY(4);
  const int H = y5 - y1, s = H / 4;
  const CWindowProfile all(m_page->rleImage, window, true);
  // Faces differ in the bar's length: some stop it inside the outer lines,
  // where others run it past them.
  if (all.IsEmpty() || all.Max() < y4 - y1 - s / 4) return false;
  const TProfileRun stroke = FirstRunOfValue(all, all.Max());
  int leftHighest = 0;
  for (int x = all.First(); x < stroke.start; ++x) leftHighest = std::max(leftHighest, all.At(x));
  if (leftHighest < (H + 4) / 4) return false;
  if (all.Max() < y4 - y1) {
    // A bar that short is the sign's only where the arc's side stands
    // apart from it: the thick side of a semicircle rises into its tallest
    // column without a gap. The lines ink every column alike.
    int barLeft = stroke.start;
    while (barLeft > all.First() && all.At(barLeft - 1) >= all.Max() - s / 2) --barLeft;
    int side = 0, sideAt = all.First();
    for (int x = all.First(); x < barLeft; ++x) {
      if (all.At(x) > side) side = all.At(x), sideAt = x;
    }
    const int lines = all.Min();
    int gap = side;
    for (int x = sideAt; x < barLeft; ++x) gap = std::min(gap, all.At(x));
    if (side < (H + 4) / 4 || 2 * (gap - lines) >= side - lines) return false;
  }
  return HalfMeetsStroke(m_page->rleImage, window, y1 - (H + 4) / 8, y3 + 1, H, s, stroke) &&
         HalfMeetsStroke(m_page->rleImage, window, y3, y5 + (H + 4) / 8 + 1, H, s, stroke);
}
