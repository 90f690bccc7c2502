#pragma once
// The hand-over of a beamed stem to the page builder: the stem becomes a
// chord on the beam the beam manager has just stored.

#include <functional>

class CLocBeamPage;
class CLocStem;
class CScoreCursor;
class CStaveParams;

// params are those of the beam's stave, staveOffset the stem's stave less
// that one, majorityEnd the end most of the beam's stems hold it by and end
// this stem's.
using BeamedStemEmitter =
    std::function<void(CLocStem& stem, CScoreCursor* cursor, int slot, CStaveParams* params, int staveOffset,
                       int beamIndex, int majorityEnd, int end, const CLocBeamPage& beam)>;

void EmitBeamedStem(CLocStem& stem, CScoreCursor* cursor, int slot, CStaveParams* params, int staveOffset,
                    int beamIndex, int majorityEnd, int end, const CLocBeamPage& beam);
// Replaces the hand-over (the default one without an argument); returns the
// one it replaces.
BeamedStemEmitter SetBeamedStemEmitter(BeamedStemEmitter emitter);
