// A time signature's hand-over, except the copy at a system's end.

#include "recognition/symbols/LocMgrTimeSign.h"

#include "recognition/emission/ScoreCursor.h"

void CLocMgrTimeSign::EmitItem(int i, CScoreCursor* cursor, int slot) {
  if (!cursor || IsEndOfSystemCopy(i)) return;
  const TTimeSignRecord& record = GetRecord(i);
  cursor->StoreTimeSignature(slot, record.rect, record.numerator, record.denominator);
}
