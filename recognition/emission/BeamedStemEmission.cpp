// The hand-over of a beamed stem: the stem becomes a chord on the beam the
// beam manager has just stored. Tests may install a hand-over of their own
// to record what they are handed.

#include "recognition/emission/BeamedStemEmission.h"

#include <algorithm>
#include <utility>

#include "recognition/symbols/LocStem.h"

namespace {

BeamedStemEmitter g_beamedStemEmitter;

}  // namespace

void EmitBeamedStem(CLocStem& stem, CScoreCursor* cursor, int slot, CStaveParams* params, int staveOffset,
                    int beamIndex, int majorityEnd, int end, const CLocBeamPage& beam) {
  if (g_beamedStemEmitter) {
    g_beamedStemEmitter(stem, cursor, slot, params, staveOffset, beamIndex, majorityEnd, end, beam);
    return;
  }
  // A stem reaching over from the neighbouring stave places its notes
  // there.
  stem.EmitToScore(cursor, slot, params, std::clamp(staveOffset, -1, 1), end, &beam);
}

BeamedStemEmitter SetBeamedStemEmitter(BeamedStemEmitter emitter) {
  BeamedStemEmitter previous = std::move(g_beamedStemEmitter);
  g_beamedStemEmitter = std::move(emitter);
  return previous;
}
