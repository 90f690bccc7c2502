// A dynamics class's hand-over: its items sorted, each stored with the
// score's letter of the class; a class the score has no letter for stores none.

#include "recognition/emission/ScoreCursor.h"
#include "recognition/signs/DynamicsRecognizer.h"
#include "recognition/symbols/LocSymbol.h"

void CDynamicSymbol::EmitAll(CScoreCursor* cursor, int slot) {
  const int code = DynamicsCodeOfPalette(GetPaletteId());
  SelectionSort();
  if (code == 0 || !cursor) return;
  for (int i = 0; i < GetCount(); ++i) {
    const TLocMgrData& item = *GetItem(i);
    if (i == 0 || item.stave != GetItem(i - 1)->stave) cursor->SelectStave(slot, item.stave);
    cursor->StoreDynamics(slot, item.rect, code);
  }
}
