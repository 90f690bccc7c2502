/*
 * Keeps the low eight bits of each seed width: 3 and 5 pack to 0x0503.
 */
#include "recognition/pipeline/StaveLengths.h"

#include "recognition/pipeline/LocPageSequence.h"

uint16_t PackStaveLengths(const TStaveRecord& stave) {
  const TStaveSeeds seeds = StaveSeedWidths(stave);
  return static_cast<uint16_t>((seeds.w1 & 0xFF) | ((seeds.w2 & 0xFF) << 8));
}
