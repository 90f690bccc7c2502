// The undoable changes of a dynamic mark.

#include <memory>

#include "editing/undo/DynamicsSymbolOperations.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/OperationSupport.h"
#include "notation/DynaSymbolChunk.h"

void CDynaSymbolChunk::ChangeVolume(CEditTransaction& transaction, int32_t volume) {
  if (volume == m_volume) return;
  if (!IsRecording(transaction) || !GetMeasure()) {
    SetVolume(volume);
    return;
  }
  CEditLevel level(transaction, kCmdDynamicProperties);
  // The step names this symbol in its measure, so it applies.
  transaction.Perform(std::make_unique<COpDynamicsSymbolVolume>(this, volume));
}
