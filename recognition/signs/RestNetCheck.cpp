// The net path of the rest recogniser: boxes that no geometric recogniser
// claimed are sized up against their stave and shown to the rest net on a
// square as high as the stave; its class says the kind.

#include <algorithm>
#include <cstdlib>

#include "recognition/classifiers/Morvane.h"
#include "recognition/page/RleImage.h"
#include "recognition/signs/RestRecognizer.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocStave.h"
#include "recognition/symbols/StaveParams.h"

namespace {

// The 2-row windows of a profile: entry i is rows i and i + 1. Nothing for
// a probe over 1000 rows.
std::vector<int> WindowCounts(const std::vector<int>& rows) {
  std::vector<int> windows;
  if (rows.size() > 1000) return windows;
  // Rows {3, 5, 2} give the windows {8, 7}. Written as i + 1 < size(), the unsigned bound cannot
  // wrap for an empty profile.
  for (size_t i = 0; i + 1 < rows.size(); ++i) windows.push_back(rows[i] + rows[i + 1]);
  return windows;
}

// The window of most ink, the first of equals.
int DarkestRow(const std::vector<int>& windows) {
  return static_cast<int>(std::max_element(windows.begin(), windows.end()) - windows.begin());
}

// The least ink of the windows strictly between two; -1 when there are none.
int LeastWindowInk(const std::vector<int>& windows, int a, int b) {
  int least = -1;
  // Both ends are left out and may come in either order: 4 and 1 look at windows 2 and 3,
  // neighbouring ones at nothing.
  for (int i = std::min(a, b) + 1; i < std::max(a, b); ++i) {
    if (least < 0 || windows[static_cast<size_t>(i)] < least) least = windows[static_cast<size_t>(i)];
  }
  return least;
}

// The middle pixel, answered in left and top. Left 10 and width 5 give 12; width 4 gives 11, the
// left one of the two middle pixels.
TLocRect RestCentre(const TLocRect& t) {
  return TLocRect{(2 * t.left + t.width - 1) / 2, (2 * t.top + t.height - 1) / 2, 0, 0};
}

// The outer lines moved out by the sample's last value on staves of at most
// three lines.
void RestOuterLines(const TStaffLines& lines, int& top, int& bottom) {
  top = TopLine(lines);
  bottom = BottomLine(lines);
  if (lines.count <= 3) {
    top -= lines.extra;
    bottom += lines.extra;
  }
}

}  // namespace

TRestNetClass RestKindOfNetClass(int netClass) {
  switch (netClass) {
    case 115:
    case 199:
    case 200: return {netClass, kRestEighth, false};
    case 116: return {netClass, kRestSixteenth, false};
    case 117: return {netClass, kRestThirtySecond, false};
    case 194: return {netClass, 0, false};
    case 197:
    case 198: return {netClass, kRestQuarter, true};
    case 114:
    case 195: return {netClass, kRestQuarter, false};
    default: return {netClass, kRestRefused, false};
  }
}

// Works on a copy of the box and gives up before the net is asked when the page, the stave record,
// the size or the place does not fit. Such a refusal leaves kind at 0, while one by the net's
// class leaves kRestRefused.
morvane::SymbolData CLocRestRecognizer::CheckByNet(const TLocRect& box, CLocStave* stave, int& kind) {
  kind = 0;
  if (!m_page || !stave || !stave->GetParams().GetStaveRecord() || !m_page->IsRectInPage(box)) return {};
  m_stave = *stave->GetParams().GetStaveRecord();
  TLocRect t = box;
  const TLocRect centre = RestCentre(t);
  LinesAt(centre.left);
  const int sp = m_stave.lineSpacing;
  RefineWidth(t);
  const int staveHeight = BottomLine(m_lines) - TopLine(m_lines) + 1;
  if (t.width < (sp + 1) / 2 || staveHeight < t.width || t.height < (2 * sp + 3) / 6 || staveHeight < t.height ||
      !NearStave(t)) {
    return {};
  }
  const TLocRect square = NetSquare(t);
  // A box near the page's edge can lie inside the page while the square around its centre reaches
  // out of it.
  if (square.IsEmpty() || !m_page->IsRectInPage(square)) return {};
  return ClassifyByNet(t, square, stave, kind);
}

// Takes the mean ink of the box's 3-column windows, then moves the right edge out while the next
// windows hold about as much. The left edge stays.
void CLocRestRecognizer::RefineWidth(TLocRect& t) const {
  const int R = m_stave.lineWeight;
  const int staveHeight = BottomLine(m_lines) - TopLine(m_lines) + 1;
  if (t.height < (2 * R + 3) / 6 || t.height > (3 * R + 1) / 2 || t.width < 3 || t.width > staveHeight) return;
  auto windowInk = [&](int x) { return m_rle->CountBlackPixelsByColumns(TLocRect{x, t.top, 3, t.height}, m_profileBuffer); };
  long sum = 0;
  int windows = 0;
  for (int i = 0; i <= t.width - 3; ++i, ++windows) sum += windowInk(t.left + i);
  if (windows == 0) return;
  const long d = sum / windows;
  if (d <= 0) return;
  const int right = t.left + t.width - 1;
  // The first window is the box's own last one and leaves the width as it was; each later one adds
  // a column. With left 10 and width 8, x = 15 gives 8 and x = 16 gives 9.
  for (int x = right - 2; x <= right - 2 + (3 * R + 1) / 2; ++x) {
    if (!m_page->IsRectInPage(TLocRect{x, t.top, 3, t.height})) break;
    // In thousandths of the mean: with a mean of 30, ink of 24 gives 800 and goes on, 23 gives 766
    // and stops.
    const long share = windowInk(x) * 1000L / d;
    if (share < 800 || share > 1200) break;
    t.width = x + 3 - t.left;
  }
}

bool CLocRestRecognizer::NearStave(const TLocRect& t) const {
  int top = 0, bottom = 0;
  RestOuterLines(m_lines, top, bottom);
  const int half = (m_stave.lineSpacing + 1) / 2;
  return t.top <= bottom + half && t.top + t.height - 1 >= top - half;
}

TLocRect CLocRestRecognizer::NetSquare(const TLocRect& t) const {
  const int side = BottomLine(m_lines) - TopLine(m_lines) + 1;
  if (side <= 0) return {};
  const TLocRect centre = RestCentre(t);
  return TLocRect{centre.left - side / 2, centre.top - side / 2, side, side};
}

morvane::SymbolData CLocRestRecognizer::ClassifyByNet(const TLocRect& t, const TLocRect& square, CLocStave* stave,
                                                      int& kind) {
  morvane::SymbolData result;
  if (morvane::Morvane* engine = m_page->GetEngine()) engine->ClassifyRest(result, square);
  // The net looked at the square, but the rest is filed with its own box, which ApplyNetClass
  // reads back and may stretch.
  result.x = t.left;
  result.y = t.top;
  result.width = t.width;
  result.height = t.height;
  kind = ApplyNetClass(result, stave);
  if (kind == kRestRefused) return {};
  return result;
}

int CLocRestRecognizer::ApplyNetClass(morvane::SymbolData& result, CLocStave* stave) {
  // The stave is loaded here again so that the method also works without CheckByNet before it; the
  // lines and the quarter's height are both taken from it.
  if (stave && stave->GetParams().GetStaveRecord()) m_stave = *stave->GetParams().GetStaveRecord();
  const TRestNetClass entry = RestKindOfNetClass(result.classId);
  if (entry.kind == kRestRefused) return kRestRefused;
  const TLocRect t{result.x, result.y, result.width, result.height};
  LinesAt(RestCentre(t).left);
  if (entry.kind == 0) {
    // A whole or half rest is a bar wider than tall; a piece of a wavy line
    // or of a sign's stroke that the net took for one stands upright.
    if (t.height >= t.width) return kRestRefused;
    const int kind = BlockKind(t, m_lines);
    result.classId = kind == kRestWhole ? 112 : 113;
    return kind;
  }
  if (entry.adjustQuarter) AdjustQuarterBox(result);
  return entry.kind;
}

bool CLocRestRecognizer::AdjustQuarterBox(morvane::SymbolData& result) const {
  const int a = (9 * m_stave.lineSpacing + 2) / 4;
  if (result.height >= a) return false;
  TLocRect box{result.x, result.y, result.width, a};
  // Class 198 keeps the bottom edge, other classes the top. At a spacing of 20 the full height is
  // 45, so a box at 100 of height 30 moves up to 85.
  if (result.classId == 198) box.top = result.y + result.height - a;
  if (m_page && !m_page->IsRectInPage(box)) return false;
  result.x = box.left;
  result.y = box.top;
  result.height = a;
  result.classId = 114;
  return true;
}

bool CLocRestRecognizer::CentreInStave(const TLocRect& t, const TStaffLines& lines) const {
  const int y = RestCentre(t).top;
  return y > TopLine(lines) && y < BottomLine(lines);
}

int CLocRestRecognizer::BlockKind(const TLocRect& t, const TStaffLines& lines) const {
  if (CentreInStave(t, lines)) {
    // Where white parts the block from the line, the least ink is low. Less ink above means that
    // the block stands on the line below, a half rest; a tie gives a whole rest.
    const int above = GapInk(t, true, lines);
    const int below = GapInk(t, false, lines);
    if (above == -1 && below == -1) return kRestWhole;
    return above < below ? kRestHalf : kRestWhole;
  }
  int top = 0, bottom = 0;
  RestOuterLines(lines, top, bottom);
  // Outside the stave the block's last row is measured against the top outer line, above or below
  // it alike: at a spacing of 20, 39 rows away is still a half rest, 40 a whole one.
  return std::abs(t.top + t.height - 1 - top) < 2 * m_stave.lineSpacing ? kRestHalf : kRestWhole;
}

int CLocRestRecognizer::SpaceOfCentre(const TLocRect& t, const TStaffLines& lines) const {
  if (lines.count != 5) return -1;
  const int y = RestCentre(t).top;
  for (int i = 0; i < 4; ++i) {
    // The answer is the step at the upper edge of the space: 0, 2, 4 or 6. A centre right on an
    // edge belongs to no space.
    if (lines.GetStepY(2 * i) < y && y < lines.GetStepY(2 * i + 2)) return 2 * i;
  }
  return -1;
}

int CLocRestRecognizer::GapInk(const TLocRect& t, bool above, const TStaffLines& lines) const {
  const int s = SpaceOfCentre(t, lines);
  if (s < 0) return -1;
  const int sp = m_stave.lineSpacing;
  const int d = (sp + 2) / 4;
  const TLocRect centre = RestCentre(t);
  // At a spacing of 20 the probe is 80 wide, from 39 left of the centre to 40 right of it, and
  // reaches 5 rows beyond the line.
  const int left = centre.left - 2 * sp + 1;
  const int top = above ? lines.GetStepY(s) - d : centre.top + 1;
  const int bottom = above ? centre.top : lines.GetStepY(s + 2) + d;  // inclusive
  const TLocRect probe{left, top, 4 * sp, bottom - top + 1};
  if (probe.height < 2 || probe.height > 1000 || !m_page->IsRectInPage(probe)) return -1;
  std::vector<int> rows(static_cast<size_t>(probe.height), 0);
  for (int y = 0; y < probe.height; ++y) {
    rows[static_cast<size_t>(y)] = m_rle->CountBlackPixelsByColumns(TLocRect{left, top + y, probe.width, 1}, m_profileBuffer);
  }
  const std::vector<int> windows = WindowCounts(rows);
  if (windows.empty()) return -1;
  const int centreRow = above ? static_cast<int>(windows.size()) - 1 : 0;
  // The search runs from the darkest window, where a staff line would show, to the window at the
  // block's centre; neither end counts itself.
  return LeastWindowInk(windows, DarkestRow(windows), centreRow);
}
