#include "notation/NotePairSpan.h"

#include <memory>

#include "editing/undo/EditLevel.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/SpanOperations.h"
#include "notation/NoteChunk.h"

void CNotePairSpan::ReleaseNotes() {
  if (m_first) SetNoteLink(m_first, false, false);
  if (m_second) SetNoteLink(m_second, true, false);
}

void CNotePairSpan::AddNote(CNoteChunk* note) {
  if (!note || note == m_first || note == m_second) return;
  if (m_first) {
    if (m_second) SetNoteLink(m_second, true, false);
    m_second = note;
    SetNoteLink(note, true, true);
  } else {
    m_first = note;
    SetNoteLink(note, false, true);
  }
}

void CNotePairSpan::RemoveNote(CNoteChunk* note) {
  if (!note) return;
  if (note == m_second) {
    m_second = nullptr;
    if (IsLinkedFrom(note, true)) SetNoteLink(note, true, false);
  } else if (note == m_first) {
    m_first = nullptr;
    if (IsLinkedFrom(note, false)) SetNoteLink(note, false, false);
  }
}

bool CNotePairSpan::DeleteUndoable(CEditTransaction* transaction, int32_t flag) {
  (void)flag;
  const bool records = IsRecording(transaction);
  CEditLevel level(transaction, GetDeleteCommand());
  if (records) RecordStateBeforeDelete(*transaction);
  for (CNoteChunk* note : {m_second, m_first}) {
    if (!note) continue;
    if (records) {
      (void)transaction->Execute(std::make_unique<COpLongChunkDeassociate>(this, note));
    } else {
      RemoveNote(note);
    }
  }
  DeleteFromStaff(transaction);
  return true;
}
