// Stand-in for the hand-over of a beamed stem: until stems are handed to the
// page builder as chords, a beamed stem hands nothing on unless a hand-over
// was installed (the tests record what they are handed).

#include "recognition/recognisers/BeamedStemEmission.h"

#include <utility>

namespace {

BeamedStemEmitter g_beamedStemEmitter;

}  // namespace

void EmitBeamedStem(CLocStem& stem, CScoreCursor* cursor, int slot, CStaveParams* params, int staveOffset,
                    int beamIndex, int majorityEnd, int end, const CLocBeamPage& beam) {
  if (g_beamedStemEmitter) g_beamedStemEmitter(stem, cursor, slot, params, staveOffset, beamIndex, majorityEnd, end, beam);
}

BeamedStemEmitter SetBeamedStemEmitter(BeamedStemEmitter emitter) {
  BeamedStemEmitter previous = std::move(g_beamedStemEmitter);
  g_beamedStemEmitter = std::move(emitter);
  return previous;
}
