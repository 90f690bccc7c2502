/*
 * Answers whether a box meets or lies inside one of a symbol's located items by a linear scan, and
 * keeps the reference shape and the lent stave table's spacing lookup.
 */
#include "recognition/symbols/LocSymbol.h"

#include "recognition/page/StaveTable.h"

int CSymbol::FindOverlapping(RECT& box) const {
  for (int i = 0; i < GetCount(); ++i) {
    const RECT& item = GetItem(i)->rect;
    if (WinRectsMeet(item, box)) {
      box = item;
      return i;
    }
  }
  return -1;
}

// A class without its own test, such as CDynamicPPP, therefore matches no box.
int CSymbol::ShapeTest(const RECT&, int, const CDynamicsRecognizer&) { return -1; }

bool CSymbol::ContainsBox(const RECT& box, int s) const {
  for (int i = 0; i < GetCount(); ++i) {
    const TLocMgrData& item = *GetItem(i);
    if (item.stave != s) continue;
    const RECT& r = item.rect;
    if (r.left <= box.left && r.top <= box.top && r.right >= box.right && r.bottom >= box.bottom) return true;
  }
  return false;
}

void CSymbol::SetShape(int paletteId, const int (&reference)[6], int distanceLimit) {
  m_paletteId = paletteId;
  for (int i = 0; i < 6; ++i) m_reference[i] = reference[i];
  m_distanceLimit = distanceLimit;
}

int CSymbol::Spacing(int s) const {
  // The kMaxStaves check keeps the index inside the table even when its count is larger.
  if (!m_staveTable || s < 0 || s >= m_staveTable->count || s >= kMaxStaves) return 0;
  return m_staveTable->staves[s].lineSpacing;
}
