// An arc's or hairpin's hand-over to the page builder.

#include "recognition/longmarks/ArcheInfo.h"

#include <cstdint>
#include <vector>

#include "recognition/emission/ScoreCursor.h"
#include "score/model/ArcRecord.h"

// Stores one arc or hairpin on its stave and marks it stored, so that the second sweep of the long
// marks can pass it over.
void CArcheInfo::Store(CScoreCursor* cursor, int slot, bool slursAllowed, const std::vector<TArcRecord>& overlapping) {
  cursor->SelectStave(slot, stave);
  if (IsHairpin()) {
    cursor->StoreHairpin(slot, RECT{base.left, base.top, base.right + 1, base.bottom + 1}, kind == kArcCrescendo);
    stored = 1;
    return;
  }
  // The code goes back into kind only after a successful store; a refused arc keeps its kind for
  // the next try.
  int32_t code = kind;
  stored = cursor->StoreArc(slot, ToRecord(), slursAllowed, code, overlapping) ? 1 : 0;
  if (stored) kind = code;
}
