// A rest's hand-over: its marks sought when the net pass added it late, then
// the rest stored with its dots and fermata.

#include "notation/DurationChunk.h"
#include "recognition/emission/ScoreCursor.h"
#include "recognition/symbols/LocMgrKinds.h"
#include "recognition/symbols/LocPage.h"

void CLocMgrRest::EmitItem(int i, CScoreCursor* cursor, int slot) {
  TRestData& rest = GetRest(i);
  // A bad stave number leaves the emission.
  GetPage()->GetOrCreateStave(rest.stave);
  // The net pass adds its rests after the rest marks step.
  if (!rest.marksSought) SeekRestMarks(rest);
  CDurationChunk* chunk = cursor ? cursor->StoreRest(slot, rest.rect.left, rest.kind, rest.dots, rest.rect) : nullptr;
  if (chunk && (rest.fermataBits & 12) != 0) chunk->SetFermata(rest.fermataBits == 4 ? -1 : 1);
}
