// The hand-over of the small managers' items: clefs, multi-measure rests,
// jumps, measure repeats, trills, guitar chords, pedal lines and fingerings.

#include "recognition/symbols/LocMgrKinds.h"

#include <string>

#include "recognition/emission/ScoreCursor.h"

// The item's stave is not passed on: CLocMgr::EmitAll selects it in the slot before it calls
// EmitItem, so a direct call must do the same first.
void CLocMgrClef::EmitItem(int i, CScoreCursor* cursor, int slot) {
  if (cursor) cursor->StoreClef(slot, GetItem(i)->rect, GetCode(i));
}

void CLocMgrMultiMeasureRests::EmitItem(int i, CScoreCursor* cursor, int slot) {
  if (cursor) cursor->StoreMultiMeasureRest(slot, GetItem(i)->rect, LocMgrValueOf(*this, i));
}

// Only the letters 'S' and 'C' are stored, as 6 and 8; an item with another letter is passed over.
void CLocMgrJumps::EmitItem(int i, CScoreCursor* cursor, int slot) {
  if (!cursor) return;
  const int letter = GetLetter(i);
  if (letter == 'S') {
    cursor->StoreJump(slot, GetItem(i)->rect, 6);
  } else if (letter == 'C') {
    cursor->StoreJump(slot, GetItem(i)->rect, 8);
  }
}

void CLocMgrMeasureRepeat::EmitItem(int i, CScoreCursor* cursor, int slot) {
  if (cursor) cursor->StoreMeasureRepeat(slot, GetItem(i)->rect, LocMgrValueOf(*this, i));
}

void CLocMgrTrill::EmitItem(int i, CScoreCursor* cursor, int slot) {
  if (cursor) cursor->StoreTrill(slot, GetItem(i)->rect);
}

void CLocMgrGuitarChord::EmitItem(int i, CScoreCursor* cursor, int slot) {
  if (cursor) cursor->StoreText(slot, GetItem(i)->rect, "", 0, 0);
}

void CLocMgrLongPedal::EmitItem(int i, CScoreCursor* cursor, int slot) {
  // The cast is unchecked: this manager's items must be TLongPedalData records, because the steps
  // are read from the derived part.
  const auto* pedal = static_cast<const TLongPedalData*>(GetItem(i));
  if (pedal && cursor) cursor->StorePedalLine(slot, pedal->rect, pedal->steps);
}

void CLocMgrFingering::EmitItem(int i, CScoreCursor* cursor, int) {
  if (!cursor) return;
  const TLocMgrData* item = GetItem(i);
  // The digit goes out as decimal text, 3 as "3", kept in a local so that the pointer from c_str()
  // holds through the call.
  const std::string text = std::to_string(GetDigit(i));
  // The fourth argument is twice the mean height for the item's stave: 12 gives 24.
  cursor->StoreText(0, item->rect, text.c_str(), 2 * GetMeanHeight(item->stave), 0);
}
