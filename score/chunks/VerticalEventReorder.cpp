// Time columns: re-sorting the voice slots.

#include <memory>

#include "editing/undo/Change.h"
#include "editing/undo/ColumnOperations.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/chunks/VoiceSorter.h"

bool CVerticalEventChunk::ReorderVoices(CEditTransaction& transaction, bool fixSpans) {
  (void)fixSpans;
  TVoiceOrder order{};
  // Every column of a bar is re-sorted after each change to it: one work
  // object a thread keeps its candidate lists' room from one column to the
  // next. The sort calls nothing that sorts again.
  thread_local TVoiceSorter sorter;
  sorter.ComputeOrder(this, order);
  if (order == TVoiceOrder{0, 1, 2, 3}) return false;
  return TryChange<COpVeReorderVoices>(transaction, this, order);
}
