// Stand-in for the page builder's beam store: it records the beam's end rows
// with the slot's page-wide stave and creates no beam, until the store
// operations place score objects.

#include "recognition/pipeline/ScoreCursor.h"
#include "recognition/pipeline/WinRect.h"

CBeamChunkData* CScoreCursor::StoreBeam(int slot, int32_t y0, int32_t y1) {
  Record(EStoredSymbol::kBeam, slot, RECT{0, y0, 0, y1}, 0);
  return nullptr;
}
