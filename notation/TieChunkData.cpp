#include "notation/TieChunkData.h"

#include <memory>

#include "editing/undo/OperationSupport.h"
#include "editing/undo/SpanOperations.h"
#include "notation/NoteChunk.h"

namespace {

constexpr uint32_t kCmdDeleteTie = 44052;

}  // namespace

CTieChunkData::~CTieChunkData() {
  if (m_first) m_first->SetTieLink(nullptr, false);
  if (m_second) m_second->SetTieLink(nullptr, true);
}

void CTieChunkData::AddNote(CNoteChunk* note) {
  if (!note || note == m_first || note == m_second) return;
  if (m_first) {
    if (m_second) m_second->SetTieLink(nullptr, true);
    m_second = note;
    note->SetTieLink(this, true);
  } else {
    m_first = note;
    note->SetTieLink(this, false);
  }
}

void CTieChunkData::RemoveNote(CNoteChunk* note) {
  if (!note) return;
  if (note == m_second) {
    m_second = nullptr;
    if (note->GetTie(CNoteChunk::kTieIn) == this) note->SetTieLink(nullptr, true);
  } else if (note == m_first) {
    m_first = nullptr;
    if (note->GetTie(CNoteChunk::kTieOut) == this) note->SetTieLink(nullptr, false);
  }
}

int32_t CTieChunkData::GetProperty(int32_t index) const {
  return index == kPropertyBelow ? m_below : CLongChunkData::GetProperty(index);
}

void CTieChunkData::SetProperty(int32_t index, int32_t value) {
  if (index == kPropertyBelow) {
    m_below = value != 0 ? 1 : 0;
    return;
  }
  CLongChunkData::SetProperty(index, value);
}

bool CTieChunkData::DeleteUndoable(CEditTransaction* transaction, int32_t flag) {
  (void)flag;
  const bool records = IsRecording(transaction);
  if (transaction) transaction->Begin(kCmdDeleteTie);
  if (records) {
    ChangeProperty(transaction, kPropertyBelow, m_below);
    ChangeVisibility(transaction, false);
  }
  for (CNoteChunk* note : {m_second, m_first}) {
    if (!note) continue;
    if (records) {
      ExecuteStep(*transaction, std::make_unique<COpLongChunkDeassociate>(this, note));
    } else {
      RemoveNote(note);
    }
  }
  DeleteFromStaff(transaction);
  if (transaction) transaction->End();
  return true;
}
