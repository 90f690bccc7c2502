#pragma once
// The undoable change of a guitar chord's record and display override.

#include <cstdint>

#include "editing/undo/ChunkOperations.h"
#include "editing/undo/ValueChangeOperation.h"
#include "notation/ChordDiagram.h"

class CGuitarChordChunk;

struct TGuitarChordState {
  TChordDiagram record;
  uint8_t displayOverride = 0;
  bool operator==(const TGuitarChordState&) const = default;
};

class COpGuitarChordChunkChange
    : public TValueChangeOperation<COpGuitarChordChunkChange, CChunkAtomOperation, CGuitarChordChunk,
                                   TGuitarChordState> {
 public:
  COpGuitarChordChunkChange(CGuitarChordChunk* chord, const TGuitarChordState& state);
  // Null when the path no longer leads to a guitar chord.
  CGuitarChordChunk* FindTarget();
  static void Store(CGuitarChordChunk& chord, const TGuitarChordState& state);
};
