#include "notation/LongChunkData.h"

#include <memory>

#include "editing/undo/OperationSupport.h"
#include "editing/undo/SpanOperations.h"
#include "notation/All8ChunkData.h"
#include "notation/GlissChunkData.h"
#include "notation/TieChunkData.h"
#include "score/model/Staff.h"

CLongChunkData::~CLongChunkData() {
  if (m_staff) m_staff->RemoveSpan(this);
}

void CLongChunkData::SetStaff(CStaff* staff) {
  if (staff == m_staff) return;
  if (m_staff) m_staff->RemoveSpan(this);
  if (staff) {
    staff->AddSpan(this);
  } else {
    m_staff = nullptr;
  }
}

void CLongChunkData::ChangeProperty(CEditTransaction* transaction, int32_t index, int32_t value) {
  if (IsRecording(transaction)) {
    (void)transaction->Execute(std::make_unique<COpLongChunkProperty>(this, index, value));
  } else {
    SetProperty(index, value);
  }
}

void CLongChunkData::ChangeVisibility(CEditTransaction* transaction, bool hidden) {
  if (IsRecording(transaction)) {
    (void)transaction->Execute(std::make_unique<COpHideLongChunk>(this, hidden));
  } else {
    SetHidden(hidden);
  }
}

void CLongChunkData::DeleteFromStaff(CEditTransaction* transaction) {
  if (IsRecording(transaction)) {
    (void)transaction->Execute(std::make_unique<COpLongChunkDel>(this));
    return;
  }
  delete this;
}

CLongChunkData* CreateSpanForTag(uint32_t tag, uint32_t id, int32_t kind) {
  if (tag == CTieChunkData::kTag) return new CTieChunkData(id);
  if (tag == CGlissChunkData::kTag) return new CGlissChunkData(id);
  if (tag == CAll8ChunkData::kTag) return new CAll8ChunkData(id, kind);
  return nullptr;
}
