#include "notation/GlissChunkData.h"

#include <memory>

#include "editing/undo/OperationSupport.h"
#include "editing/undo/SpanOperations.h"
#include "notation/NoteChunk.h"

namespace {

constexpr uint32_t kCmdDeleteGlissando = 44080;

}  // namespace

CGlissChunkData::~CGlissChunkData() {
  if (m_first) m_first->SetGlissandoLink(nullptr, false);
  if (m_second) m_second->SetGlissandoLink(nullptr, true);
}

void CGlissChunkData::AddNote(CNoteChunk* note) {
  if (!note || note == m_first || note == m_second) return;
  if (m_first) {
    if (m_second) m_second->SetGlissandoLink(nullptr, true);
    m_second = note;
    note->SetGlissandoLink(this, true);
  } else {
    m_first = note;
    note->SetGlissandoLink(this, false);
  }
}

void CGlissChunkData::RemoveNote(CNoteChunk* note) {
  if (!note) return;
  if (note == m_second) {
    m_second = nullptr;
    if (note->GetGlissando(true) == this) note->SetGlissandoLink(nullptr, true);
  } else if (note == m_first) {
    m_first = nullptr;
    if (note->GetGlissando(false) == this) note->SetGlissandoLink(nullptr, false);
  }
}

bool CGlissChunkData::DeleteUndoable(CEditTransaction* transaction, int32_t flag) {
  (void)flag;
  const bool records = IsRecording(transaction);
  if (transaction) transaction->Begin(kCmdDeleteGlissando);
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
