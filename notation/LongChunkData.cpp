/*
 * Keeps a span tied to its staff, its two markers and its segments, and keeps those ties
 * consistent while any of them is relinked or destroyed. Each tie exists twice: as a live pointer
 * and as an id in the stored reference lists. Reading fills the ids, the resolve methods turn them
 * into pointers once the objects exist, and writing prefers the pointer's id over the stored one.
 * The Change methods do not set values themselves; they hand a step to the transaction, which
 * makes them undoable.
 */
#include "notation/LongChunkData.h"

#include <memory>

#include "editing/undo/Change.h"
#include "editing/undo/ChunkOperations.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/SpanOperations.h"
#include "notation/All8ChunkData.h"
#include "notation/BeamChunkData.h"
#include "notation/DynamicsChunkData.h"
#include "notation/GlissChunkData.h"
#include "notation/LongTremoloChunkData.h"
#include "notation/LongChunk.h"
#include "notation/LongPedalChunkData.h"
#include "notation/LongChunkEnd.h"
#include "notation/OssiaChunkData.h"
#include "notation/SlurChunkData.h"
#include "notation/TempoChunkData.h"
#include "notation/TrillChunkData.h"
#include "notation/TieChunkData.h"
#include "notation/TupletChunkData.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "midi/MidiTrack.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"

namespace {

// Clears the last character of a tag, so that a span and its markers compare equal: 'slu-', 'slu['
// and 'slu]' share the same upper three bytes.
constexpr uint32_t kKindMask = 0xFFFFFF00u;

}  // namespace

// The list is swapped out first, so the loop walks a vector that no segment can change while it is
// being destroyed. Each segment forgets the span before it goes, which keeps its destructor from
// calling back into a half-destroyed span.
CLongChunkData::~CLongChunkData() {
  std::vector<CLongChunk*> segments;
  segments.swap(m_segments);
  for (CLongChunk* segment : segments) {
    segment->ForgetSpan();
    if (CMeasure* measure = segment->GetMeasure()) {
      (void)segment->Detach(measure, true, nullptr);  // deletes it
    } else {
      delete segment;
    }
  }
  // Without this a surviving marker would later call DetachEnd on a span that is gone.
  for (CLongChunkEnd* marker : {m_start, m_end}) {
    if (marker) marker->SetSpanLink(nullptr);
  }
  if (m_staff) m_staff->RemoveSpan(this);
}

// The last character of the marker's tag picks the slot. An earlier marker in that slot loses its
// link, and the new one leaves its former span, so a marker has one span at a time. Both sides'
// stored ids are then brought in line with the pointers.
void CLongChunkData::AttachEnd(CLongChunkEnd* marker) {
  if (!LinksMarkers() || !marker || (marker->GetTag() & kKindMask) != (GetTag() & kKindMask)) return;
  const char side = static_cast<char>(marker->GetTag() & 0xFF);
  if (side != '[' && side != ']') return;
  CLongChunkEnd*& slot = side == '[' ? m_start : m_end;
  if (slot == marker) return;
  if (slot) slot->SetSpanLink(nullptr);
  // Must come before SetSpanLink(this): the former span's DetachEnd clears the marker's link,
  // which would otherwise undo the new one.
  if (CLongChunkData* former = marker->GetSpan(); former && former != this) former->DetachEnd(marker);
  slot = marker;
  marker->SetSpanLink(this);
  if (m_staff) m_staff->GetSpanReach().Touch(this);
  marker->SetStoredSpanId(GetId());
  // Prepared only when the lists are absent, because preparing resets the ids already held. The
  // resize below keeps the other marker's id.
  if (StoredReferences().size() < 3) PrepareReferences();
  StoredList(kMarkerList).resize(2);
  StoredList(kMarkerList)[side == '[' ? 0 : 1] = marker->GetId();
}

// Stored ids stay as they are on both sides, so a marker that returns by undo can still find this
// span by its id.
void CLongChunkData::DetachEnd(CLongChunkEnd* marker) {
  if (!marker) return;
  if (marker == m_start) m_start = nullptr;
  if (marker == m_end) m_end = nullptr;
  // A marker that already belongs to another span keeps that link.
  if (marker->GetSpan() == this) marker->SetSpanLink(nullptr);
  if (m_staff) m_staff->GetSpanReach().Touch(this);
}

// Side and id must both match: a '[' marker is compared with the first stored id, any other with
// the second.
void CLongChunkData::ResolveMarker(CScoreObject* object) {
  auto* marker = dynamic_cast<CLongChunkEnd*>(object);
  if (!marker) return;
  const bool start = (marker->GetTag() & 0xFF) == '[';
  if (object->GetId() == GetStoredMarkerId(!start)) AttachEnd(marker);
}

// Marker and span pass the mark to each other. The span sets its own mark first and skips markers
// that already agree, which is what ends the mutual calls.
void CLongChunkData::SetCopyMark(bool value) {
  CScoreObject::SetCopyMark(value);
  for (CLongChunkEnd* marker : {m_start, m_end}) {
    if (marker && marker->IsCopyMarked() != value) marker->SetCopyMark(value);
  }
}

bool CLongChunkData::TakeSelectionAsCopyMark() {
  // The base version is called on purpose: the override would clear the markers' marks, which are
  // read just below.
  CScoreObject::SetCopyMark(false);
  bool marked = IsSelected();
  for (const CLongChunkEnd* marker : {m_start, m_end}) {
    if (!marker) continue;
    const CMeasure* measure = marker->GetMeasure();
    if (marker->IsCopyMarked() || (measure && measure->IsMeasureSelected())) marked = true;
  }
  // One marked end is enough to mark the span and both ends. A span without linked markers stays
  // unmarked even when selected.
  if (marked && (m_start || m_end)) SetCopyMark(true);
  return IsCopyMarked();
}

// Adds marks but does not clear any. With voices {0, 2}, a span of voice 2 or -1 gets marked and
// one of voice 1 is left as it was; an empty list marks nothing.
void CLongChunkData::MarkIfVoices(const int32_t* voices, int32_t count) {
  const int32_t voice = GetVoice();
  for (int32_t i = 0; i < count; ++i) {
    if (voice == -1 || voice == voices[i]) SetCopyMark(true);
  }
}

void CLongChunkData::MarkMidiTrackDirty() {
  if (!m_staff) return;
  if (CMidiTrack* track = m_staff->GetMidiTrack()) track->FlushPendingUpdates(true);
}

void CLongChunkData::SetStoredStaffId(uint32_t id) {
  if (StoredReferences().size() < 3) PrepareReferences();
  StoredList(kStaffList).assign(1, id);
}

size_t CLongChunkData::GetStoredLinkCount() const {
  const auto& lists = StoredReferences();
  return lists.size() == 3 ? lists[kLinkList].size() : 0;
}

void CLongChunkData::AddStoredLinkId(uint32_t id) {
  if (StoredReferences().size() < 3) PrepareReferences();
  StoredList(kLinkList).push_back(id);
}

std::unique_ptr<CLongChunk> CLongChunkData::NewSegment(uint32_t id) {
  (void)id;
  return nullptr;
}

// The former staff lets go before the new one takes the span. For a new staff the pointer is not
// set here but left to AddSpan; a null staff just clears it.
void CLongChunkData::SetStaff(CStaff* staff) {
  if (staff == m_staff) return;
  if (m_staff) m_staff->RemoveSpan(this);
  if (staff) {
    staff->AddSpan(this);
  } else {
    m_staff = nullptr;
  }
}

void CLongChunkData::ChangeProperty(CEditTransaction& transaction, int32_t index, int32_t value) {
  // The step names this span on its staff, so it applies.
  Change<COpLongChunkProperty>(transaction, this, index, value);
}

void CLongChunkData::AssociateChunk(CEditTransaction& transaction, CChunk* chunk) {
  if (!chunk) return;
  // The step names this span and a chunk of the score, so it applies.
  Change<COpLongChunkAssociate>(transaction, this, chunk);
}

void CLongChunkData::ChangeVisibility(CEditTransaction& transaction, bool hidden) {
  // The step names this span on its staff, so it applies.
  Change<COpHideLongChunk>(transaction, this, hidden);
}

void CLongChunkData::ChangeVoice(CEditTransaction& transaction, int32_t voice) {
  // The step names this span on its staff, so it applies.
  Change<COpLongChunkVoice>(transaction, this, voice);
}

void CLongChunkData::ChangeBasePitch(CEditTransaction& transaction, int32_t value) {
  // The step names this span on its staff, so it applies.
  Change<COpLongChunkBasePitchEx>(transaction, this, value);
}

void CLongChunkData::ChangeName(CEditTransaction& transaction, const std::string& text) {
  // The step names this span on its staff, so it applies.
  Change<COpLongChunkUncommonName>(transaction, this, text);
}

// Every value is compared first, so equal settings add no steps to the undo history.
void CLongChunkData::CopyFrom(CEditTransaction& transaction, const CLongChunkData& other) {
  // Kinds without a value answer alike for both spans and change nothing.
  if (m_hidden != other.m_hidden) ChangeVisibility(transaction, other.m_hidden != 0);
  if (GetVoice() != other.GetVoice()) ChangeVoice(transaction, other.GetVoice());
  if (GetBasePitch() != other.GetBasePitch()) ChangeBasePitch(transaction, other.GetBasePitch());
  if (HasProperty0() && GetProperty0() != other.GetProperty0()) ChangeProperty0(transaction, other.GetProperty0());
  if (GetName() != other.GetName()) ChangeName(transaction, other.GetName());
}

void CLongChunkData::DeleteFromStaff(CEditTransaction& transaction) {
  // The step names this span on its staff, so it applies.
  Change<COpLongChunkDel>(transaction, this);
}

// The markers go while the span still exists, and the span goes last because it is gone once
// DeleteFromStaff returns; no member may be used after that call. A marker outside any measure is
// skipped, since the deletion step needs one.
bool CLongChunkData::DeleteWithMarkers(CEditTransaction& transaction) {
  for (CLongChunkEnd* marker : {m_start, m_end}) {
    if (!marker || !marker->GetMeasure()) continue;
    // The step names a marker that stands in its measure, so it applies.
    Change<COpMeasureChunkDel>(transaction, marker);
  }
  DeleteFromStaff(transaction);
  return true;
}

// Discards whatever ids were held and leaves one zero staff id, two zero marker ids and no links.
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

// The staff is offered the span only while it has none, so a span the staff has already listed is
// not taken twice.
void CLongChunkData::ResolveListedReference(std::size_t list, CScoreObject* object) {
  // A staff of more spans than its record could list leaves the rest to
  // name it from their own records.
  if (list == kStaffList && !m_staff) {
    if (auto* staff = dynamic_cast<CStaff*>(object)) (void)staff->TakeUnlistedSpan(this);
  }
  ResolveReference(object);
}

// The order of the fields must match WritePayload. Any nonzero hidden byte becomes 1.
void CLongChunkData::ReadPayload(CZidReader& reader, TZidLoadContext&) {
  PrepareReferences();
  StoredList(kStaffList)[0] = reader.ReadU32();
  StoredList(kMarkerList)[0] = reader.ReadU32();
  StoredList(kMarkerList)[1] = reader.ReadU32();
  m_hidden = reader.ReadU8() != 0 ? 1 : 0;
}

// The stored ids stand in where no pointer is linked, so kinds that leave their markers unlinked
// write back the ids they read.
void CLongChunkData::WritePayload(CZidWriter& writer) const {
  writer.WriteU32(m_staff ? m_staff->GetId() : StoredId(kStaffList));
  writer.WriteU32(m_start ? m_start->GetId() : GetStoredMarkerId(false));
  writer.WriteU32(m_end ? m_end->GetId() : GetStoredMarkerId(true));
  writer.WriteU8(m_hidden);
}

// WritePayload is virtual, so a kind's own fields land inside the same record.
void CLongChunkData::SaveRecord(CZidWriter& writer) const {
  writer.BeginRecord(GetTag(), GetId());
  WritePayload(writer);
  writer.EndRecord();
}

// For example 3 stays 3 and 0x7fffffff stays as it is, while 4 and -7 both become -1.
int32_t SoundSpanVoice(int32_t voice) {
  constexpr int32_t kSlots = 4;
  constexpr int32_t kNoVoice = 0x7fffffff;
  return (voice >= 0 && voice < kSlots) || voice == kNoVoice ? voice : -1;
}

// Whole tags are compared, last character included. The kind reaches just the constructors that
// take one and is dropped for the rest. A new kind of span has to be added here, or its tag yields
// null.
std::unique_ptr<CLongChunkData> CreateSpanForTag(uint32_t tag, uint32_t id, int32_t kind) {
  if (tag == CTieChunkData::kTag) return std::make_unique<CTieChunkData>(id);
  if (tag == CSlurChunkData::kTag) return std::make_unique<CSlurChunkData>(id);
  if (tag == CGlissChunkData::kTag) return std::make_unique<CGlissChunkData>(id);
  if (tag == CLongTremoloChunkData::kTag) return std::make_unique<CLongTremoloChunkData>(id);
  if (tag == CAll8ChunkData::kTag) return std::make_unique<CAll8ChunkData>(id, kind);
  if (tag == CBeamChunkData::kTag) return std::make_unique<CBeamChunkData>(id);
  if (tag == CTupletChunkData::kTag) return std::make_unique<CTupletChunkData>(id);
  if (tag == CAccelerandoChunkData::kTag) return std::make_unique<CAccelerandoChunkData>(id, kind);
  if (tag == CCrescendoChunkData::kTag) return std::make_unique<CCrescendoChunkData>(id, kind);
  if (tag == CHairpinChunkData::kTag) return std::make_unique<CHairpinChunkData>(id, kind);
  if (tag == COssiaChunkData::kTag) return std::make_unique<COssiaChunkData>(id);
  if (tag == CLongPedalChunkData::kTag) return std::make_unique<CLongPedalChunkData>(id, kind);
  if (tag == CTrillChunkData::kTag) return std::make_unique<CTrillChunkData>(id);
  return nullptr;
}
