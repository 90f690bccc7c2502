#pragma once
// Undoable steps on an arpeggio, found by its column's measure, the column
// and its own id.

#include <cstdint>

#include "editing/undo/ScoreAtomOperation.h"
#include "editing/undo/ValueChangeOperation.h"

class CArpeggioChunk;

class CArpeggioAtomOperation : public CScoreAtomOperation {
 public:
  // Null when the path no longer leads to an arpeggio.
  CArpeggioChunk* FindTarget();

 protected:
  explicit CArpeggioAtomOperation(CArpeggioChunk* arpeggio);
};

// The spread of the arpeggio.
class COpArpeggioProperty
    : public TValueChangeOperation<COpArpeggioProperty, CArpeggioAtomOperation, CArpeggioChunk, int32_t> {
 public:
  COpArpeggioProperty(CArpeggioChunk* arpeggio, int32_t spread);
  static void Store(CArpeggioChunk& arpeggio, int32_t spread);
};
