/*
 * Implements a tablature chord, which owns its notes and keeps them in a plain list. Notes enter
 * through AddHead while editing and through ResolveReference while loading; both demand that note
 * and chord agree on who belongs to whom. Loops that delete notes or move them elsewhere run over
 * a copy of the list, because those calls take entries out of it. Layout and tuning questions go
 * to the measure and column, and the getters here answer 0 without a measure.
 */
#include "notation/TabulatureStemChunk.h"

#include <algorithm>
#include <memory>

#include "editing/undo/Change.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/DurationChunkOperations.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "midi/MidiBuilder.h"
#include "notation/TabNoteChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/model/Measure.h"
#include "score/model/Score.h"
#include "score/model/ObjectIds.h"
#include "score/model/TagCast.h"

namespace {

// Stored references: list 1 the beam, list 2 the notes.
constexpr size_t kLinkList = 1;
constexpr size_t kNoteList = 2;
// Larger than a real fret, so std::min replaces it with the first fretted note.
constexpr int32_t kNoFret = 0x7fffffff;

}  // namespace

CTabulatureStemChunk::~CTabulatureStemChunk() {
  // Each note is detached before it is deleted, so its destructor runs without a pointer to this
  // half-destroyed chord.
  for (CTabulatureNoteChunk* note : TNoteList(m_notes)) {
    note->SetStem(nullptr);
    delete note;
  }
}

CDurationChunk* CTabulatureStemChunk::InsertTabChordInColumn(CEditTransaction& transaction,
                                                             CVerticalEventChunk* column, int32_t voice,
                                                             int32_t code) {
  if (!column) return nullptr;
  if (CDurationChunk* held = column->GetVoiceChunk(voice)) {
    // Only a rest gives way to the new chord. Another chunk is handed back as it is and need not
    // be a tablature chord, so the caller has to check its type.
    if (held->GetTag() != tags::kRest) return held;
    held->Delete(transaction, 0);
  }
  CMeasure* measure = column->GetMeasure();
  CScore* score = measure ? measure->GetScore() : nullptr;
  const uint32_t id = NewObjectId(transaction, score ? score->GetIdCounter() : nullptr);
  if (id == 0) return nullptr;
  // A step that makes no chord leaves the lookup below answering null.
  (void)TryChange<COpStemIns>(transaction, column, voice, tags::kTabStem, code, id);
  return DynCast<CDurationChunk>(column->FindChildById(id));
}

CTabulatureNoteChunk* CTabulatureStemChunk::NoteOnString(int32_t string) const {
  auto it = std::find_if(m_notes.begin(), m_notes.end(),
                         [string](const CTabulatureNoteChunk* note) { return note->GetString() == string; });
  return it == m_notes.end() ? nullptr : *it;
}

int32_t CTabulatureStemChunk::LowestFret() const {
  int32_t lowest = kNoFret;
  for (const CTabulatureNoteChunk* note : m_notes) {
    // Open strings do not count: frets 0, 3 and 5 give 3. A chord that is empty or has open
    // strings only gives kNoFret.
    if (note->GetFret() > 0) lowest = std::min(lowest, note->GetFret());
  }
  return lowest;
}

void CTabulatureStemChunk::CollectNotes(std::vector<CTabulatureNoteChunk*>& list) const {
  list.insert(list.end(), m_notes.begin(), m_notes.end());
}

// Takes over the notes whose strings are free here. A note on a string already taken stays in the
// other chord, which is not deleted here and may end up empty or not.
void CTabulatureStemChunk::MergeFrom(CEditTransaction& transaction, CTabulatureStemChunk& other) {
  if (&other == this) return;
  for (CTabulatureNoteChunk* note : TNoteList(other.m_notes)) {
    if (!HasNoteOnString(note->GetString())) note->ChangeStem(transaction, this);
  }
  // The greater duration code of the two chords wins.
  if (GetDurationCode() < other.GetDurationCode()) ChangeDurationCode(transaction, other.GetDurationCode());
}

void CTabulatureStemChunk::RelayoutWithTransaction(CEditTransaction& transaction) {
  CVerticalEventChunk* column = GetColumn();
  if (!column) return;
  // Strings are assigned anew, as recorded edits, only when the column's fingering cannot be
  // played; otherwise a layout pass is enough and no note changes.
  if (column->HasUnplayableFingering()) {
    column->AssignTablatureStrings(transaction);
  } else {
    column->Relayout();
  }
}

int32_t CTabulatureStemChunk::GetBottomLine() const {
  const CMeasure* measure = GetMeasure();
  return measure ? measure->GetBottomLinePosition() : 0;
}

int32_t CTabulatureStemChunk::GetLineCount() const {
  const CMeasure* measure = GetMeasure();
  return measure ? measure->GetLineCount() : 0;
}

bool CTabulatureStemChunk::AddHead(CNoteBaseChunk* head) {
  auto* note = DynCast<CTabulatureNoteChunk>(head);
  if (!note) return false;
  // A note that does not yet point to this chord goes through MoveToStem, so only a note whose
  // stem is already set gets past here.
  if (note->GetStem() != this) return note->MoveToStem(this);
  // Adding a note twice succeeds without a second entry or a second sounding twin.
  if (std::find(m_notes.begin(), m_notes.end(), note) != m_notes.end()) return true;
  m_notes.push_back(note);
  AddHeadTwin(note);
  return true;
}

// Takes the note out of the list and silences it but does not delete it; from then on this chord's
// destructor no longer frees it. A head that is not in the list is ignored.
void CTabulatureStemChunk::RemoveHead(CNoteBaseChunk* head) {
  auto it = std::find(m_notes.begin(), m_notes.end(), head);
  if (it == m_notes.end()) return;
  m_notes.erase(it);
  SilenceRemovedHead(head);
}

CNoteBaseChunk* CTabulatureStemChunk::CreateHead(uint32_t id) {
  return AttachHead(std::make_unique<CTabulatureNoteChunk>(id));
}

std::vector<CNoteBaseChunk*> CTabulatureStemChunk::GetSoundingHeads() const {
  return {m_notes.begin(), m_notes.end()};
}

void CTabulatureStemChunk::CollectPitches(TPitchList& list) {
  // Pitches are worked out at the time of the call, so they follow the present tuning of the
  // staff.
  for (CTabulatureNoteChunk* note : m_notes) list.emplace_back(note, note->GetMidiPitch(false));
}

CChunk* CTabulatureStemChunk::FindChildById(uint32_t id) const {
  auto it = std::find_if(m_notes.begin(), m_notes.end(),
                         [id](const CTabulatureNoteChunk* note) { return note->GetId() == id; });
  return it == m_notes.end() ? nullptr : *it;
}

int32_t CTabulatureStemChunk::IndexOfNote(const CNoteBaseChunk* note) const {
  const auto it = std::find(m_notes.begin(), m_notes.end(), note);
  return it == m_notes.end() ? -1 : static_cast<int32_t>(it - m_notes.begin());
}

void CTabulatureStemChunk::MoveNoteTo(CNoteBaseChunk* note, int32_t index) {
  const int32_t from = IndexOfNote(note);
  if (from < 0) return;
  CTabulatureNoteChunk* moved = m_notes[static_cast<size_t>(from)];
  m_notes.erase(m_notes.begin() + from);
  // The index counts places after the note was taken out: in A, B, C, moving A to 2 gives B, C, A.
  // Clamping to the shortened list makes a larger index mean the end and a negative one the start.
  const auto to = static_cast<size_t>(std::clamp(index, 0, static_cast<int32_t>(m_notes.size())));
  m_notes.insert(m_notes.begin() + static_cast<std::ptrdiff_t>(to), moved);
}

void CTabulatureStemChunk::Collect(CScoreObjectList& list) {
  // The notes come before their chord in the collected list.
  list.insert(list.end(), m_notes.begin(), m_notes.end());
  list.push_back(this);
}

void CTabulatureStemChunk::SaveDependents(CZidWriter& writer, bool copyMarkedOnly) const {
  for (const CTabulatureNoteChunk* note : m_notes) note->SaveRecord(writer, copyMarkedOnly);
}

bool CTabulatureStemChunk::Delete(CEditTransaction& transaction, int32_t flag) {
  CEditLevel level(transaction, cmd::kStepDeleteNote);
  // The notes go first, each by its own recorded deletion, and the chord itself follows once they
  // are gone.
  for (CTabulatureNoteChunk* note : TNoteList(m_notes)) note->Delete(transaction, 0);
  CDurationChunk::Delete(transaction, flag);
  return true;
}

void CTabulatureStemChunk::PrepareReferences() {
  CDurationChunk::PrepareReferences();
  StoredList(kLinkList).clear();
  StoredList(kNoteList).clear();
}

// The order in the file differs from the list numbers: the note ids, list 2, come before list 1,
// which is read only from kVelocityVersion on. WritePayload has to keep the same order.
void CTabulatureStemChunk::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  ReadDurationPayload(reader, context);
  reader.ReadIdVector(StoredList(kNoteList));
  if (reader.GetVersion() >= CTabulatureNoteChunk::kVelocityVersion) reader.ReadIdVector(StoredList(kLinkList));
}

void CTabulatureStemChunk::WritePayload(CZidWriter& writer, bool copyMarkedOnly) const {
  WriteDurationPayload(writer);
  std::vector<uint32_t> notes;
  for (const CTabulatureNoteChunk* note : m_notes) {
    // A partial copy names only the marked notes, so the copied chord does not refer to notes left
    // out of the copy.
    if (!copyMarkedOnly || note->IsCopyMarked()) notes.push_back(note->GetId());
  }
  writer.WriteIdVector(notes);
  // The beam id goes back out as it was read.
  const auto& lists = StoredReferences();
  // A chord that was not loaded may have no stored lists; an empty list is then written to keep
  // the record's layout.
  writer.WriteIdVector(lists.size() > kLinkList ? lists[kLinkList] : std::vector<uint32_t>{});
}

void CTabulatureStemChunk::ResolveReference(CScoreObject* object) {
  auto* note = DynCast<CTabulatureNoteChunk>(object);
  // Without prepared lists there are no ids to compare, and reading list 2 would go past the end.
  if (!note || StoredReferences().size() <= kNoteList) return;
  const auto& ids = StoredList(kNoteList);
  if (std::find(ids.begin(), ids.end(), note->GetId()) == ids.end()) return;
  // The note may have resolved its chord first, so a stem that is already this chord is accepted;
  // only a note held by another chord is turned away.
  if (note->GetStem() && note->GetStem() != this) return;
  if (std::find(m_notes.begin(), m_notes.end(), note) != m_notes.end()) return;
  note->SetStem(this);
  // Notes are listed in the order they are resolved, not in the order of the stored ids. Unlike
  // AddHead, this makes no sounding twin.
  m_notes.push_back(note);
}
