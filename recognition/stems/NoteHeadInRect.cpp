// The note-head finder of the stem note search: the fuzzy head test on the
// probe. A probe whose ring passed the outline stage of the hollow test
// holds a head for the nets to judge, even when the test rejected it.

#include "recognition/stems/NoteHeadInRect.h"

#include "recognition/symbols/LocNote.h"

void FindNoteHeadInRect(TNoteHeadFinder& finder, int side, int code, const RECT& candidate, CStaveParams& params) {
  finder.found = false;
  if (!finder.page) return;
  CLocNote head(finder.page);
  head.TestHead(side == 0 ? 1 : 0, code, candidate, nullptr, nullptr, &params);
  if (!head.valid && !head.firstStagePassed) return;
  finder.found = true;
  finder.head = head.rect;
}
