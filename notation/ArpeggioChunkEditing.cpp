// The undoable changes of an arpeggio.

#include <memory>

#include "editing/undo/ArpeggioOperations.h"
#include "editing/undo/OperationSupport.h"
#include "notation/ArpeggioChunk.h"
#include "score/chunks/VerticalEventChunk.h"

void CArpeggioChunk::ChangeProperty(CEditTransaction* transaction, int32_t spread) {
  if (spread == GetSpread()) return;
  if (!IsRecording(transaction) || !GetColumn() || !GetColumn()->GetMeasure()) {
    SetSpread(spread);
    return;
  }
  (void)transaction->Execute(std::make_unique<COpArpeggioProperty>(this, spread));
}
