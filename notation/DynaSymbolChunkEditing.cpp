// The undoable changes of a dynamic mark.

#include <memory>

#include "editing/undo/Change.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/DynamicsSymbolOperations.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/OperationSupport.h"
#include "notation/DynaSymbolChunk.h"

void CDynaSymbolChunk::ChangeVolume(CEditTransaction& transaction, int32_t volume) {
  if (volume == m_volume) return;
  if (!GetMeasure()) {
    SetVolume(volume);
    return;
  }
  CEditLevel level(transaction, cmd::kStepDynamicSymbolProperties);
  // The step names this symbol in its measure, so it applies.
  Change<COpDynamicsSymbolVolume>(transaction, this, volume);
}
