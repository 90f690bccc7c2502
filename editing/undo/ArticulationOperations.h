#pragma once
// The articulation record of a chord as one undoable value.

#include "editing/undo/DurationChunkOperations.h"
#include "editing/undo/ValueChangeOperation.h"
#include "notation/Articulations.h"

class CStemChunk;

// SetArticulations(record); the inverse gives back the record read when made.
class COpStemArticulationChg
    : public TValueChangeOperation<COpStemArticulationChg, CDurationAtomOperation, CDurationChunk, TArticulations> {
 public:
  COpStemArticulationChg(CStemChunk* chord, const TArticulations& record);
  static void ApplyDirect(CStemChunk* chord, const TArticulations& record);
  // A rest on the path is no target.
  CDurationChunk* FindTarget();
  void Store(CDurationChunk& chunk, const TArticulations& record);
};
