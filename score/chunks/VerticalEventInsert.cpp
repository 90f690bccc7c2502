/*
 * Inserts a new time column into a measure through the transaction and returns it. The id is drawn
 * first and given to the operation, so the new column can be looked up by it afterwards; a missing
 * measure, an id of 0 or a refused operation gives null.
 */
#include <memory>

#include "editing/undo/ChunkOperations.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"

CVerticalEventChunk* InsertTimeColumn(CEditTransaction& transaction, CMeasure* measure, int32_t x) {
  if (!measure) return nullptr;
  const uint32_t id = NewObjectId(transaction);
  if (id == 0) return nullptr;
  if (!transaction.Execute(std::make_unique<COpMeasureChunkIns>(measure, tags::kVertical, x, id))) return nullptr;
  return DynCast<CVerticalEventChunk>(measure->FindChunkById(id));
}
