// The undoable changes of a chord's articulation record.

#include <memory>

#include "editing/undo/ArticulationOperations.h"
#include "editing/undo/OperationSupport.h"
#include "notation/StemChunk.h"

void CStemChunk::ChangeArticulations(CEditTransaction* transaction, const TArticulations& record) {
  if (record == m_articulations) return;
  if (IsRecording(transaction) && GetColumn()) {
    (void)transaction->Execute(std::make_unique<COpStemArticulationChg>(this, record));
  } else {
    SetArticulations(record);
  }
}

void CStemChunk::ToggleArticulation(CEditTransaction* transaction, int kind, bool on) {
  TArticulations record = m_articulations;
  if (on && !record.HasKind(kind)) {
    (void)record.SetKind(kind, 1);
  } else if (!on) {
    (void)record.ClearKind(kind);
  }
  ChangeArticulations(transaction, record);
}
