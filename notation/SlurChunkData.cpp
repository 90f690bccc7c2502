/*
 * Keeps the data of a slur: four arc points, a voice, an extension byte and a MIDI twin. The
 * chords under it are not stored but found by walking the staff from the start marker to the end
 * marker, and the notes of their heads are what the twin receives. A change of the extension or of
 * the notes must therefore be followed by a recompute of the twin. The rest stores the slur, and
 * creates, copies and deletes it through undoable operations.
 */
#include "notation/SlurChunkData.h"

#include <algorithm>
#include <memory>

#include "app/settings/AppSettings.h"
#include "editing/undo/Change.h"
#include "editing/undo/ChunkOperations.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/LongChunkEndOperations.h"
#include "editing/undo/SpanOperations.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiSlur.h"
#include "notation/ArcChunk.h"
#include "notation/LongChunkEnd.h"
#include "notation/NoteChunk.h"
#include "notation/SpanAnchors.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/TagCast.h"

namespace {

// The own-staff bit is itself one of these bits, so a height already completed passes through
// unchanged: 0xa00 becomes 0x8000a00 and then stays so.
constexpr int32_t kPlacementBits = 0x2f000000;
constexpr int32_t kOwnStaffCode = 0x8000000;
constexpr int32_t kControlDx = 600;
constexpr int32_t kControlDy = 375;
constexpr int kVoiceSlots = 4;

// A height read without placement bits lies on the own staff.
int32_t WithPlacement(int32_t code) { return (code & kPlacementBits) ? code : code + kOwnStaffCode; }

}  // namespace

CSlurChunkData::CSlurChunkData(uint32_t id)
    : CLongChunkData(kTag, id),
      m_extension(static_cast<uint8_t>(GetAppSettingInt(kExtensionOption))),
      m_midiSlur(std::make_unique<CMidiSlur>(static_cast<uint32_t>(-1))) {
  // Four x, y pairs: start, first control, second control, end. The ends hold position codes,
  // while the controls hold distances from their own end, with x counted inward, so equal control
  // pairs give a symmetrical arc.
  m_points.values = {0, kDefaultHeight, kControlDx, kControlDy, kControlDx, kControlDy, 0, kDefaultHeight};
  LinkMidiTwin(m_midiSlur.get());
  m_midiSlur->Recompute(m_extension);
}

CSlurChunkData::~CSlurChunkData() = default;

// Switching the extension off keeps its percentage: 50 packs as 0x32 when on and 0xB2 when off.
// The value must lie in 0 to 127, as bit 7 would otherwise read as off.
uint8_t CSlurChunkData::PackExtension(int32_t value, bool on) {
  const auto byte = static_cast<uint8_t>(value);
  return on ? byte : static_cast<uint8_t>(byte | kExtensionOff);
}

// The direct form, which records nothing for undo; ChangeExtendDuration is the recorded way.
void CSlurChunkData::SetExtend(int32_t value, bool on) {
  m_extension = PackExtension(value, on);
  m_midiSlur->Recompute(m_extension);
  MarkMidiTrackDirty();
}

bool CSlurChunkData::ChangeExtendDuration(CEditTransaction& transaction, int32_t value, bool on) {
  CEditLevel level(transaction, cmd::kStepSlurProperties);
  return TryChange<COpSlurExtendDurationValue>(transaction, this, value, on);
}

void CSlurChunkData::SetVoice(int32_t voice) { m_voice = SoundSpanVoice(voice); }

// Integer division cuts each step: a spacing of 16 gives 18, so the start moves 9 to the left and
// the end 4 to the right.
int32_t CSlurChunkData::GetStartOffset(int32_t spacing) const { return -((9 * spacing / 8) / 2); }

int32_t CSlurChunkData::GetEndOffset(int32_t spacing) const { return (9 * spacing / 8) / 4; }

std::unique_ptr<CLongChunk> CSlurChunkData::NewSegment(uint32_t id) { return std::make_unique<CSlurChunk>(id, this); }

// ---- anchors ----

std::vector<CStemChunk*> CSlurChunkData::CollectAnchors() const {
  // Walks the staff's measures anew on each call, so callers needing several answers should keep
  // the list. Chords come column by column and, within a column, by rising voice slot. Without
  // both markers, or with the voice that looks at no slot, the list is empty.
  std::vector<CStemChunk*> anchors;
  const CLongChunkEnd* start = GetStartMarker();
  const CLongChunkEnd* end = GetEndMarker();
  if (!start || !end || !start->GetMeasure() || m_voice == kNoVoice) return anchors;
  const CMeasureChunk* from = start;
  for (CMeasure* measure = start->GetMeasure(); measure; measure = measure->GetNextMeasureInStaff()) {
    const auto& chunks = measure->GetChunks();
    auto it = chunks.begin();
    // Only the first measure is entered midway, just after the start marker; later ones are read
    // from their beginning.
    if (from) {
      it = std::find(chunks.begin(), chunks.end(), from);
      if (it != chunks.end()) ++it;
      from = nullptr;
    }
    for (; it != chunks.end(); ++it) {
      if (*it == end) return anchors;
      const auto* column = DynCast<CVerticalEventChunk>(*it);
      if (!column) continue;
      for (int slot = 0; slot < kVoiceSlots; ++slot) {
        // Voice -1 lets all four slots through; voice 2 takes slot 2 alone.
        if (m_voice != -1 && m_voice != slot) continue;
        if (auto* chord = DynCast<CStemChunk>(column->GetVoiceChunk(slot))) anchors.push_back(chord);
      }
    }
    // Ends the walk with the end marker's measure even if the marker was not met among its chunks.
    if (measure == end->GetMeasure()) break;
  }
  return anchors;
}

CStemChunk* CSlurChunkData::GetFirstAnchor() const {
  const std::vector<CStemChunk*> anchors = CollectAnchors();
  return anchors.empty() ? nullptr : anchors.front();
}

CStemChunk* CSlurChunkData::GetLastAnchor() const {
  const std::vector<CStemChunk*> anchors = CollectAnchors();
  return anchors.empty() ? nullptr : anchors.back();
}

// Compares columns rather than chords, so with every voice included it does not matter which voice
// supplied the first chord.
bool CSlurChunkData::StartsAtColumn(const CVerticalEventChunk* column) const {
  const CStemChunk* first = GetFirstAnchor();
  return first && column && first->GetColumn() == column;
}

bool CSlurChunkData::EndsAtColumn(const CVerticalEventChunk* column) const {
  const CStemChunk* last = GetLastAnchor();
  return last && column && last->GetColumn() == column;
}

// No chord list is kept here, so only the twin's notes have to follow a change of the anchors.
void CSlurChunkData::RelinkAnchors() { UpdateMidiTwin(); }

void CSlurChunkData::UpdateMidiTwin() {
  // Emptied first, so that notes no longer under the slur drop out; the recompute waits until all
  // the notes are in.
  m_midiSlur->RemoveAllNotes();
  for (const CStemChunk* chord : CollectAnchors()) {
    for (CNoteChunk* head : chord->GetHeads()) {
      // The answer only tells which side of the link made it.
      if (auto* note = dynamic_cast<CMidiNote*>(head->GetMidiObject())) (void)m_midiSlur->AddNote(note);
    }
  }
  m_midiSlur->Recompute(m_extension);
}

void CSlurChunkData::HighlightAnchors(bool on) {
  for (CStemChunk* chord : CollectAnchors()) {
    if (on) {
      chord->Mark();
    } else {
      chord->ClearHighlightWithHeads();
    }
  }
}

// ---- records ----

void CSlurChunkData::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  // The order of the fields is the stored format and must match WritePayload: base part, points,
  // voice, extension, spare flag.
  CLongChunkData::ReadPayload(reader, context);
  m_points.Read(reader);
  // Values 1 and 7 are the heights of the two ends. The control heights, 3 and 5, are distances
  // and must not get staff bits.
  m_points.values[1] = WithPlacement(m_points.values[1]);
  m_points.values[7] = WithPlacement(m_points.values[7]);
  // The byte is signed: 0xFF comes back as -1, every voice. Going through SetVoice also turns
  // voices without a slot into -1.
  SetVoice(static_cast<int8_t>(reader.ReadU8()));
  m_extension = reader.ReadU8();
  m_spare = reader.ReadU8() != 0 ? 1 : 0;
  m_midiSlur->Recompute(m_extension);
}

void CSlurChunkData::WritePayload(CZidWriter& writer) const {
  CLongChunkData::WritePayload(writer);
  m_points.Write(writer);
  writer.WriteU8(static_cast<uint8_t>(static_cast<int8_t>(m_voice)));
  writer.WriteU8(m_extension);
  writer.WriteU8(m_spare);
}

void CSlurChunkData::ResolveReference(CScoreObject* object) {
  // The slur's own two marker tags are handled here; any other object is left to the base class.
  if (object->GetTag() == kStartTag || object->GetTag() == kEndTag) {
    ResolveMarker(object);
    return;
  }
  CLongChunkData::ResolveReference(object);
}

// ---- creating, copying, deleting ----

CSlurChunkData* CreateSlur(CEditTransaction& transaction, CMeasure* startMeasure, int32_t startPosition,
                           CMeasure* endMeasure, int32_t endPosition) {
  // A null from CreateMarkedSpan passes through the cast, so callers must check the result.
  return dynamic_cast<CSlurChunkData*>(CreateMarkedSpan(transaction, CSlurChunkData::kTag, 0, startMeasure,
                                                        startPosition, endMeasure, endPosition));
}

void CSlurChunkData::CopyFrom(CEditTransaction& transaction, const CLongChunkData& other) {
  // A span of another kind has no arc or extension to give, so nothing at all is copied from it.
  const auto* slur = dynamic_cast<const CSlurChunkData*>(&other);
  if (!slur) return;
  CLongChunkData::CopyFrom(transaction, other);
  // Each point goes through its own recorded change, so undo brings back the former shape.
  for (int i = 0; i < 4; ++i) ChangePoint(transaction, i, slur->GetPoint(i, false), slur->GetPoint(i, true));
  // The step names this slur on its staff, so it applies.
  Change<COpSlurExtendDurationValue>(transaction, this, slur->GetExtendValue(), !slur->IsExtendOff());
}

bool CSlurChunkData::DeleteUndoable(CEditTransaction& transaction, int32_t flag) {
  (void)flag;
  // The level is opened before the deletions, so that markers and slur belong to one step.
  CEditLevel level(transaction, cmd::kStepDeleteLegato);
  return DeleteWithMarkers(transaction);
}
