#pragma once
// The undoable steps of a guitar chord: its insertion, the change of its
// record and display override, and its deletion.

#include <cstdint>

#include "editing/undo/ChunkOperations.h"
#include "editing/undo/ValueChangeOperation.h"
#include "notation/ChordDiagram.h"

class CGuitarChordChunk;
class CMeasure;

// A new chord with the id at the position of the measure.
class COpGuitarChordChunkIns : public COpMeasureChunkIns {
 public:
  COpGuitarChordChunkIns(CMeasure* measure, uint32_t id, int32_t position);

 protected:
  std::unique_ptr<CMeasureChunk> CreateChunk() const override;
};

// The chord leaves its measure; undo brings it back from its record.
class COpGuitarChordChunkDel : public COpMeasureChunkDel {
 public:
  explicit COpGuitarChordChunkDel(CGuitarChordChunk* chord);
};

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
  static void ApplyDirect(CGuitarChordChunk* chord, const TGuitarChordState& state);
  // Null when the path no longer leads to a guitar chord.
  CGuitarChordChunk* FindTarget();
  static void Store(CGuitarChordChunk& chord, const TGuitarChordState& state);
};
