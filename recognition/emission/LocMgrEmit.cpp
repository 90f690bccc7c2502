// A manager's hand-over to the page builder: its items sorted, each stored on
// its own stave, a stave selected once for a run of items on it.

#include "recognition/symbols/LocMgr.h"

#include "recognition/emission/ScoreCursor.h"

void CLocMgr::EmitItem(int, CScoreCursor*, int) {}

void CLocMgr::EmitAll(CScoreCursor* cursor, int slot) {
  SelectionSort();
  for (int i = 0; i < GetCount(); ++i) {
    if (i == 0 || At(i).stave != At(i - 1).stave) {
      if (cursor) cursor->SelectStave(slot, At(i).stave);
    }
    EmitItem(i, cursor, slot);
  }
}
