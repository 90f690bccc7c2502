// A grace note's hand-over: its first stem's first head, stored at its box.

#include "recognition/symbols/LocMgrGraceNotes.h"

#include "recognition/emission/ScoreCursor.h"

void CLocMgrGraceNotes::EmitItem(int i, CScoreCursor* cursor, int slot) {
  const TGraceNoteData& grace = GetGraceNote(i);
  if (!cursor || grace.stems.empty() || grace.stems.front().headSteps.empty()) return;
  cursor->StoreGraceNote(slot, grace.rect, grace.stems.front().headSteps.front());
}
