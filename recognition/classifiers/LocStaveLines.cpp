// A stave's stems between the vertical-line scan and the note search: the
// stave record itself, the hand-over of the finders' strokes, the stem net's
// confirmation of wider strokes, the median stem width, the note candidates
// that beams cover, the list of all stems and the note lookup by position.

#include <algorithm>

#include "recognition/classifiers/Morvane.h"
#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocStave.h"
#include "recognition/symbols/LocVLineFinder.h"

namespace {

// The stem net's class of a stem's middle.
constexpr int kStemMiddleClass = 191;
// The step code of the bottom line of a stave.
constexpr int kBottomLineStep = 128;

TLocRect ToLocRect(const RECT& r) { return RectToOriginSize(r.left, r.top, r.right, r.bottom); }

// The width is widened to 64 bits before the product, so a large rectangle cannot overflow an int.
int64_t AreaOf(const TLocRect& r) { return int64_t{r.width} * r.height; }

}  // namespace

CLocStave::CLocStave(CLocPage* page, int number) : m_page(page), m_number(number) {
  // Stems are made empty: binding them is all they still need, where a
  // second reset of 256 stems was a good share of a page's stave set-up.
  for (CLocStem& stem : m_stems) stem.BindPage(page);
  m_stemCount = 0;
  m_params.Reset();
}

// Takes the outer lines at the rectangle's middle column, cut to the stave's ends. Left 10 and
// width 5 give column (20 + 4) / 2 = 12. Without a stave record the answer is false.
bool CLocStave::OverlapsLineArea(const TLocRect* r) const {
  const TStaveRecord* table = m_params.GetStaveRecord();
  if (!table) return false;
  const auto [first, last] = GetOuterLinesAt((2 * r->left + r->width - 1) / 2);
  const int left = std::max(r->left, table->xStart);
  const int right = std::min(r->left + r->width - 1, table->xEnd);
  return RectsOverlap(TLocRect{left, first, right - left + 1, last - first + 1}, *r);
}

// The area borrows the rectangle's own left and width, so just the vertical distance counts, even
// beyond the stave's ends.
int CLocStave::LineAreaGap(const TLocRect* r) const {
  const auto [first, last] = GetOuterLinesAt((2 * r->left + r->width - 1) / 2);
  return RectGapY(TLocRect{r->left, first, r->width, last - first + 1}, *r);
}

// Strokes and stems must both be in before ConfirmStrokeStems compares them, and the ends are
// traced last, once the confirmed stems are in place too.
void CLocStave::CollectLines(uint16_t* const* buffers, const CLocVLineFinder& finderA,
                             const CLocVLineFinder& finderB) {
  if (!m_params.IsValid()) throw CLocExc_BadStaveParams();
  m_params.SetTrBufs(buffers);
  AddStrokeRects(finderB.GetList());
  AddStemsFromList(finderA.GetList());
  ConfirmStrokeStems();
  TraceAllStemEnds(0);
}

std::vector<TLocRect> CLocStave::GetUncoveredStrokes() const {
  std::vector<TLocRect> kept;
  for (const TLocRect& stroke : GetStrokes()) {
    bool covered = false;
    for (int i = 0; i < m_stemCount && !covered; ++i) {
      const TLocRect stem = ToLocRect(m_stems[static_cast<size_t>(i)].stemRect);
      const int64_t smaller = std::min(AreaOf(stem), AreaOf(stroke));
      // Covered means that one stem shares at least half of the smaller area. A 3 by 60 stem (180)
      // and a 5 by 40 stroke (200) sharing 90 give 500, which covers; sharing 89 gives 494, which
      // does not. An empty rectangle covers nothing and is kept out of the division.
      covered = smaller > 0 && RectIntersectionArea(stem, stroke) * int64_t{1000} / smaller > 499;
    }
    if (!covered) kept.push_back(stroke);
  }
  return kept;
}

void CLocStave::ConfirmStrokeStems() {
  morvane::Morvane* engine = m_page ? m_page->GetEngine() : nullptr;
  if (!engine) return;
  const int d = 3 * Spacing();
  for (const TLocRect& stroke : GetUncoveredStrokes()) {
    // A square of three spacings centred on the stroke. With spacing 10, a stroke at 100, 200 of
    // size 5 by 40 has its middle at 102, 219, so the square starts at 87, 204.
    const TLocRect square{(2 * stroke.left + stroke.width - 1) / 2 - d / 2,
                          (2 * stroke.top + stroke.height - 1) / 2 - d / 2, d, d};
    morvane::SymbolData result;
    if (engine->ClassifyStemMiddle(result, square).classId != kStemMiddleClass) continue;
    AddStem(RECT{stroke.left, stroke.top, stroke.left + stroke.width, stroke.top + stroke.height});
  }
}

void CLocStave::MeasureStemWidth() {
  if (m_stemCount == 0) return;
  std::vector<int> widths;
  for (int i = 0; i < m_stemCount; ++i) {
    const RECT& r = m_stems[static_cast<size_t>(i)].stemRect;
    widths.push_back(r.right - r.left);
  }
  std::sort(widths.begin(), widths.end());
  // For an even count this is the upper of the two middle widths: 2, 3, 4, 6 gives 4.
  m_params.SetMedianStemWidth(widths[widths.size() / 2]);
}

void CLocStave::DropBeamCoveredCandidates() {
  const int sp = Spacing();
  for (int i = 0; i < m_stemCount; ++i) {
    for (int end = 0; end < 2; ++end) {
      const TLocBeamLine& beam = *m_stems[static_cast<size_t>(i)].GetEndSegment(end);
      if (!beam.valid || beam.x1 - beam.x0 + 1 < 2 * sp) continue;
      // Runs from the back, so an erase moves just the candidates already tested.
      for (size_t k = m_stemlessCandidates.size(); k-- > 0;) {
        const TLocRect& c = m_stemlessCandidates[k];
        const int t = beam.thickness;
        const bool cut = c.IntersectsSegment(beam.x0, beam.y0, beam.x1, beam.y1) ||
                         c.IntersectsSegment(beam.x0, beam.y0 + t, beam.x1, beam.y1 + t) ||
                         beam.IsFilledTowards(RectFromOriginSize(c), &m_params);
        if (cut) m_stemlessCandidates.erase(m_stemlessCandidates.begin() + static_cast<ptrdiff_t>(k));
      }
    }
  }
}

void CLocStave::RebuildStemList() {
  const size_t all = static_cast<size_t>(m_stemCount) + m_addedStems.size();
  // The count alone decides whether the list is rebuilt; a change that leaves it equal keeps the
  // present order.
  if (m_stemList.size() == all) return;
  m_stemList.clear();
  for (int i = 0; i < m_stemCount; ++i) m_stemList.push_back(&m_stems[static_cast<size_t>(i)]);
  for (CLocStem& stem : m_addedStems) m_stemList.push_back(&stem);
  // The merge needs both parts already ordered by falling left edge. FindNoteRightOf relies on
  // that order.
  std::inplace_merge(m_stemList.begin(), m_stemList.begin() + m_stemCount, m_stemList.end(),
                     [](const CLocStem* a, const CLocStem* b) { return a->stemRect.left > b->stemRect.left; });
}

CLocNote* CLocStave::FindNoteRightOf(const RECT* r) {
  RebuildStemList();
  const auto located = std::find_if(m_stemList.begin(), m_stemList.end(),
                                    [r](const CLocStem* stem) { return stem->stemRect.left <= r->left; });
  // Entries before located start strictly right of the rectangle. If there are none, there is no
  // note to find.
  if (located == m_stemList.begin()) return nullptr;
  const TStaffLines lines = LinesAt((r->left + r->right) / 2);
  const int bottomStep = 2 * (std::clamp(lines.count, 1, kMaxStaffLines) - 1);
  // Turns the nearest step round to count from the bottom line: with five lines bottomStep is 8,
  // so nearest step 8 gives 128 and 0 gives 136.
  const int step = kBottomLineStep + bottomStep - lines.GetNearestStep((r->top + r->bottom) / 2);
  // Walking back from located visits the nearest stem first.
  for (auto it = located; it != m_stemList.begin();) {
    CLocStem* stem = *--it;
    if (stem->headsRect.left - r->left > 3 * Spacing()) break;
    for (int k = 0; k < stem->noteCount; ++k) {
      if (stem->notes[static_cast<size_t>(k)].step == step) return &stem->notes[static_cast<size_t>(k)];
    }
  }
  return nullptr;
}

CLocNote* CLocStave::FindNoteAt(int x, int y) {
  // One pixel wide and high, so the midpoints taken from it are x and y themselves for a point on
  // the page.
  const RECT point{x, y, x + 1, y + 1};
  return FindNoteRightOf(&point);
}

void CLocPage::PrepareStems() {
  for (int n = 0; n < GetStaveCount(); ++n) GetStave(n)->MeasureStemWidth();
}

// Needs the beams at the stem ends to be found already, since an end without a valid beam drops no
// candidate.
void CLocPage::FinishStems() {
  for (int n = 0; n < GetStaveCount(); ++n) GetStave(n)->DropBeamCoveredCandidates();
}
