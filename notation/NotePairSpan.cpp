/*
 * Keeps the two ends of a span and the link each note holds back to it in step. Notes arrive
 * through AddNote while a score is edited, or by stored id through ResolveReference and SetNote,
 * and leave through RemoveNote, which the notes' own link setters call back into. Once both ends
 * are set, AddNote also places the span's segments, while SetNote leaves that to others.
 */
#include "notation/NotePairSpan.h"

#include <memory>

#include "editing/undo/Change.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/SpanOperations.h"
#include "notation/NoteChunk.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/model/Staff.h"
#include "score/model/TagCast.h"

namespace {

thread_local bool t_deferringPairSpanLayouts = false;

}  // namespace

// Only the outermost object on a thread clears the flag: with two nested, the inner one finds it
// set, keeps m_outer false, and its end leaves the deferral running.
CSpanLayoutDeferral::CSpanLayoutDeferral() : m_outer(!t_deferringPairSpanLayouts) {
  t_deferringPairSpanLayouts = true;
}

CSpanLayoutDeferral::~CSpanLayoutDeferral() {
  if (m_outer) t_deferringPairSpanLayouts = false;
}

bool CSpanLayoutDeferral::IsActive() { return t_deferringPairSpanLayouts; }

void CNotePairSpan::ReleaseNotes() {
  if (m_first) SetNoteLink(m_first, false, false);
  if (m_second) SetNoteLink(m_second, true, false);
}

// The second note may have cached the first note of its chain, found through m_first, so each
// change of m_first has to come through here.
void CNotePairSpan::FirstNoteChanging() {
  if (m_second) m_second->TiedPreviousChanging();
}

void CNotePairSpan::AddNote(CNoteChunk* note) {
  if (!note || note == m_first || note == m_second) return;
  if (m_first) {
    if (m_second) SetNoteLink(m_second, true, false);
    // The slot is filled before the link is set, since a tie's incoming link reads GetFirstNote to
    // chain the MIDI notes.
    m_second = note;
    SetNoteLink(note, true, true);
  } else {
    FirstNoteChanging();
    m_first = note;
    SetNoteLink(note, false, true);
  }
  // Joined at both ends, the span lies over the measures between them.
  if (!IsComplete()) return;
  if (CSpanLayoutDeferral::IsActive()) {
    BuildSegments();
    RelinkAnchors();
  } else {
    RebuildSegments();
  }
}

void CNotePairSpan::RemoveNote(CNoteChunk* note) {
  if (!note) return;
  if (note == m_second) {
    // Emptying the slot before touching the link ends the mutual calls: when the note's setter
    // calls back, this span no longer knows the note.
    m_second = nullptr;
    if (IsLinkedFrom(note, true)) SetNoteLink(note, true, false);
  } else if (note == m_first) {
    FirstNoteChanging();
    m_first = nullptr;
    if (IsLinkedFrom(note, false)) SetNoteLink(note, false, false);
  }
}

void CNotePairSpan::SetNote(int index, CNoteChunk* note) {
  CNoteChunk*& slot = index == 0 ? m_first : m_second;
  const bool incoming = index != 0;
  if (slot == note) return;
  if (index == 0) FirstNoteChanging();
  if (slot && IsLinkedFrom(slot, incoming)) SetNoteLink(slot, incoming, false);
  slot = note;
  if (note) SetNoteLink(note, incoming, true);
}

void CNotePairSpan::PrepareReferences() {
  CLongChunkData::PrepareReferences();
  StoredList(kLinkList).assign(2, 0);
}

void CNotePairSpan::ReadNoteIds(CZidReader& reader) {
  auto& ids = StoredList(kLinkList);
  ids.assign(2, 0);
  ids[0] = reader.ReadU32();
  ids[1] = reader.ReadU32();
}

// A missing end is written as id 0, which keeps the record at two ids.
void CNotePairSpan::WriteNoteIds(CZidWriter& writer) const {
  writer.WriteU32(m_first ? m_first->GetId() : 0);
  writer.WriteU32(m_second ? m_second->GetId() : 0);
}

void CNotePairSpan::ResolveReference(CScoreObject* object) {
  auto* note = DynCast<CNoteChunk>(object);
  if (!note) return;
  // A note that another span of this kind holds on that side already stays
  // there.
  for (int index = 0; index < 2; ++index) {
    if (object->GetId() != StoredId(kLinkList, static_cast<size_t>(index))) continue;
    if ((index == 0 ? m_first : m_second) || IsTaken(note, index != 0)) continue;
    SetNote(index, note);
  }
}

bool CNotePairSpan::DropIfIncomplete(CEditTransaction& transaction) {
  (void)transaction;
  if (IsComplete()) return false;
  if (CStaff* staff = GetStaff()) staff->RemoveSpan(this);
  // A span without both notes is dropped after a load, when no owner holds it any more.
  delete this;
  return true;
}

bool CNotePairSpan::DeleteUndoable(CEditTransaction& transaction, int32_t flag) {
  (void)flag;
  CEditLevel level(transaction, GetDeleteCommand());
  PrepareUndo(transaction, [&] { RecordStateBeforeDelete(transaction); });
  // The list copies both pointers up front, so a step that empties m_second or m_first does not
  // disturb the loop.
  for (CNoteChunk* note : {m_second, m_first}) {
    // The step names this span and one of its notes, so it applies.
    if (note) Change<COpLongChunkDeassociate>(transaction, this, note);
  }
  DeleteFromStaff(transaction);
  return true;
}
