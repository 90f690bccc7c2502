// A pedal sign's hand-over: down for the Ped sign, up for the star.

#include "recognition/emission/ScoreCursor.h"
#include "recognition/symbols/LocSymbol.h"

namespace {

constexpr int kPedPaletteId = 16532;
constexpr int kPedalDown = 1;
constexpr int kPedalUp = 0;

}  // namespace

void CPedalSymbol::EmitItem(int i, CScoreCursor* cursor, int slot) {
  if (!cursor) return;
  const int kind = GetPedalReference().paletteId == kPedPaletteId ? kPedalDown : kPedalUp;
  cursor->StorePedalMark(slot, GetItem(i)->rect, kind);
}
