// Endings of repeats: a thin level line over a stave with a hook down at
// its left end, its right end or both, and under the line by the left hook
// the passes it is played on ("1.", "2.", "1, 2.").

#include <algorithm>
#include <cmath>
#include <vector>

#include "recognition/classifiers/text/TextGlyph.h"
#include "recognition/classifiers/text/TextReader.h"
#include "recognition/longmarks/LocLongMarks.h"
#include "recognition/page/PageState.h"
#include "recognition/page/RleImage.h"
#include "recognition/page/RecogJob.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocStave.h"
#include "recognition/symbols/LocStem.h"

namespace {

// The finder looks at the stave the ending belongs to and gives the scan
// back its own stave when it is done.
class CEndingStaveScope {
 public:
  explicit CEndingStaveScope(CLocLongMarks& marks) : m_marks(marks), m_scanned(marks.GetStaveIndex()) {}
  // Runs on every way out of TryEnding, so no return there has to restore the stave itself.
  ~CEndingStaveScope() { m_marks.SelectStave(m_scanned); }
  CEndingStaveScope(const CEndingStaveScope&) = delete;
  CEndingStaveScope& operator=(const CEndingStaveScope&) = delete;

 private:
  CLocLongMarks& m_marks;
  int m_scanned;
};

// Edges that merely touch do not overlap: a right of 10 against a left of 10 gives false.
bool OverlapsStrictly(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

// Bit pass - 1 stands for each pass, so "1, 2." gives 3. Only a glyph's first character counts.
// With left 100 and S 10, a "1" from 110 to 116 is near the cursor at 101 and moves it to 116; the
// comma is passed over, and a "2" at 130 is 14 away, under the limit of 20. Skipped glyphs leave
// the cursor where it is.
int CLocLongMarks::EndingPassMask(const std::vector<ocr::TTextGlyph>& glyphs, int left, int top, int S) {
  int mask = 0;
  int cursor = left + 1;
  for (const ocr::TTextGlyph& glyph : glyphs) {
    if (glyph.left - cursor >= 2 * S || glyph.top - top >= 2 * S || glyph.text.empty()) continue;
    const char c = glyph.text[0];
    int pass = 0;
    if (c == '1' || c == 'I' || c == 'l') pass = 1;
    if (c >= '2' && c <= '8') pass = c - '0';
    if (pass == 0) continue;
    mask |= 1 << (pass - 1);
    cursor = glyph.right;
  }
  return mask;
}

// The cap keeps a few crossing strokes from making a thin line look thick: with T 10, columns of
// 3, 3 and 60 average 16 / 3. Blank columns don't count, and a line without ink gives 0.
double CLocLongMarks::MeanCappedThickness(int left, int y, int right, int T) const {
  int64_t sum = 0;
  int columns = 0;
  for (int x = std::max(left, 0); x < std::min(right, PageWidth()); ++x) {
    const auto [start, end] = ColumnRun(x, y);
    if (end <= start) continue;
    sum += std::min(end - start, T);
    ++columns;
  }
  return columns ? static_cast<double>(sum) / columns : 0.0;
}

// TryEnding passes a line of no height, so this asks whether its row lies within an ending already
// stored, as further rows of the same line do.
bool CLocLongMarks::IsInsideEnding(const RECT& line) const {
  return std::any_of(m_endings.begin(), m_endings.end(), [&](const auto& e) {
    return e->rect.left <= line.left && line.right <= e->rect.right && e->rect.top <= line.top &&
           line.bottom <= e->rect.bottom;
  });
}

bool CLocLongMarks::CollidesWithStems(const RECT& line) const {
  int nearest = -1;
  RECT probe = line;
  if (!m_page->FindNearestStaveChecked(&probe, &nearest) || nearest < 0) return false;
  // Stems of the neighbouring staves can reach the line too, so one stave on each side is searched
  // as well.
  for (int n = std::max(nearest - 1, 0); n <= std::min(nearest + 1, CLocPage::kStaveSlots - 1); ++n) {
    const CLocStave* stave = m_page->GetStave(n);
    for (int k = 0; stave && k < stave->GetStemCount(); ++k) {
      const CLocStem* stem = stave->GetStem(k);
      if (!stem || stem->noteCount < 1 || !OverlapsStrictly(stem->stemRect, line)) continue;
      // Crossing the middle of a stem is no collision; the line must meet the beam zone at one of
      // its ends.
      for (int end : {0, 1}) {
        if (OverlapsStrictly(RectFromOriginSize(stem->GetEndBeamZone(end, 2)), line)) return true;
      }
    }
  }
  return false;
}

// Looks through the lower half of the rect, bottom row first, for ink that runs on from the left
// edge over at least a third of the width. A band that touches a stave is passed over.
bool CLocLongMarks::HasDenseBand(const RECT& rect) const {
  const int a = (3 * S() + 1) / 2;
  const int step = (a + 1) / 2;
  const int width = rect.right - rect.left;
  if (a <= 0 || width <= 0) return false;
  uint16_t* buffer = m_params.GetTrBuf(4);
  for (int d = rect.bottom - 1; d >= (rect.top + rect.bottom) / 2; --d) {
    int length = 0;
    for (int x = rect.left; x + a <= rect.right; x += step) {
      const TLocRect window{x, d, a, 2};
      if (!m_page->IsRectInPage(window)) break;
      // Windows overlap by about half, and the first one under 45% black ends the band. With S 10
      // a window is 15 by 2, so 14 black pixels pass and 13 do not.
      if (int64_t{m_image->CountBlackPixels(window, buffer)} * 1000 / (2 * a) < 450) break;
      length += step;
    }
    if (3 * length < width) continue;
    const RECT band = RectFromOriginSize(TLocRect{rect.left, d, length, 2});
    int staves[CLocPage::kStaveSlots];
    if (m_page->FindStavesOfRect(&band, staves) == 0) return true;
  }
  return false;
}

// Takes the columns from 'from' to 'to', both included, in either direction, and returns the
// longest reach of ink below y. A plain line gives just its thickness. A column with no ink for T
// rows under the line gives -1, on which TryEnding drops the whole line.
int CLocLongMarks::EndingHook(int from, int to, int y) const {
  const int dx = from <= to ? 1 : -1;
  int hook = 0;
  for (int x = from; x != to + dx; x += dx) {
    auto run = ColumnRun(x, y + 1);
    if (run.second <= run.first) {
      // The white run below the line, then the ink under it.
      int start = y + 1, end = 0;
      if (x < 0 || x >= PageWidth() || y + 1 >= PageHeight()) return -1;
      m_image->GetColumnRun(x, start, end);
      if (end - y >= T()) return -1;
      run = ColumnRun(x, end);
      if (run.second <= run.first) continue;
    }
    // Ink above the line and the white gap are left out: with y 100, a run from 98 to 130 counts
    // 30, one from 103 to 130 counts 27.
    hook = std::max(hook, run.second - std::max(y, run.first));
  }
  return hook;
}

bool CLocLongMarks::TryEnding(const RECT& run) {
  const int y = run.top, xm = (run.left + run.right) / 2;
  if (!(y > TopY(xm) + H() + S() || y < TopY(xm) - S())) return false;
  int n = m_staveIndex;
  // An ending stands over its stave, so a line below this one can only belong to the next.
  if (y > BottomY(run.left)) {
    if (n + 1 >= m_staveCount || !m_page->GetStave(n + 1)) return false;
    ++n;
  }
  CEndingStaveScope scope(*this);
  if (!SelectStave(n)) return false;
  // These measures belong to the selected stave, so they are read after SelectStave.
  const int W = this->W(), T = this->T(), S = this->S();
  if (!(y > BottomY(xm) + S || y < TopY(xm) - S)) return false;
  const double thickness = MeanCappedThickness(run.left, y, run.right, T);
  if (thickness >= 0.9 * T) return false;
  const TExtendedRun extended = ExtendRun(run, true);
  const RECT& line = extended.run;
  const POINT leftEnd = extended.leftEnd, rightEnd = extended.rightEnd;
  // J is the higher of the two ends; a line rising more than T above the run is not level, and one
  // reaching into the stave above is no ending.
  const int J = std::min(leftEnd.y, rightEnd.y);
  if (y - J > T) return false;
  if (n > 0 && m_page->GetStave(n - 1) && J < BottomY(n - 1, line.left)) return false;
  if (line.right - line.left < 5 * W || IsInsideEnding(RECT{line.left, y, line.right, y})) return false;
  const int height = std::min(static_cast<int>(thickness + 0.5), T);
  if (CollidesWithStems(RECT{line.left, y, line.right, y + height})) return false;
  const int hL = EndingHook(line.left, line.left + W / 2 - 1, y);
  if (hL < 0 || TopY(line.left) < y + hL) return false;
  const int hR = EndingHook(line.right - 1, line.right - W / 2 + 1, y);
  if (hR < 0) return false;
  auto ending = std::make_unique<CEnding>();
  // A plain end measures only the line's thickness and falls short of 1.5 S; with S 12 a hook
  // needs 18 rows.
  ending->leftHook = hL >= 1.5 * S;
  ending->rightHook = hR >= 1.5 * S;
  if (!ending->leftHook && !ending->rightHook) return false;
  ending->rect = RECT{line.left, y, line.right, y + std::max(hL, hR)};
  RECT over = ending->rect;
  if (m_page->FindGuitarItemOver(over)) return false;
  if (ending->rect.bottom > TopY(line.left) || HasDenseBand(ending->rect)) return false;
  ending->stave = n;
  // The stave must still be selected here, since the reader below uses its S().
  if (ending->leftHook) ReadEndingText(*ending);
  AddEnding(std::move(ending));
  return true;
}

// Narrows the area to the space inside the line and the left hook before reading. Each early
// return leaves passMask as it was.
void CLocLongMarks::ReadEndingText(CEnding& ending) {
  const RECT& r = ending.rect;
  const int S = this->S();
  RECT area{r.left, r.top, r.right, r.bottom + (r.bottom - r.top) / 2};
  area.bottom = std::min(static_cast<int>(area.bottom), TopY(ending.stave, (r.left + r.right) / 2) - 1);
  m_page->ClipWinRectToPage(area);
  if (area.right - area.left < 3 || area.bottom - area.top < 3) return;
  const int width = area.right - area.left;
  // One buffer serves both the row and the column profile, hence the larger of the two sizes.
  std::vector<uint16_t> profile(static_cast<size_t>(std::max(width, static_cast<int>(area.bottom - area.top))));
  TRleRect box;
  box.Set(area.left, area.top, area.right, area.bottom);
  int min = 0, max = 0, mean = 0;
  m_image->GetRowProfile(box, min, max, mean, profile.data());
  // With width 200, mean 20 and max 120 the limit is 70. The search goes up from the middle, so it
  // stops at the lowest heavy row of the upper half, the underside of the line.
  const int rowLimit = std::min(width / 2, (mean + max) / 2);
  for (int i = (area.bottom - area.top) / 2; i >= 0; --i) {
    if (profile[static_cast<size_t>(i)] > rowLimit) {
      area.top += i;
      break;
    }
  }
  const int height = area.bottom - area.top;
  if (height < 3) return;
  box.Set(area.left, area.top, area.right, area.bottom);
  m_image->GetColumnProfile(box, min, max, mean, profile.data());
  const int columnLimit = std::min(height / 2, (mean + max) / 2);
  // The first column with less ink than the limit lies past the left hook.
  for (int i = 0; i < width; ++i) {
    if (profile[static_cast<size_t>(i)] < columnLimit) {
      area.left += i;
      break;
    }
  }
  ++area.top;
  const TPageState* state = m_page->GetPageState();
  const TRecogJob* job = state ? state->job : nullptr;
  if (!job || !job->pageHeader || area.right - 1 <= area.left + 1 || area.bottom - 1 <= area.top) return;
  ocr::CTextReader reader(m_page->GetEngine());
  reader.ReadRect(job->pageHeader, area.left + 1, area.top, area.right - 1, area.bottom - 1);
  ending.passMask = EndingPassMask(reader.GetResults(), area.left, area.top, S);
}
