// The page steps that lead to the heads along the stems: whether the page's
// stems are thin (a head may then stand a little off its stem), and the head
// search on every stem of every stave.

#include "recognition/localise/LocExc.h"
#include "recognition/localise/LocPage.h"

void CLocPage::TestThinStems() {
  int wide = 0, thin = 0;
  const int staves = GetStaveCount();
  for (int n = 0; n < staves; ++n) {
    const CLocStave& stave = *GetStave(n);
    for (int i = 0; i < stave.GetStemCount(); ++i) {
      const RECT& r = stave.GetStem(i)->stemRect;
      ++(r.right - r.left > 2 ? wide : thin);
    }
  }
  // The flag is only ever set here, never cleared.
  if (staves == 0 || wide == 0 || thin * 1000 / wide >= 500) SetThinStems(1);
}

void CLocPage::FindStemHeads() {
  // The first stave that fails ends the step; those before keep their heads.
  try {
    for (int n = 0; n < kStaveSlots && GetStave(n); ++n) GetStave(n)->FindAllHeads();
  } catch (const CLocExc&) {
  }
}
