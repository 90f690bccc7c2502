// Time columns: voice slots, the record, attaching, detaching and deleting.

#include "score/chunks/VerticalEventChunk.h"

#include <algorithm>
#include <memory>

#include "editing/undo/Change.h"
#include "editing/undo/ChunkOperations.h"
#include "editing/undo/ColumnOperations.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "notation/ArpeggioChunk.h"
#include "notation/ChordLayoutQueue.h"
#include "notation/DurationChunk.h"
#include "notation/DynaSymbolChunk.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "notation/TempoChunkData.h"
#include "score/chunks/ColumnLayout.h"
#include "score/chunks/VisitingVe.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

// Stored reference list 2: the four voice ids, then the arpeggio id.
constexpr size_t kChildIdList = 2;
constexpr size_t kArpeggioIndex = 4;

// Turns down -1 as well, the value that FindFreeVoice answers for a full column.
bool IsSlot(int32_t slot) { return slot >= 0 && slot < CVerticalEventChunk::kVoiceCount; }

// Tablature stems count as voices here, while CountVoices(true) and the accidental pass take kStem
// alone.
bool IsDurationTag(uint32_t tag) { return tag == tags::kRest || tag == tags::kStem || tag == tags::kTabStem; }

}  // namespace

CVerticalEventChunk::CVerticalEventChunk(uint32_t id) : CVeBaseChunk(id, tags::kVertical) {}

CVerticalEventChunk::~CVerticalEventChunk() {
  // The lines let go while the voices still hold their notes.
  std::vector<CTempoChunkData*> spans;
  // The swap empties the member first, so a call back into RemoveTempoSpan finds nothing to erase
  // and the loop runs over a list that no longer changes.
  spans.swap(m_tempoSpans);
  for (CTempoChunkData* span : spans) span->RemoveColumn(this);
  // The copies are not deleted here, only told that their column is gone; taking them out of their
  // measures is the work of DropVisitingCopies.
  for (CVisitingVe* copy : {m_copyAbove, m_copyBelow}) {
    if (copy) copy->ForgetVisited();
  }
  // Each slot is emptied right after its delete, so code that reads the slots while a later voice
  // is destroyed meets no dangling pointer.
  for (CDurationChunk*& voice : m_voices) {
    delete voice;
    voice = nullptr;
  }
  delete m_arpeggio;
  SetDynamic(nullptr);
}

void CVerticalEventChunk::AddTempoSpan(CTempoChunkData* span) {
  // A span already listed ends the call. As the span is listed before it is told, a call back from
  // AddColumn stops here instead of recursing.
  if (!span || std::find(m_tempoSpans.begin(), m_tempoSpans.end(), span) != m_tempoSpans.end()) return;
  m_tempoSpans.push_back(span);
  span->AddColumn(this);
}

void CVerticalEventChunk::RemoveTempoSpan(CTempoChunkData* span) {
  auto it = std::find(m_tempoSpans.begin(), m_tempoSpans.end(), span);
  if (it == m_tempoSpans.end()) return;
  // Erased before the span is told, for the same reason: a call back finds the span gone and
  // returns.
  m_tempoSpans.erase(it);
  span->RemoveColumn(this);
}

// ---- voice slots ----

CDurationChunk* CVerticalEventChunk::GetVoiceChunk(int32_t slot) const {
  return IsSlot(slot) ? m_voices[static_cast<size_t>(slot)] : nullptr;
}

int32_t CVerticalEventChunk::FindFreeVoice() const {
  for (int32_t slot = 0; slot < kVoiceCount; ++slot) {
    if (!m_voices[static_cast<size_t>(slot)]) return slot;
  }
  return -1;
}

bool CVerticalEventChunk::IsVoiceFree(int32_t slot) const { return IsSlot(slot) && !m_voices[static_cast<size_t>(slot)]; }

bool CVerticalEventChunk::HasAnyVoice() const {
  return std::any_of(m_voices.begin(), m_voices.end(), [](const CDurationChunk* v) { return v != nullptr; });
}

int32_t CVerticalEventChunk::CountVoices(bool chordsOnly) const {
  // With chordsOnly, rests and tablature stems are left out.
  return static_cast<int32_t>(std::count_if(m_voices.begin(), m_voices.end(), [chordsOnly](const CDurationChunk* v) {
    return v && (!chordsOnly || v->GetTag() == tags::kStem);
  }));
}

// Works in two passes. A chunk not yet linked to this column is sent through its own SetColumn,
// which calls back here with the link set; that second pass fills the slot and updates the layout
// and the times.
bool CVerticalEventChunk::PlaceVoice(CDurationChunk* chunk, int32_t slot) {
  if (!chunk) return false;
  if (chunk->GetColumn() != this) {
    // The chunk's own setter links it and calls back.
    chunk->SetVoice(slot);
    return chunk->SetColumn(this);
  }
  const auto held = std::find(m_voices.begin(), m_voices.end(), chunk);
  // A chunk already held is not moved: one in slot 2 succeeds for slot 2 or -1 and fails for slot
  // 1. Changing slots is left to ExchangeSlot and ApplyVoiceOrder.
  if (held != m_voices.end()) return held - m_voices.begin() == slot || slot == -1;
  if (slot == -1) slot = FindFreeVoice();
  // In a full column the slot is still -1 at this point, and IsVoiceFree refuses it too.
  if (!IsVoiceFree(slot)) return false;
  m_voices[static_cast<size_t>(slot)] = chunk;
  chunk->SetVoice(slot);
  AfterVoiceChange();
  return true;
}

// Takes the chunk out without destroying it; from here on the column no longer deletes it.
void CVerticalEventChunk::RemoveVoice(CDurationChunk* chunk) {
  auto it = std::find(m_voices.begin(), m_voices.end(), chunk);
  // The null test matters: searching for null would find the first empty slot and go on to use the
  // null chunk.
  if (!chunk || it == m_voices.end()) return;
  *it = nullptr;
  // The link is cut only while it still points here, so a chunk that has already joined another
  // column keeps its new link and voice.
  if (chunk->GetColumn() == this) {
    chunk->SetColumnLink(nullptr);
    chunk->SetVoice(-1);
  }
  AfterVoiceChange();
}

// With a chunk in slot 0, slot 2 and otherSlot 0, slot 0 is emptied, the chunk of slot 2 moves to
// slot 0 and the given chunk takes slot 2. What otherSlot holds is overwritten, so it must be
// empty or hold the given chunk.
void CVerticalEventChunk::ExchangeSlot(CDurationChunk* chunk, int32_t slot, int32_t otherSlot) {
  if (!chunk || !IsSlot(slot) || !IsSlot(otherSlot)) return;
  auto held = std::find(m_voices.begin(), m_voices.end(), chunk);
  // Emptied first, so that the chunk does not end up in two slots when it came from a third one.
  if (held != m_voices.end()) *held = nullptr;
  CDurationChunk* displaced = m_voices[static_cast<size_t>(slot)];
  m_voices[static_cast<size_t>(otherSlot)] = displaced;
  if (displaced) displaced->SetVoice(otherSlot);
  m_voices[static_cast<size_t>(slot)] = chunk;
  chunk->SetColumnLink(this);
  chunk->SetVoice(slot);
  if (CMeasure* measure = GetMeasure()) measure->UpdateColumnTimes(false);
}

// The order {1, 0, 2, 3} exchanges the first two voices, and an index outside 0 to 3 leaves its
// slot empty. No index may occur twice, or one chunk would stand in two slots and be deleted
// twice; a voice left out of the order drops out of the column.
void CVerticalEventChunk::ApplyVoiceOrder(const std::array<int32_t, kVoiceCount>& order) {
  // A copy is needed because slots are overwritten while later ones are still to be read.
  const auto old = m_voices;
  for (size_t i = 0; i < m_voices.size(); ++i) {
    const int32_t from = order[i];
    m_voices[i] = IsSlot(from) ? old[static_cast<size_t>(from)] : nullptr;
    if (m_voices[i]) m_voices[i]->SetVoice(static_cast<int32_t>(i));
  }
  if (CMeasure* measure = GetMeasure()) measure->UpdateColumnTimes(false);
}

CDurationChunk* CVerticalEventChunk::NextVoiceAfter(const CDurationChunk* chunk) const {
  size_t start = 0;
  if (chunk) {
    auto it = std::find(m_voices.begin(), m_voices.end(), chunk);
    // A chunk that is not in this column has no successor, unlike null, which starts the search at
    // slot 0.
    if (it == m_voices.end()) return nullptr;
    start = static_cast<size_t>(it - m_voices.begin()) + 1;
  }
  for (size_t slot = start; slot < m_voices.size(); ++slot) {
    if (m_voices[slot]) return m_voices[slot];
  }
  return nullptr;
}

// Only the first count entries of indices are written; the caller must not read beyond the
// returned count.
int32_t CVerticalEventChunk::VoicesByDisplayByte(std::array<int32_t, kVoiceCount>& indices) const {
  int32_t count = 0;
  for (int32_t slot = 0; slot < kVoiceCount; ++slot) {
    if (m_voices[static_cast<size_t>(slot)]) indices[static_cast<size_t>(count++)] = slot;
  }
  auto byteOf = [&](int32_t at) { return m_voices[static_cast<size_t>(indices[static_cast<size_t>(at)])]->GetDisplayByte(); };
  // Sorts by exchange: slots 0, 1, 3 with bytes 30, 10, 20 become 1, 0, 3 and then 1, 3, 0. Equal
  // bytes need not keep their slot order: 30, 30, 10 in slots 0, 1, 2 gives 2, 1, 0.
  for (int32_t p = 0; p < count; ++p) {
    for (int32_t i = p + 1; i < count; ++i) {
      if (byteOf(i) < byteOf(p)) std::swap(indices[static_cast<size_t>(i)], indices[static_cast<size_t>(p)]);
    }
  }
  return count;
}

void CVerticalEventChunk::DeleteVoices(CEditTransaction& transaction) {
  // The array has a fixed size and each slot is read when its turn comes, so a deletion that
  // empties slots does not upset the loop.
  for (CDurationChunk* voice : m_voices) {
    if (voice) voice->Delete(transaction, 0);
  }
}

// The column itself stays, even when no voice is left in it.
void CVerticalEventChunk::DeleteEmptyChords(CEditTransaction& transaction) {
  for (CDurationChunk* voice : m_voices) {
    if (voice && !voice->HasContent()) voice->Delete(transaction, 0);
  }
}

void CVerticalEventChunk::MarkVoices(const int32_t* slots, int32_t count, bool clearOthers) {
  for (int32_t slot = 0; slot < kVoiceCount; ++slot) {
    CDurationChunk* voice = m_voices[static_cast<size_t>(slot)];
    if (!voice) continue;
    // Null slots match nothing, so together with clearOthers the call clears the marks of all the
    // voices.
    if (slots && std::find(slots, slots + count, slot) != slots + count) {
      voice->SetCopyMark(true);
      // The base setter marks the column alone; the column's own override would pass the mark on
      // to voices that are not listed.
      CScoreObject::SetCopyMark(true);
    } else if (clearOthers) {
      voice->SetCopyMark(false);
    }
  }
}

void CVerticalEventChunk::SetArpeggio(CArpeggioChunk* arpeggio) {
  // Without this test, setting the arpeggio the column already has would delete it and keep the
  // dead pointer.
  if (arpeggio == m_arpeggio) return;
  delete m_arpeggio;
  m_arpeggio = arpeggio;
  if (arpeggio) arpeggio->SetColumn(this);
}

CArpeggioChunk* CVerticalEventChunk::SetArpeggio(std::unique_ptr<CArpeggioChunk> arpeggio) {
  // The column holds the pointer before the unique_ptr lets go, so the arpeggio has an owner
  // throughout and the answered pointer is the column's.
  SetArpeggio(arpeggio.get());
  return arpeggio.release();
}

// Outside a measure there is neither spacing nor time to bring up to date, so a loose column can
// be filled without any of this work.
void CVerticalEventChunk::AfterVoiceChange() {
  CMeasure* measure = GetMeasure();
  if (!measure) return;
  UpdateLayout();
  measure->UpdateColumnTimes(false);
}

void CVerticalEventChunk::SetGrace(CEditTransaction& transaction, bool grace) {
  // The step names this column in its measure, so it applies.
  Change<COpVeGrace>(transaction, this, grace);
}

// Clears the timing that grace notes brought about, not the grace flag itself.
void CVerticalEventChunk::ResetGraceTiming() {
  m_graceOffset = 0;
  for (CDurationChunk* voice : m_voices) {
    if (voice) voice->SetShortening(0);
  }
}

// Null just takes the column out of the former mark's list, which is how the destructor uses it.
void CVerticalEventChunk::SetDynamic(CDynaSymbolChunk* dynamic) {
  if (dynamic == m_dynamic) return;
  if (m_dynamic) m_dynamic->RemoveColumn(this);
  m_dynamic = dynamic;
  if (dynamic) dynamic->AddColumn(this);
}

// ---- column level ----

CVerticalEventChunk* CVerticalEventChunk::CreateColumn(CEditTransaction& transaction, CMeasure* measure,
                                                       int32_t position) {
  if (!measure) return nullptr;
  // The id is drawn before the insertion because the operation creates the column itself; the id
  // is then the means of finding it in the measure.
  const uint32_t id = NewObjectId(transaction);
  if (id == 0) return nullptr;
  auto insert = std::make_unique<COpMeasureChunkIns>(measure, tags::kVertical, position, id);
  if (!transaction.Execute(std::move(insert))) return nullptr;
  return DynCast<CVerticalEventChunk>(measure->FindChunkById(id));
}

CDurationChunk* CVerticalEventChunk::DeleteSelected(CEditTransaction& transaction) {
  for (CDurationChunk* voice : m_voices) {
    if (voice && voice->IsSelected()) voice->Delete(transaction, 0);
  }
  if (m_arpeggio && m_arpeggio->IsSelected()) SetArpeggio(nullptr);
  // Null as the answer means that the column was deleted too, so the caller must not go on using
  // it.
  if (CDurationChunk* left = NextVoiceAfter(nullptr)) return left;
  Delete(transaction, 0);
  return nullptr;
}

// The level groups the steps. Voices go first, each through its own Delete, then the column's own
// data is recorded, and the column leaves last, while everything before it could still name it in
// its measure.
bool CVerticalEventChunk::Delete(CEditTransaction& transaction, int32_t flag) {
  CEditLevel level(transaction, cmd::kStepDeleteVerticalEvent);
  DeleteVoices(transaction);
  PrepareUndo(transaction, [&] {
    SetGrace(transaction, false);
    // Each verse is set to the entry it already has: the text does not change, the call is made
    // for the step it leaves for undo.
    for (int32_t verse = 0; verse < GetLyricCount(); ++verse) SetLyric(transaction, verse, GetLyric(verse));
  });
  // The arpeggio goes with the column and comes back with its records.
  return CMeasureChunk::Delete(transaction, flag);
}

// ---- visiting copies ----

CVisitingVe*& CVerticalEventChunk::CopySlot(int32_t side) { return side == kSideAbove ? m_copyAbove : m_copyBelow; }

// Answers the existing copy, or makes one when asked. Null comes back for a side that is neither
// above nor below, for a column without a measure or staff, and when there is no measure on that
// side.
CVisitingVe* CVerticalEventChunk::GetVisitingCopy(int32_t side, bool create) {
  if (side != kSideAbove && side != kSideBelow) return nullptr;
  CVisitingVe*& slot = CopySlot(side);
  if (slot || !create) return slot;
  CMeasure* measure = GetMeasure();
  CStaff* staff = measure ? measure->GetStaff() : nullptr;
  uint32_t* counter = staff ? staff->GetIdCounter() : nullptr;
  if (!counter) return nullptr;
  CMeasure* target = side == kSideAbove ? measure->GetMeasureAbove(false) : measure->GetMeasureBelow(false);
  if (!target) return nullptr;
  // The staff's counter holds the last id given out, so it is raised before use: 15 becomes 16,
  // and 16 is the copy's id.
  auto made = std::make_unique<CVisitingVe>(++*counter, this, side);
  // Set before it joins: attaching may already ask for the copy.
  slot = made.get();
  CVisitingVe* copy = target->AddChunk(std::move(made));
  // Gives the new copy its clef, which GetClefFor reads as soon as this call returns.
  target->PropagateClefs();
  return copy;
}

void CVerticalEventChunk::ForgetVisitingCopy(const CVisitingVe* copy) {
  if (m_copyAbove == copy) m_copyAbove = nullptr;
  if (m_copyBelow == copy) m_copyBelow = nullptr;
}

void CVerticalEventChunk::DropVisitingCopies() {
  // The braces copy both pointers, so the loop is not disturbed when ForgetVisitingCopy clears the
  // members during a removal.
  for (CVisitingVe* copy : {m_copyAbove, m_copyBelow}) {
    if (!copy) continue;
    // The link back is cut before the copy goes, so its end does not reach into this column.
    copy->ForgetVisited();
    if (CMeasure* measure = copy->GetMeasure()) {
      measure->RemoveChunk(copy, true, nullptr);
    } else {
      delete copy;
    }
  }
  m_copyAbove = nullptr;
  m_copyBelow = nullptr;
}

// Not a plain query: a code with a cross-staff bit may create the copy. The side above is tested
// first and wins if both bits are set. When no copy can be made the answer is null, not the
// column's own clef.
CClefChunk* CVerticalEventChunk::GetClefFor(int32_t code) {
  for (int32_t side : {kSideAbove, kSideBelow}) {
    if ((code & side) == 0) continue;
    CVisitingVe* copy = GetVisitingCopy(side, true);
    return copy ? copy->GetClef() : nullptr;
  }
  // A column that has not been given a clef yet answers with the one its measure starts with.
  if (GetClef()) return GetClef();
  return GetMeasure() ? GetMeasure()->GetStartClef() : nullptr;
}

const TAccidentalTable* CVerticalEventChunk::GetAccidentalStateFor(int32_t code) {
  for (int32_t side : {kSideAbove, kSideBelow}) {
    if ((code & side) == 0) continue;
    CVisitingVe* copy = GetVisitingCopy(side, true);
    return copy ? &copy->GetStateAfter() : nullptr;
  }
  return &m_stateAfter;
}

void CVerticalEventChunk::ShowCrossStaffHeads() {
  for (CDurationChunk* voice : m_voices) {
    const auto* chord = DynCast<CStemChunk>(voice);
    if (!chord) continue;
    for (const CNoteChunk* head : chord->GetHeads()) {
      for (int32_t side : {kSideAbove, kSideBelow}) {
        // Several heads on one side share a copy, since a second request answers the existing one.
        if (head->GetPosition() & side) (void)GetVisitingCopy(side, true);  // made to show there
      }
    }
  }
}

void CVerticalEventChunk::Relayout() {
  if (CMeasure* measure = GetMeasure()) measure->PropagateClefs();
  // The copies stand in measures of other staves, which the first call does not reach.
  for (CVisitingVe* copy : {m_copyAbove, m_copyBelow}) {
    if (copy && copy->GetMeasure()) copy->GetMeasure()->PropagateClefs();
  }
}

// ---- selection and copy marks ----

void CVerticalEventChunk::Deselect() {
  for (CDurationChunk* voice : m_voices) {
    if (voice) voice->Deselect();
  }
  if (m_arpeggio) m_arpeggio->Deselect();
  CVeBaseChunk::Deselect();
}

void CVerticalEventChunk::SetCopyMark(bool value) {
  CVeBaseChunk::SetCopyMark(value);
  for (CDurationChunk* voice : m_voices) {
    if (voice) voice->SetCopyMark(value);
  }
  if (m_arpeggio) m_arpeggio->SetCopyMark(value);
}

// Every voice is asked, even after one has answered true, because the call also sets that voice's
// own mark. The column is marked when a voice or the arpeggio is; its own selection plays no part.
bool CVerticalEventChunk::TakeSelectionAsCopyMark() {
  bool mark = false;
  for (CDurationChunk* voice : m_voices) {
    if (voice && voice->TakeSelectionAsCopyMark()) mark = true;
  }
  if (m_arpeggio && m_arpeggio->TakeSelectionAsCopyMark()) mark = true;
  // The override of SetCopyMark would write this one value over the marks the children have just
  // taken.
  CScoreObject::SetCopyMark(mark);
  return mark;
}

// Looks at the voices alone: a selected arpeggio, or the column's own selection, does not count.
bool CVerticalEventChunk::IsSelectedForEdit() const {
  return std::any_of(m_voices.begin(), m_voices.end(), [](const CDurationChunk* v) { return v && v->IsSelected(); });
}

// Tag 0 accepts any kind. With kRest, a selected column holding only a selected chord answers
// false, as neither tag matches.
bool CVerticalEventChunk::IsSelectedOrHasSelected(uint32_t tag) const {
  if (IsSelected() && (tag == 0 || tag == GetTag())) return true;
  return std::any_of(m_voices.begin(), m_voices.end(), [tag](const CDurationChunk* v) {
    return v && v->IsSelected() && (tag == 0 || v->GetTag() == tag);
  });
}

void CVerticalEventChunk::ClearMark() {
  for (CDurationChunk* voice : m_voices) {
    if (voice) voice->Unmark();
  }
  if (m_arpeggio) m_arpeggio->Unmark();
  CVeBaseChunk::ClearMark();
}

void CVerticalEventChunk::Collect(CScoreObjectList& list) {
  for (CDurationChunk* voice : m_voices) {
    if (voice) voice->Collect(list);
  }
  list.push_back(this);
}

// Searches the direct children only, not the heads inside a chord.
CChunk* CVerticalEventChunk::FindChildById(uint32_t id) const {
  for (CDurationChunk* voice : m_voices) {
    if (voice && voice->GetId() == id) return voice;
  }
  return m_arpeggio && m_arpeggio->GetId() == id ? m_arpeggio : nullptr;
}

// ---- the record ----

void CVerticalEventChunk::PrepareReferences() {
  CVeBaseChunk::PrepareReferences();
  // Five entries, all 0. ReadPayload reads as many ids as this list is long, so the list must have
  // its size before the record is read.
  StoredList(kChildIdList).assign(kVoiceCount + 1, 0);
}

// The order of the fields is the file format and must match ReadPayload: grace flag, four voice
// ids, arpeggio id, lyric count, lyrics.
void CVerticalEventChunk::WritePayload(CZidWriter& writer, bool copyMarkedOnly) const {
  CVeBaseChunk::WritePayload(writer, copyMarkedOnly);
  writer.WriteU8(m_grace);
  for (const CDurationChunk* voice : m_voices) {
    // A voice left out is written as 0 rather than skipped, so the others keep their slots: ids 21
    // and 34 in slots 0 and 2 are stored as 21, 0, 34, 0.
    const bool written = voice && (!copyMarkedOnly || voice->IsCopyMarked());
    writer.WriteU32(written ? voice->GetId() : 0);
  }
  writer.WriteU32(m_arpeggio ? m_arpeggio->GetId() : 0);
  // The count is one byte; entries beyond it are not stored.
  const size_t count = std::min<size_t>(m_lyrics.size(), 255);
  writer.WriteU8(static_cast<uint8_t>(count));
  for (size_t i = 0; i < count; ++i) m_lyrics[i].Write(writer);
}

void CVerticalEventChunk::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  CVeBaseChunk::ReadPayload(reader, context);
  m_grace = reader.ReadU8() != 0 ? 1 : 0;
  auto& ids = StoredList(kChildIdList);
  // Only the ids are kept here; ResolveReference turns them into voices and an arpeggio when the
  // objects are handed to it.
  for (uint32_t& id : ids) id = reader.ReadU32();
  const uint8_t count = reader.ReadU8();
  m_lyrics.assign(count, TVerticalText{});
  for (TVerticalText& entry : m_lyrics) entry.Read(reader);
}

void CVerticalEventChunk::SaveDependents(CZidWriter& writer, bool copyMarkedOnly) const {
  for (const CDurationChunk* voice : m_voices) {
    // The same condition as in WritePayload, so a voice whose id was written also has its record
    // saved.
    if (voice && (!copyMarkedOnly || voice->IsCopyMarked())) voice->SaveRecord(writer, copyMarkedOnly);
  }
  if (m_arpeggio && (!copyMarkedOnly || m_arpeggio->IsCopyMarked())) m_arpeggio->SaveRecord(writer, copyMarkedOnly);
}

void CVerticalEventChunk::ResolveReference(CScoreObject* object) {
  const uint32_t tag = object->GetTag();
  const uint32_t id = object->GetId();
  const auto& ids = StoredList(kChildIdList);
  if (tag == tags::kArpeggio) {
    // An id that names an object of another kind leaves the slot empty, and
    // an arpeggio that another column took already stays there: two owners
    // would both delete it.
    auto* arpeggio = DynCast<CArpeggioChunk>(object);
    if (arpeggio && !arpeggio->GetColumn() && !m_arpeggio && id == ids[kArpeggioIndex]) SetArpeggio(arpeggio);
    return;
  }
  if (IsDurationTag(tag)) {
    auto* voice = DynCast<CDurationChunk>(object);
    // A voice that already belongs to a column is left there, and an id already present among the
    // children is not taken a second time.
    if (!voice || voice->GetColumn() || FindChildById(id)) return;
    for (size_t slot = 0; slot < kVoiceCount; ++slot) {
      // An id stored for two slots fills just the first of them, because the function returns
      // after one placement.
      if (ids[slot] != id || m_voices[slot]) continue;
      m_voices[slot] = voice;
      // Linked directly instead of through PlaceVoice, so that loading does not lay out the column
      // and recompute times for each voice.
      voice->SetColumnLink(this);
      voice->SetVoice(static_cast<int32_t>(slot));
      return;
    }
    return;
  }
  CVeBaseChunk::ResolveReference(object);
}

// An arpeggio or lyrics alone do not keep a column. After true the caller must not touch it again,
// as it may have been destroyed.
bool CVerticalEventChunk::DropIfIncomplete(CEditTransaction& transaction) {
  (void)transaction;
  if (HasAnyVoice()) return false;
  if (CMeasure* measure = GetMeasure()) {
    Detach(measure, true, nullptr);
  } else {
    // Outside a measure the column has no owner: it ends itself.
    delete this;
  }
  return true;
}

// ---- attaching and detaching ----

bool CVerticalEventChunk::Attach(CMeasure* measure) {
  if (!measure || GetMeasure() == measure) return false;
  CVeBaseChunk::Attach(measure);
  measure->PropagateClefs();
  // A column that comes back (an undone deletion) is covered again by the
  // tempo-change lines around it.
  if (CStaff* staff = measure->GetStaff(); staff && staff->HasTempoLines()) {
    // Runs over a copy of the staff's list, so a change to that list during the loop cannot
    // invalidate it.
    for (CLongChunkData* span : std::vector<CLongChunkData*>(staff->GetSpans())) {
      if (auto* line = dynamic_cast<CTempoChunkData*>(span)) line->CollectColumns();
    }
  }
  return true;
}

// The voices are reported, and the copies and tempo lines released, while the column is still in
// its measure. The base call comes last because with deleteIt the column may not outlive it.
bool CVerticalEventChunk::Detach(CMeasure* measure, bool deleteIt, CRemovedList* removed) {
  if (!measure || GetMeasure() != measure) return false;
  for (CDurationChunk* voice : m_voices) NoteRemoved(removed, voice);
  DropVisitingCopies();
  // RemoveTempoSpan erases from m_tempoSpans, so the loop needs a copy of it.
  for (CTempoChunkData* span : std::vector<CTempoChunkData*>(m_tempoSpans)) RemoveTempoSpan(span);
  return CVeBaseChunk::Detach(measure, deleteIt, removed);
}

// ---- voices' forwarders ----

void CVerticalEventChunk::SetPosition(int32_t position) {
  CVeBaseChunk::SetPosition(position);
  // However the column moves (an edit, the spacing of its bar), the copies
  // that show its cross-staff heads stand where it stands, as an opened
  // score makes them.
  for (CVisitingVe* copy : {m_copyAbove, m_copyBelow}) {
    // A copy already at the position is not moved again.
    if (copy && copy->GetPosition() != position) copy->ApplyMove(position);
  }
  UpdateLayout();
}

void CVerticalEventChunk::UpdateLayout() { LayoutVoices(); }

void CVerticalEventChunk::LayoutVoices() {
  // The column reads its chords' layouts.
  LayOutMarkedChords();
  TColumnLayout(*this).Run();
}

void CVerticalEventChunk::ApplyAccidentalState(TAccidentalTable& running) {
  ApplyVoicesToState(running, kOwnStaff, m_stateBefore, m_stateAfter);
}

// Works in two rounds over the chords. The first sets steps and gathers accidentals into the
// running state; alterations wait for the second, so that a head in slot 0 can take account of an
// accidental brought by the chord in slot 2.
void CVerticalEventChunk::ApplyVoicesToState(TAccidentalTable& running, int32_t staffBits, TAccidentalTable& before,
                                             TAccidentalTable& after) {
  before = running;
  std::array<CStemChunk*, kVoiceCount> chords{};
  for (size_t slot = 0; slot < m_voices.size(); ++slot) {
    // Rests and tablature stems leave their entry null, so they neither change the state nor read
    // it.
    if (m_voices[slot] && m_voices[slot]->GetTag() == tags::kStem) chords[slot] = Cast<CStemChunk>(m_voices[slot]);
  }
  for (CStemChunk* chord : chords) {
    if (!chord) continue;
    chord->RecomputeHeadSteps(staffBits);
    chord->CollectAccidentals(running, staffBits);
  }
  // The after table is filled before the second round, so the column already shows its new state
  // while the alterations are worked out.
  after = running;
  for (CStemChunk* chord : chords) {
    if (chord) chord->RecomputeHeadAlterations(staffBits);
  }
}

void CVerticalEventChunk::DrawLedgerLines(IScorePainter& painter, int32_t side) {
  for (CDurationChunk* voice : m_voices) {
    if (voice) voice->DrawLedgerLines(painter, side);
  }
}

void CVerticalEventChunk::CollectPitches(TPitchList& list) {
  for (CDurationChunk* voice : m_voices) {
    // Tablature notes add no pitches to the list.
    if (voice && voice->GetTag() == tags::kStem) voice->CollectPitches(list);
  }
}
