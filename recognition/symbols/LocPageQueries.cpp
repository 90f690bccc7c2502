// The localiser page's questions to its managers: which item lies over a
// rectangle.

#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocRectUtils.h"

namespace {

// The first item of the manager meeting r in array order; r becomes its
// rectangle. The guitar items reach a sixth of their height higher.
bool FindItemOver(const CLocMgr& manager, RECT& r, bool raised = false) {
  for (int i = 0; i < manager.GetCount(); ++i) {
    const RECT& stored = manager.GetItem(i)->rect;
    RECT tested = stored;
    if (raised) tested.top -= (stored.bottom - stored.top) / 6;
    if (WinRectsMeet(tested, r)) {
      r = stored;
      return true;
    }
  }
  return false;
}

}  // namespace

bool CLocPage::FindGuitarItemOver(RECT& r) const { return FindItemOver(guitar, r, true); }

bool CLocPage::FindClefItemOver(RECT& r) const { return FindItemOver(clefs, r); }

bool CLocPage::FindTimeSignItemOver(RECT& r) const { return FindItemOver(timeSigns, r); }

bool CLocPage::IsPedalOrDynamicOver(RECT& r) const {
  if (pedalPed.FindItemOver(r) || pedalStar.FindItemOver(r)) return true;
  // The forte-piano is not asked.
  for (const CSymbol* dynamic : {static_cast<const CSymbol*>(&dynamicPPPP), static_cast<const CSymbol*>(&dynamicPPP),
                                 static_cast<const CSymbol*>(&dynamicPP), static_cast<const CSymbol*>(&dynamicP),
                                 static_cast<const CSymbol*>(&dynamicMP), static_cast<const CSymbol*>(&dynamicMF),
                                 static_cast<const CSymbol*>(&dynamicF), static_cast<const CSymbol*>(&dynamicFF),
                                 static_cast<const CSymbol*>(&dynamicFFF), static_cast<const CSymbol*>(&dynamicFFFF),
                                 static_cast<const CSymbol*>(&dynamicSF), static_cast<const CSymbol*>(&dynamicSFZ)}) {
    if (dynamic->FindOverlapping(r) >= 0) return true;
  }
  return false;
}

bool CLocPage::TouchesLongPedal(const RECT& r) const {
  for (int i = 0; i < longPedals.GetCount(); ++i) {
    RECT common;
    if (IntersectWinRects(common, longPedals.GetItem(i)->rect, r)) return true;
  }
  return false;
}
