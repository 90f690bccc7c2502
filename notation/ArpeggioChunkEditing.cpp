// The undoable changes of an arpeggio.

#include <algorithm>
#include <memory>

#include "editing/undo/ArpeggioOperations.h"
#include "editing/undo/Change.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "notation/ArpeggioChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/TagCast.h"

namespace {

}  // namespace

// A null column, or one that already has an arpeggio, is refused before an id is drawn. The id is
// drawn ahead of the step so that the arpeggio found on the column afterwards can be matched
// against it; any mismatch gives null.
CArpeggioChunk* CArpeggioChunk::InsertArpeggio(CEditTransaction& transaction, CVerticalEventChunk* column,
                                               int32_t direction) {
  if (!column || column->GetArpeggio()) return nullptr;
  const uint32_t id = NewObjectId(transaction);
  if (id == 0 || !transaction.Execute(std::make_unique<COpArpeggioIns>(column, id, direction))) return nullptr;
  CArpeggioChunk* arpeggio = column->GetArpeggio();
  return arpeggio && arpeggio->GetId() == id ? arpeggio : nullptr;
}

// An unchanged value records no step. Outside a measure the value is set directly and leaves
// nothing to undo.
void CArpeggioChunk::ChangeProperty(CEditTransaction& transaction, int32_t spread) {
  if (spread == GetSpread()) return;
  if (!GetColumn() || !GetColumn()->GetMeasure()) {
    SetPlayMode(spread);
    return;
  }
  // The step names this arpeggio, which stands in a measure, so it applies.
  Change<COpArpeggioProperty>(transaction, this, spread);
}

// Unlike ChangeProperty, this does not compare with the present limits, so writing the same range
// again still issues a step; Delete relies on that.
void CArpeggioChunk::ChangeRange(CEditTransaction& transaction, int32_t upper, int32_t lower) {
  if (!GetColumn() || !GetColumn()->GetMeasure()) {
    SetRange(upper, lower);
    return;
  }
  // The step names this arpeggio, which stands in a measure, so it applies.
  Change<COpArpeggioChangePitches>(transaction, this, upper, lower);
}

void CArpeggioChunk::DragLimitHandle(CEditTransaction& transaction, int32_t handle, int32_t positionCode) {
  // The division drops the fraction toward zero: code 1300 gives position 5.
  const int32_t position = positionCode / 256;
  if (handle == 0) {
    // The other limit gives way so that lower never exceeds upper: with the lower limit at 5,
    // dragging the upper handle to 3 gives 3 and 3.
    ChangeRange(transaction, position, std::min(GetLowerLimit(), position));
  } else if (handle == 1) {
    ChangeRange(transaction, std::max(GetUpperLimit(), position), position);
  }
}

void CArpeggioChunk::Connect(CEditTransaction& transaction, CArpeggioChunk* below) {
  if (!below || below == this) return;
  if (!GetColumn() || !below->GetColumn()) {
    SetLinkedArpeggio(below, true);
    return;
  }
  // Both arpeggios stand in columns: the step finds them and applies.
  Change<COpArpeggioConnect>(transaction, this, below, true);
}

// Either neighbour may be passed; the pair is sorted first because the link is always undone from
// the upper arpeggio.
void CArpeggioChunk::Disconnect(CEditTransaction& transaction, CArpeggioChunk* other) {
  CArpeggioChunk* upper = nullptr;
  CArpeggioChunk* lower = nullptr;
  if (other && other == GetArpeggioBelow()) {
    upper = this;
    lower = other;
  } else if (other && other == GetArpeggioAbove()) {
    upper = other;
    lower = this;
  } else {
    return;
  }
  if (!upper->GetColumn() || !lower->GetColumn()) {
    upper->SetLinkedArpeggio(nullptr, true);
    return;
  }
  // Both arpeggios stand in columns: the step finds them and applies.
  Change<COpArpeggioConnect>(transaction, upper, lower, false);
}

bool CArpeggioChunk::Delete(CEditTransaction& transaction, int32_t flag) {
  (void)flag;
  CEditLevel level(transaction, cmd::kStepDeleteArpeggio);
  // Recorded as they are, so that undo gives them back.
  PrepareUndo(transaction, [&] {
    ChangeRange(transaction, GetUpperLimit(), GetLowerLimit());
    ChangeProperty(transaction, kDefaultSpread);
  });
  // Unlinking comes before the recursive call, so the neighbour no longer finds this arpeggio and
  // the recursion runs outward to the end of the chain.
  if (CArpeggioChunk* above = GetArpeggioAbove()) {
    Disconnect(transaction, above);
    above->Delete(transaction, 0);
  }
  if (CArpeggioChunk* below = GetArpeggioBelow()) {
    Disconnect(transaction, below);
    below->Delete(transaction, 0);
  }
  // Without a column there is nothing for a deletion step to act on, so the removal is direct.
  if (!GetColumn()) {
    RemoveFromColumn(true);
    return true;
  }
  return TryChange<COpArpeggioDel>(transaction, this);
}
