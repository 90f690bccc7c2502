// The staves a stroke belongs to, for the barline manager's grouping.

#include "recognition/symbols/LocPage.h"

int CLocPage::FindStavesOfRect(const RECT* r, int out[kStaveSlots]) const {
  if (!r) return 0;
  const TLocRect area = RectToOriginSize(r->left, r->top, r->right, r->bottom);
  int found = 0;
  for (int n = 0; n < kStaveSlots && found < kStaveSlots; ++n) {
    const CLocStave* stave = GetStave(n);
    if (stave && stave->OverlapsLineArea(&area)) out[found++] = n;
  }
  return found;
}
