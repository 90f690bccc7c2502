// A key signature's hand-over: its box, begun right of the cancelling
// naturals, with its kind and count of signs.

#include "recognition/symbols/LocMgrKeySign.h"

#include <cstdint>

#include "recognition/emission/ScoreCursor.h"

namespace {

// The score's key-signature kinds.
constexpr int32_t kFlatKeyKind = 0x20;
constexpr int32_t kSharpKeyKind = 0x80;

}  // namespace

void CLocMgrKeySign::EmitItem(int i, CScoreCursor* cursor, int slot) {
  const TKeySignRecord& record = GetRecord(i);
  RECT rect = record.rect;
  if (record.naturalCount > 0) rect.left = record.naturals[0].right + 5;
  cursor->StoreKeySignature(slot, rect, record.flat ? kFlatKeyKind : kSharpKeyKind, record.count);
}
