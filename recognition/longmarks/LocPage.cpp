/*
 * Keeps what is known of one page: its staves, the symbol managers and the ink mask, and answers
 * questions of position about them. Staves sit in numbered slots, are created on first use, and
 * are counted from slot 0 up to the first empty one; the searches for a nearest stave expect them
 * from top to bottom. The mask can be exchanged with a saved copy, and m_maskSwapped tells which
 * of the two m_savedMask owns at the moment. ClearPage empties everything so that the object can
 * take another page.
 */
#include "recognition/symbols/LocPage.h"

#include <climits>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>

#include "recognition/longmarks/LocLongMarks.h"
#include "recognition/page/PageState.h"
#include "recognition/page/RleImage.h"
#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/texts/LocTextLines.h"

namespace {

// Every slot access by number comes through here, so a number out of range throws, while GetStave
// gives null for a valid slot that is empty.
size_t SlotOf(int n) {
  // One unsigned test catches negative numbers too.
  if (static_cast<unsigned>(n) >= static_cast<unsigned>(CLocPage::kStaveSlots)) throw CLocExc_BadNumStave(n);
  return static_cast<size_t>(n);
}

// The y of the stave's vertical centre: its top line plus half its height.
int StaveCentre(const CLocStave& stave) {
  return stave.GetParams().GetTopLeft().second + stave.GetParams().GetStaveHeight() / 2;
}

}  // namespace

CLocPage::CLocPage(CRleImage* page, TStaveTable* const* staveTableHolder, TPageState* state)
    : m_state(state),
      m_page(page),
      m_staveTableHolder(staveTableHolder),
      m_finderA(page, staveTableHolder, this),
      m_finderB(page, staveTableHolder, this),
      m_mask(page),
      m_staffLineSlices(*this) {
  // Besides emptying the slots this gives each pair of beam flags its starting value of 1, 1.
  FreeStaves();
  m_longMarks = std::make_unique<CLocLongMarks>(page, this);
  m_textLines = std::make_unique<CLocTextLines>(this);
}

void TLocPageEnd::operator()(CLocPage* page) const { delete page; }

CLocPage::~CLocPage() {
  // The page's own bitmap goes back to its owner before the copy is freed.
  if (m_maskSwapped) SwapSavedMask();
  m_mask.ReleaseZones();
}

// The size must match the list: one entry too many does not compile, but a size too large would
// leave null pointers at the end.
std::array<CLocMgr*, 32> CLocPage::GetManagers() {
  return {&trash,       &guitar,      &guitarChord,       &text,        &beams,          &clefs,
          &keySigns,    &timeSigns,   &rests,             &jumps,       &multiMeasureRests, &graceNotes,
          &ossias,      &measureRepeats, &trills,         &fingerings,  &longPedals,     &pedalPed,
          &pedalStar,   &dynamicPPPP, &dynamicPPP,        &dynamicPP,   &dynamicP,       &dynamicMP,
          &dynamicFP,   &dynamicMF,   &dynamicF,          &dynamicFF,   &dynamicFFF,     &dynamicFFFF,
          &dynamicSF,   &dynamicSFZ};
}

std::array<CDynamicSymbol*, 13> CLocPage::GetDynamicSymbols() {
  return {&dynamicPPPP, &dynamicPPP, &dynamicPP, &dynamicP,    &dynamicMP, &dynamicFP, &dynamicMF,
          &dynamicF,    &dynamicFF,  &dynamicFFF, &dynamicFFFF, &dynamicSF, &dynamicSFZ};
}

// The first fault is kept and later ones are ignored until TakeFault. An empty m_fault means no
// fault, so an empty reason is replaced by a text.
void CLocPage::NoteFault(std::string reason) {
  if (!m_fault.empty()) return;
  m_fault = reason.empty() ? "a fault without a description" : std::move(reason);
}

std::string CLocPage::TakeFault() { return std::exchange(m_fault, std::string()); }

void CLocPage::ClearPage() {
  barlines.Clear();
  for (CLocMgr* manager : {static_cast<CLocMgr*>(&trash), static_cast<CLocMgr*>(&guitar),
                           static_cast<CLocMgr*>(&text), static_cast<CLocMgr*>(&beams),
                           static_cast<CLocMgr*>(&clefs), static_cast<CLocMgr*>(&guitarChord),
                           static_cast<CLocMgr*>(&keySigns), static_cast<CLocMgr*>(&timeSigns),
                           static_cast<CLocMgr*>(&rests), static_cast<CLocMgr*>(&trills),
                           static_cast<CLocMgr*>(&jumps), static_cast<CLocMgr*>(&multiMeasureRests),
                           static_cast<CLocMgr*>(&graceNotes), static_cast<CLocMgr*>(&ossias),
                           static_cast<CLocMgr*>(&measureRepeats), static_cast<CLocMgr*>(&fingerings),
                           static_cast<CLocMgr*>(&longPedals)}) {
    manager->Clear();
  }
  // GetManagers also holds the managers cleared above; the cast picks those that are a CSymbol. A
  // new manager that is not one must join the list above, or its items stay for the next page.
  for (CLocMgr* symbol : GetManagers()) {
    if (dynamic_cast<CSymbol*>(symbol)) symbol->Clear();
  }
  octaveLines.Reset();
  m_finderA.Reset();
  m_finderB.Reset();
  arpeggios.Reset();
  regions.Clear();
  m_textLines->Clear();
  if (m_longMarks) m_longMarks->Reset();
  m_mask.ReleaseZones();
  // Must come before ForgetBitmap, since SwapSavedMask does nothing on a mask without a bitmap.
  // Without the exchange, the reset of m_savedMask below would free the page's own bitmap.
  if (m_maskSwapped) SwapSavedMask();
  m_mask.ForgetBitmap();
  FreeStaves();
  m_savedMask.reset();
}

void CLocPage::FreeStaves() {
  for (size_t i = 0; i < m_staves.size(); ++i) {
    m_staves[i].reset();
    m_staveBeamFlags[i] = {1, 1};
  }
  m_staveCount = 0;
}

CLocStave* CLocPage::GetStave(int n) const { return m_staves[SlotOf(n)].get(); }

CLocStave& CLocPage::GetOrCreateStave(int n) {
  auto& slot = m_staves[SlotOf(n)];
  if (!slot) {
    try {
      // If the constructor throws, the slot stays empty and m_staveCount is unchanged. Lack of
      // memory reaches the caller as CLocExc_NoMemory.
      slot = std::make_unique<CLocStave>(this, n);
    } catch (const std::bad_alloc&) {
      throw CLocExc_NoMemory();
    }
    ++m_staveCount;
  }
  return *slot;
}

// With slots 0, 1 and 3 filled this returns 2, whereas m_staveCount is 3. Every number below the
// result has a stave, which the loops over staves rely on.
int CLocPage::GetStaveCount() const {
  int count = 0;
  while (count < kStaveSlots && m_staves[static_cast<size_t>(count)]) ++count;
  return count;
}

CLocStave* CLocPage::FindNearestStave(const RECT* r, int* index) {
  const int n = GetStaveCount();
  if (n == 0) return nullptr;
  const int c = (r->top + r->bottom) / 2;
  int best = INT_MAX;
  for (int i = 0; i < n; ++i) {
    const int d = std::abs(StaveCentre(GetOrCreateStave(i)) - c);
    // The distance shrinks down to the nearest stave and then grows, so the first growth ends the
    // search. For centres 100, 300, 500 and a rectangle at 320 the distances are 220, 20, 180, and
    // stave 1 is returned. Of two equally near staves the lower wins.
    if (best < d) {
      const int found = i == 0 ? 0 : i - 1;
      if (index) *index = found;
      return &GetOrCreateStave(found);
    }
    best = d;
  }
  if (index) *index = n - 1;
  return &GetOrCreateStave(n - 1);
}

// Gives the same answer as FindNearestStave but through GetStave, which never creates a stave.
// Without staves both return null and leave index alone.
CLocStave* CLocPage::FindNearestStaveChecked(const RECT* r, int* index) {
  const int n = GetStaveCount();
  if (n == 0) return nullptr;
  const int c = (r->top + r->bottom) / 2;
  int best = INT_MAX;
  int found = n - 1;
  for (int i = 0; i < n; ++i) {
    const int d = std::abs(StaveCentre(*GetStave(i)) - c);
    if (best < d) {
      found = i == 0 ? 0 : i - 1;
      break;
    }
    best = d;
  }
  if (index) *index = found;
  return GetStave(found);
}

CLocStave* CLocPage::FindStaveOfParams(const CStaveParams* params) const {
  const int n = GetStaveCount();
  for (int i = 0; i < n; ++i) {
    // Compares addresses, not contents: a copy of a stave's parameters finds nothing.
    if (&m_staves[static_cast<size_t>(i)]->GetParams() == params) return m_staves[static_cast<size_t>(i)].get();
  }
  return nullptr;
}

int CLocPage::GetBoundaryBetweenStaves(int n, int x) const {
  // Below the last stave the boundary is the page's bottom row.
  if (n + 1 == GetStaveCount()) return GetPageHeight() - 1;
  SlotOf(n);
  SlotOf(n + 1);
  const CLocStave* upper = GetStave(n);
  const CLocStave* lower = GetStave(n + 1);
  if (!upper || !upper->GetParams().GetStaveRecord()) throw CLocExc_BadNumStave(n);
  if (!lower || !lower->GetParams().GetStaveRecord()) throw CLocExc_BadNumStave(n + 1);
  TStaffLines above;
  above.x = x, above.count = 5;
  InterpolateStaffLines(above, *upper->GetParams().GetStaveRecord());
  TStaffLines below;
  below.x = x, below.count = 5;
  InterpolateStaffLines(below, *lower->GetParams().GetStaveRecord());
  int a = below.GetLineY(0);
  // Staves of three lines or fewer are widened by extra on the side facing the gap. With the lower
  // stave's first line at 600, extra 20, and the upper five-line stave ending at 480, the boundary
  // is (580 + 480) / 2 = 530.
  if (below.count <= 3) a -= below.extra;
  int b = above.GetLineY(above.count - 1);
  if (above.count <= 3) b += above.extra;
  return (a + b) / 2;
}

std::array<int, 2>* CLocPage::GetStaveBeamFlags(int n) { return &m_staveBeamFlags[SlotOf(n)]; }

CScoreCursor* CLocPage::GetPageBuilder() const { return m_state ? m_state->builder : nullptr; }

// Without a page state width and height are 0, so no rectangle is in the page and clipping empties
// them all.
int CLocPage::GetPageWidth() const { return m_state ? m_state->bitmap.width : 0; }

int CLocPage::GetPageHeight() const { return m_state ? m_state->bitmap.height : 0; }

bool CLocPage::IsRectInPage(const TLocRect& r) const {
  return r.width > 0 && r.height > 0 && r.left >= 0 && r.left + r.width - 1 < GetPageWidth() && r.top >= 0 &&
         r.top + r.height - 1 < GetPageHeight();
}

void CLocPage::ClipRectToPage(TLocRect& r) const {
  const int W = GetPageWidth();
  const int H = GetPageHeight();
  // The part cut off at the left or top goes from the size too: a rectangle
  // wholly off the page does not move onto it.
  if (r.left < 0) r.width += r.left, r.left = 0;
  if (r.left + r.width - 1 >= W) r.width = W - r.left;
  if (r.top < 0) r.height += r.top, r.top = 0;
  if (r.top + r.height - 1 >= H) r.height = H - r.top;
  if (r.width <= 0 || r.height <= 0) r = TLocRect{};
}

void CLocPage::ClipWinRectToPage(RECT& r) const {
  r.left = std::max(r.left, 0);
  r.right = std::min(r.right, GetPageWidth());
  r.top = std::max(r.top, 0);
  r.bottom = std::min(r.bottom, GetPageHeight());
  // A rectangle with nothing left becomes all zeros, so callers can test for it by its edges.
  if (r.left >= r.right || r.top >= r.bottom) r = RECT{};
}

// Exchanges the mask's bitmap with the saved one; a second call puts both back. While
// m_maskSwapped is set, m_savedMask holds the page's own bitmap and must not be freed.
void CLocPage::SwapSavedMask() {
  if (!m_mask.HasBitmap()) return;
  uint8_t* previous = m_mask.SwapBitmap(m_savedMask.release());
  m_savedMask.reset(previous);
  m_maskSwapped = !m_maskSwapped;
}

void CLocPage::SetSavedMask(std::unique_ptr<uint8_t[]> saved) {
  // The page's own bitmap has to be back in the mask first, or the assignment below would free it.
  if (m_maskSwapped) SwapSavedMask();
  m_savedMask = std::move(saved);
}

// Creates the stave if its slot is empty. Numbers should be filled from 0 without gaps, because
// GetStaveCount stops at the first empty slot.
void CLocPage::InitStaveParams(int n, TStaveRecord* lines, const TPageBitmap* pageSize, int w1, int w2, int ink) {
  GetOrCreateStave(n).GetParams().Init(lines, pageSize, w1, w2, ink);
}
