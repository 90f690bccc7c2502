#include "notation/LongChunkData.h"

#include <memory>

#include "editing/undo/OperationSupport.h"
#include "editing/undo/SpanOperations.h"
#include "notation/All8ChunkData.h"
#include "notation/BeamChunkData.h"
#include "notation/GlissChunkData.h"
#include "notation/StoredSpan.h"
#include "notation/TieChunkData.h"
#include "notation/TupletChunkData.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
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

void CLongChunkData::AssociateChunk(CEditTransaction* transaction, CChunk* chunk) {
  if (!chunk) return;
  if (IsRecording(transaction)) {
    (void)transaction->Execute(std::make_unique<COpLongChunkAssociate>(this, chunk));
  } else {
    (void)LinkChunk(chunk, true);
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

void CLongChunkData::PrepareReferences() {
  auto& lists = StoredReferences();
  lists.resize(3);
  lists[kStaffList].assign(1, 0);
  lists[kMarkerList].assign(2, 0);
  lists[kLinkList].clear();
}

void CLongChunkData::SetStoredMarkerIds(uint32_t startId, uint32_t endId) {
  if (StoredReferences().size() < 3) PrepareReferences();
  StoredList(kMarkerList) = {startId, endId};
}

void CLongChunkData::ReadPayload(CZidReader& reader, TZidLoadContext&) {
  PrepareReferences();
  StoredList(kStaffList)[0] = reader.ReadU32();
  StoredList(kMarkerList)[0] = reader.ReadU32();
  StoredList(kMarkerList)[1] = reader.ReadU32();
  m_hidden = reader.ReadU8() != 0 ? 1 : 0;
}

void CLongChunkData::WritePayload(CZidWriter& writer) const {
  writer.WriteU32(m_staff ? m_staff->GetId() : StoredId(kStaffList));
  writer.WriteU32(GetStoredMarkerId(false));
  writer.WriteU32(GetStoredMarkerId(true));
  writer.WriteU8(m_hidden);
}

void CLongChunkData::SaveRecord(CZidWriter& writer) const {
  writer.BeginRecord(GetTag(), GetId());
  WritePayload(writer);
  writer.EndRecord();
}

CLongChunkData* CreateSpanForTag(uint32_t tag, uint32_t id, int32_t kind) {
  if (tag == CTieChunkData::kTag) return new CTieChunkData(id);
  if (tag == CGlissChunkData::kTag) return new CGlissChunkData(id);
  if (tag == CAll8ChunkData::kTag) return new CAll8ChunkData(id, kind);
  if (tag == CBeamChunkData::kTag) return new CBeamChunkData(id);
  if (tag == CTupletChunkData::kTag) return new CTupletChunkData(id);
  if (CStoredSpan::IsStoredTag(tag)) return new CStoredSpan(tag, id);
  return nullptr;
}
