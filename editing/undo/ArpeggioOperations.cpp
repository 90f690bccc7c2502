#include "editing/undo/ArpeggioOperations.h"

#include "notation/ArpeggioChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/TagCast.h"

CArpeggioAtomOperation::CArpeggioAtomOperation(CArpeggioChunk* arpeggio) {
  SetDepth(2);
  CVerticalEventChunk* column = arpeggio->GetColumn();
  if (!column) return;
  SetPathMeasure(column->GetMeasure(), m_ids, m_objects);
  SetPathObject(kPathChunk, column);
  SetPathObject(kPathChild, arpeggio);
}

CArpeggioChunk* CArpeggioAtomOperation::FindTarget() {
  return ResolveOwnPath() ? DynCast<CArpeggioChunk>(GetPathChunk(kPathChild)) : nullptr;
}

COpArpeggioProperty::COpArpeggioProperty(CArpeggioChunk* arpeggio, int32_t spread)
    : TValueChangeOperation(spread, arpeggio->GetSpread(), arpeggio) {}

void COpArpeggioProperty::Store(CArpeggioChunk& arpeggio, int32_t spread) { arpeggio.SetSpread(spread); }
