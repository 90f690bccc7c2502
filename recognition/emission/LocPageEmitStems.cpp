// The page's stems that no beam handed on go to the page builder, stave by
// stave: a stem at a time signature is one of its digits' strokes.

#include "recognition/emission/ScoreCursor.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocStem.h"

void CLocPage::EmitStems(CScoreCursor* cursor, int slot) {
  if (!cursor) return;
  for (int n = 0; n < GetStaveCount(); ++n) {
    if (!cursor->SelectStave(slot, n)) continue;
    CLocStave& stave = *GetStave(n);
    CStaveParams* params = &stave.GetParams();
    for (int k = 0; k < stave.GetStemCount(); ++k) {
      try {
        CLocStem& stem = *stave.GetStem(k);
        if (stem.emitted) continue;
        RECT bounds = stem.bounds;
        if (FindTimeSignItemOver(bounds)) continue;
        stem.EmitToScore(cursor, slot, params, 0, stem.direction == 1 ? 1 : 0, nullptr);
      } catch (const CLocExc& fault) {
        // Local to this stem: the stems whose emission fails are left out, the rest are stored.
        NoteDroppedElement(fault);
      }
    }
    for (CLocStem& group : stave.GetAddedStems()) {
      try {
        if (!group.emitted) group.EmitToScore(cursor, slot, params, 0, 0, nullptr);
      } catch (const CLocExc& fault) {
        // Local to this added stem group, as for the stems above.
        NoteDroppedElement(fault);
      }
    }
  }
}
