#pragma once
// How an event records a change of its own values: as a step when the
// transaction records and the event is in a measure by which the step can
// find it again; at once otherwise.

#include <memory>

#include "editing/undo/Change.h"
#include "editing/undo/EditTransaction.h"

template <class TOperation, class TEvent, class TDirect, class... TArgs>
void RecordOrApply(CEditTransaction& transaction, TEvent* event, TDirect&& direct, TArgs... values) {
  if (!event->GetMeasure()) {
    direct();
    return;
  }
  // The step names an event in its measure, so it applies.
  ChangeOr<TOperation>(transaction, direct, event, values...);
}
