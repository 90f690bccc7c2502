/*
 * Ties two chords into a tremolo and keeps three views of that tie in step: the two chord slots,
 * each chord's pointer back to the tremolo, and the notes in the MIDI twin. Edits go through
 * AddChord and RemoveChord, which update all three. A load works in stages instead: ReadPayload
 * keeps the chords' ids, ResolveReference fills the slots and back pointers, and UpdateMidiTwin
 * fills the twin. The chords' measures bound the segments, and LayoutSegments records the extents
 * the segments are drawn with.
 */
#include "notation/LongTremoloChunkData.h"

#include <algorithm>
#include <memory>

#include "editing/undo/Change.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "editing/undo/SpanOperations.h"
#include "midi/MidiNote.h"
#include "midi/MidiNoteGroup.h"
#include "midi/MidiSpanGroups.h"
#include "notation/LongTremoloChunk.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/model/Measure.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Staff.h"
#include "score/model/TagCast.h"

// Gives null, with nothing created, when the first chord is not in a staff, the second is missing
// or no id is to be had. The create step reports only success, so the new span is looked up in the
// staff by its id.
CLongTremoloChunkData* CLongTremoloChunkData::CreateTremoloSpan(CEditTransaction& transaction, CStemChunk* first,
                                                                CStemChunk* second) {
  CMeasure* measure = first ? first->GetMeasure() : nullptr;
  CStaff* staff = measure ? measure->GetStaff() : nullptr;
  if (!staff || !second) return nullptr;
  const uint32_t id = NewObjectId(transaction);
  if (id == 0) return nullptr;
  if (!transaction.Execute(std::make_unique<COpLongChunkCreate>(staff, kTag, id, 0))) return nullptr;
  auto* span = DynCast<CLongTremoloChunkData>(staff->FindSpanById(id));
  if (!span) return nullptr;
  // The order matters: AddChord makes the first chord it is given the start of the tremolo.
  for (CStemChunk* chord : {first, second}) {
    // The new span and a chord of the score: the step applies.
    transaction.Perform(std::make_unique<COpLongChunkAssociate>(span, chord));
  }
  return span;
}

CLongTremoloChunkData::CLongTremoloChunkData(uint32_t id)
    : CLongChunkData(kTag, id), m_twin(std::make_unique<CMidiAltTremolo>(static_cast<uint32_t>(-1))) {
  // The base class gets a plain pointer; m_twin remains the owner.
  LinkMidiTwin(m_twin.get());
}

// The chords leave while the twin is still linked, because NotifyTwin takes their notes out of it.
// The link is then cleared before m_twin is destroyed with the other members.
CLongTremoloChunkData::~CLongTremoloChunkData() {
  if (m_second) RemoveChord(m_second);
  if (m_first) RemoveChord(m_first);
  SetMidiObject(nullptr);
}

void CLongTremoloChunkData::NotifyTwin(CStemChunk* chord, bool added) {
  auto* group = dynamic_cast<CMidiNoteGroup*>(GetMidiObject());
  if (!group) return;
  if (added) {
    CNoteChunk* last = chord->GetLastHead();
    if (auto* note = last ? dynamic_cast<CMidiNote*>(last->GetMidiObject()) : nullptr) group->AddNote(note);
  } else {
    // Joining adds only the last head's note, but leaving goes through all heads, so it does not
    // matter which head was last when the chord joined.
    for (CNoteChunk* head : chord->GetHeads()) {
      if (auto* note = dynamic_cast<CMidiNote*>(head->GetMidiObject())) group->RemoveNote(note);
    }
  }
  CMeasure* measure = chord->GetMeasure();
  if (CMidiMeasure* midi = measure ? measure->GetMidiMeasure() : nullptr) group->OnMeasureChanged(midi);
}

// Fills the first slot if it is empty, otherwise the second. With A and B held, adding C leaves A
// and C, and B loses its pointer back unless it already names another tremolo. Null or a chord
// already held changes nothing.
void CLongTremoloChunkData::AddChord(CStemChunk* chord) {
  if (!chord || chord == m_first || chord == m_second) return;
  if (m_first) {
    if (m_second && m_second->GetTremolo() == this) m_second->SetTremolo(nullptr);
    m_second = chord;
  } else {
    m_first = chord;
  }
  chord->SetTremolo(this);
  NotifyTwin(chord, true);
}

bool CLongTremoloChunkData::LinkChunk(CChunk* chunk, bool associate) {
  auto* chord = DynCast<CStemChunk>(chunk);
  if (!chord) return false;
  if (associate) {
    AddChord(chord);
  } else {
    RemoveChord(chord);
  }
  // A chord of a tremolo sounds half its value, so its bar is timed again.
  if (CMeasure* measure = chord->GetMeasure()) measure->UpdateColumnTimes(false);
  // The segments run between the chords' measures, so a chord gained or lost changes which are
  // needed.
  RebuildSegments();
  return true;
}

// The other chord keeps its slot: after the first is removed the second stays second, and the next
// AddChord fills the first slot again. A chord in neither slot is ignored, and a pointer back to
// another tremolo is left alone.
void CLongTremoloChunkData::RemoveChord(CStemChunk* chord) {
  if (!chord) return;
  if (chord == m_first) {
    m_first = nullptr;
  } else if (chord == m_second) {
    m_second = nullptr;
  } else {
    return;
  }
  if (chord->GetTremolo() == this) chord->SetTremolo(nullptr);
  NotifyTwin(chord, false);
}

// The chord must be one of the two, as this is not checked: any chord but the first gets the
// first. The answer is null when the partner's slot is empty.
CStemChunk* CLongTremoloChunkData::GetPartner(const CStemChunk* chord) const {
  return chord == m_first ? m_second : m_first;
}

bool CLongTremoloChunkData::IsStemDown() const {
  if (m_first) return m_first->IsStemDown();
  return m_second && m_second->IsStemDown();
}

bool CLongTremoloChunkData::IsHidden() const {
  // One missing chord is enough to hide the tremolo, and testing for it first keeps the calls off
  // a null chord.
  return !m_first || !m_second || m_first->IsHidden() || m_second->IsHidden();
}

int32_t CLongTremoloChunkData::GetProperty(int32_t index) const {
  return index == kCountProperty ? m_count : CLongChunkData::GetProperty(index);
}

void CLongTremoloChunkData::SetProperty(int32_t index, int32_t value) {
  if (index != kCountProperty) {
    CLongChunkData::SetProperty(index, value);
    return;
  }
  // Clamped to the nearest bound, so 0 becomes 1 and 7 becomes 4; ReadPayload instead turns both
  // into 1.
  m_count = std::clamp(value, kMinCount, kMaxCount);
  // The figure is played again at once at the new stroke value.
  if (auto* group = dynamic_cast<CMidiNoteGroup*>(GetMidiObject())) group->MarkMeasuresChanged();
  MarkMidiTrackDirty();
}

int32_t CLongTremoloChunkData::GetVoice() const {
  if (m_first) return m_first->GetVoice();
  return m_second ? m_second->GetVoice() : -1;
}

bool CLongTremoloChunkData::DeleteUndoable(CEditTransaction& transaction, int32_t flag) {
  (void)flag;
  ChangeProperty(transaction, kCountProperty, kMinCount);
  // The second chord is unlinked first. Undone in reverse, the first is then linked first, and
  // AddChord gives both their old slots. The list holds copies of the pointers, so the slots may
  // be emptied during the loop.
  for (CStemChunk* chord : {m_second, m_first}) {
    if (!chord) continue;
    // The step names this tremolo and one of its chords, so it applies.
    Change<COpLongChunkDeassociate>(transaction, this, chord);
  }
  DeleteFromStaff(transaction);
  return true;
}

// After true the object no longer exists, and the caller must not touch it.
bool CLongTremoloChunkData::DropIfIncomplete(CEditTransaction& transaction) {
  (void)transaction;
  if (IsComplete()) return false;
  if (CStaff* staff = GetStaff()) staff->RemoveSpan(this);
  // A tremolo without its chords is dropped after a load, when no owner holds it any more.
  delete this;
  return true;
}

void CLongTremoloChunkData::PrepareReferences() {
  CLongChunkData::PrepareReferences();
  // Two zero ids stand for no chords, so both entries ResolveReference reads exist even if no
  // payload is read.
  StoredList(kLinkList).assign(2, 0);
}

void CLongTremoloChunkData::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  CLongChunkData::ReadPayload(reader, context);
  auto& ids = StoredList(kLinkList);
  ids.assign(2, 0);
  ids[0] = reader.ReadU32();
  ids[1] = reader.ReadU32();
  // A count outside the strokes the figure has reads as one stroke.
  const int32_t count = reader.ReadU8();
  m_count = count >= kMinCount && count <= kMaxCount ? count : kMinCount;
  m_tail.Read(reader);
}

// The fields must keep the order ReadPayload expects: the base class's part, two ids of four
// bytes, one byte for the count, then the unread tail.
void CLongTremoloChunkData::WritePayload(CZidWriter& writer) const {
  CLongChunkData::WritePayload(writer);
  // A chord a paste left out is written as no chord.
  writer.WriteU32(m_first ? m_first->GetId() : 0);
  writer.WriteU32(m_second ? m_second->GetId() : 0);
  writer.WriteU8(static_cast<uint8_t>(m_count));
  m_tail.Write(writer);
}

void CLongTremoloChunkData::ResolveReference(CScoreObject* object) {
  auto* chord = object->GetTag() == tags::kStem ? DynCast<CStemChunk>(object) : nullptr;
  if (!chord) {
    CLongChunkData::ResolveReference(object);
    return;
  }
  // A chord another tremolo took already stays there.
  if (chord->GetTremolo() && chord->GetTremolo() != this) return;
  const uint32_t id = object->GetId();
  // The id picks the slot, so the chords may arrive in either order: with stored ids 12 and 15,
  // chord 15 becomes the second even if it comes first. AddChord would make it the first.
  if (!m_first && id == StoredId(kLinkList, 0)) {
    m_first = chord;
    chord->SetTremolo(this);
  } else if (!m_second && id == StoredId(kLinkList, 1)) {
    m_second = chord;
    chord->SetTremolo(this);
  }
}

// ---- segments ----

std::unique_ptr<CLongChunk> CLongTremoloChunkData::NewSegment(uint32_t id) {
  return std::make_unique<CLongTremoloChunk>(id, this);
}

bool CLongTremoloChunkData::GetEndMeasures(CMeasure*& first, CMeasure*& last) const {
  // Both results are written even when the answer is false, and either may then be null.
  first = m_first ? m_first->GetMeasure() : nullptr;
  last = m_second ? m_second->GetMeasure() : nullptr;
  return first && last;
}

int32_t CLongTremoloChunkData::GetStartX() const { return m_first ? m_first->GetStemX(-1) : 0; }

int32_t CLongTremoloChunkData::GetEndX() const { return m_second ? m_second->GetStemX(-1) : 0; }

bool CLongTremoloChunkData::IsFirstSegmentOf(const CLongChunk* segment) const {
  return !GetSegments().empty() && GetSegments().front() == segment;
}

bool CLongTremoloChunkData::IsLastSegmentOf(const CLongChunk* segment) const {
  return !GetSegments().empty() && GetSegments().back() == segment;
}

void CLongTremoloChunkData::LayoutSegments() {
  CLongChunkData::LayoutSegments();
  // Without segments the extents keep their earlier values.
  if (GetSegments().empty()) return;
  // Each chord's extent on the side its stem points to.
  auto stemSide = [](const CStemChunk* chord) {
    if (!chord) return 0;
    return chord->IsStemDown() ? chord->GetBottomExtent(true) : chord->GetTopExtent(true);
  };
  m_firstExtent = stemSide(m_first);
  m_secondExtent = stemSide(m_second);
}

// ---- paste and staff moves ----

CLongTremoloChunkData* CLongTremoloChunkData::CreateFromSelection(CStaff* staff, CEditTransaction& transaction,
                                                                  const CPasteAssociationsMap& map) const {
  if (!staff) return nullptr;
  const uint32_t id = NewObjectId(transaction);
  if (id == 0 || !transaction.Execute(std::make_unique<COpLongChunkCreate>(staff, kTag, id, 0))) return nullptr;
  auto* copy = DynCast<CLongTremoloChunkData>(staff->FindSpanById(id));
  if (!copy) return nullptr;
  copy->ChangeProperty(transaction, kCountProperty, m_count);
  for (const CStemChunk* chord : {m_first, m_second}) {
    if (!chord) continue;
    // The map is asked by the original chord's id. A chord that was not pasted is skipped, so the
    // copy returned may lack one or both chords.
    if (auto* chordCopy = DynCast<CStemChunk>(map.Find(chord->GetId()))) copy->AssociateChunk(transaction, chordCopy);
  }
  return copy;
}

void CLongTremoloChunkData::MoveToEndsStaff(CEditTransaction& transaction) { FollowAnchorsStaff(transaction); }

void CLongTremoloChunkData::UpdateMidiTwin() {
  auto* group = dynamic_cast<CMidiNoteGroup*>(GetMidiObject());
  if (!group) return;
  // The notes are built up from nothing each time. A tremolo with only one chord leaves the twin
  // empty, and its measures are marked changed all the same.
  group->RemoveAllNotes();
  if (m_first && m_second) {
    for (const CStemChunk* chord : {m_first, m_second}) {
      CNoteChunk* last = chord->GetLastHead();
      // The answer only tells which side of the link made it.
      if (auto* note = last ? dynamic_cast<CMidiNote*>(last->GetMidiObject()) : nullptr) (void)group->AddNote(note);
    }
  }
  group->MarkMeasuresChanged();
}
