// The accidentals of a stem's heads, asked of the page recogniser's finder
// and kept in the head records.

#include <algorithm>
#include <array>

#include "recognition/signatures/HeadAccidentals.h"
#include "recognition/page/PageState.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocStem.h"
#include "recognition/symbols/StaveParams.h"

namespace {

// Whether the accidental's box meets an item of the manager's: the curves
// of a clef change just before a head pass for a sharp or natural, and so
// do the figures of a time signature that a chord's search (which reaches
// several spacings left, for signs standing in columns) comes upon.
bool MeetsAnItem(const CLocMgr& items, const TRleRect& a) {
  for (int i = 0; i < items.GetCount(); ++i) {
    const RECT& c = items.GetItem(i)->rect;
    if (a.left <= c.right && c.left <= a.right && a.top <= c.bottom && c.top <= a.bottom) return true;
  }
  return false;
}

}  // namespace

int CLocStem::FindAccidentals(CStaveParams* params, int param) {
  const TPageState* state = page ? page->GetPageState() : nullptr;
  if (!state || !params || !params->GetStaveRecord()) return 0;
  const int count = std::clamp(noteCount, 0, kMaxNotes);
  if (count == 0) return 0;
  std::array<TRleRect, kMaxNotes> rects{};
  std::array<uint16_t, kMaxNotes> values{};
  for (int k = 0; k < count; ++k) {
    const CLocNote* head = orderedNotes[static_cast<size_t>(k)];
    if (!head) continue;
    const RECT& r = head->rect;
    // A head right of the stem has the stem in front of it: the search
    // starts left of the stem.
    const int left = head->leftOfStem ? r.left : stemRect.left;
    rects[static_cast<size_t>(k)].Set(left, r.top, r.right, r.bottom);
    values[static_cast<size_t>(k)] = static_cast<uint16_t>((r.top + r.bottom) / 2);
  }
  if (!CHeadAccidentals(*state).FindHeadAccidentals(rects.data(), values.data(), count, params->GetTrBuf(5),
                                                    *params->GetStaveRecord())) {
    return 0;
  }
  int given = 0;
  for (int k = 0; k < count; ++k) {
    CLocNote* head = orderedNotes[static_cast<size_t>(k)];
    const int code = values[static_cast<size_t>(k)];
    if (!head || code == kAccidentalNone) continue;
    const TRleRect& a = rects[static_cast<size_t>(k)];
    if (MeetsAnItem(page->clefs, a) || MeetsAnItem(page->timeSigns, a)) continue;
    head->SetAccidental(code, a, param);
    bounds.left = std::min<int>(bounds.left, a.left);
    bounds.top = std::min<int>(bounds.top, a.top);
    bounds.bottom = std::max<int>(bounds.bottom, a.bottom);
    ++given;
  }
  return given;
}
