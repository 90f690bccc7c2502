/*
 * Keeps a trill line's chords, its settings and its MIDI twin in step. CollectChords finds the
 * chords between the markers and registers the span with each, and AddChord and RemoveChord pass
 * their notes on to the twin. UpdateMidiTwin fills the twin again from the chords already
 * collected. The transaction methods wrap changes to the settings in undoable steps, while the
 * plain setters act directly. Whenever notes are taken back in bulk, the work stands between the
 * twin's BeginTakingNotes and EndTakingNotes.
 */
#include "notation/TrillChunkData.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "app/settings/AppSettings.h"
#include "editing/undo/Change.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/SpanOperations.h"
#include "midi/MidiTrill.h"
#include "notation/LongChunkEnd.h"
#include "notation/SpanAnchors.h"
#include "notation/SpanPaste.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"

namespace {

constexpr uint32_t kTrillNoObjectId = static_cast<uint32_t>(-1);
constexpr int kValueOption = 1030;

bool IsAccidentalTool(uint32_t toolId) { return toolId == cmd::kToolSharp || toolId == cmd::kToolFlat || toolId == cmd::kToolNatural; }

}  // namespace

CTrillChunkData::CTrillChunkData(uint32_t id)
    : CLongChunkData(kTag, id), m_twin(std::make_unique<CMidiTrill>(kTrillNoObjectId)) {
  const int value = GetAppSettingInt(kValueOption);
  // A negative setting counts as no choice and gives the default speed, 8.
  m_value = value < 0 ? kDefaultValue : value;
  LinkMidiTwin(m_twin.get());
}

// The order matters: releasing the chords still takes their notes out of the twin, and the link to
// it must be cleared before the member itself is destroyed after this body.
CTrillChunkData::~CTrillChunkData() {
  ReleaseChords();
  SetMidiObject(nullptr);
}

// The value is stored whole and GetValue masks it: 72 is kept as 72 but plays at speed 8, its low
// six bits.
void CTrillChunkData::SetValue(int32_t value) {
  m_value = value;
  if (m_twin) m_twin->MarkMeasuresChanged();
  MarkMidiTrackDirty();
}

bool CTrillChunkData::ChangeValue(CEditTransaction& transaction, int32_t value) {
  CEditLevel level(transaction, cmd::kStepTrillProperties);
  return TryChange<COpTrillChangeValue>(transaction, this, value);
}

bool CTrillChunkData::ChangeAccidental(CEditTransaction& transaction, uint8_t accidental) {
  CEditLevel level(transaction, cmd::kStepChangeTrillAccidental);
  return TryChange<COpTrillChangeAccdt>(transaction, this, accidental);
}

CMidiTrill* CTrillChunkData::GetMidiTrill() const { return dynamic_cast<CMidiTrill*>(GetMidiObject()); }

// Uses the twin unchecked, so callers test m_twin first. A chord without a measure is reported as
// null.
void CTrillChunkData::TellTwin(const CStemChunk* chord) {
  const CMeasure* measure = chord ? chord->GetMeasure() : nullptr;
  m_twin->OnMeasureChanged(measure ? measure->GetMidiMeasure() : nullptr);
}

void CTrillChunkData::AddChord(CStemChunk* chord) {
  if (!chord) return;
  // Chords are kept in the order they register, and StartsAtColumn and EndsAtColumn take the first
  // and last entries as the ends of the line. A chord added twice would be listed twice.
  m_chords.push_back(chord);
  if (!m_twin) return;
  // The answer only tells which side of the link made it.
  for (CMidiNote* note : ChordMidiNotes(chord)) (void)m_twin->AddNote(note);
  TellTwin(chord);
}

void CTrillChunkData::RemoveChord(const CStemChunk* chord) {
  // A chord that is not listed ends the call here, so a repeated removal does not reach the twin.
  if (std::erase(m_chords, chord) == 0 || !m_twin) return;
  // The answer only tells which side of the link undid it.
  for (CMidiNote* note : ChordMidiNotes(chord)) (void)m_twin->RemoveNote(note);
  TellTwin(chord);
}

void CTrillChunkData::ReleaseChords() {
  // Walks a copy because RemoveChord erases from m_chords. Each chord drops its own link first,
  // then the span's side is cleared if it is still there.
  for (CStemChunk* chord : std::vector<CStemChunk*>(m_chords)) {
    chord->RemoveTrill(this);
    RemoveChord(chord);
  }
}

void CTrillChunkData::CollectChords() {
  // The figures of the chords taken back are played again, not made anew.
  if (m_twin) m_twin->BeginTakingNotes();
  // Released even for kNoVoice, so a line with that voice ends up with no chords rather than its
  // old ones.
  ReleaseChords();
  if (m_voice != kNoVoice) {
    ForEachSpanColumn(*this, [this](CVerticalEventChunk* column) {
      for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
        // For voice -1 every slot is visited; for voice 2 only slot 2 passes.
        if (m_voice != -1 && m_voice != slot) continue;
        if (auto* chord = DynCast<CStemChunk>(column->GetVoiceChunk(slot))) chord->AddTrill(this);
      }
    });
  }
  if (m_twin) m_twin->EndTakingNotes();
}

bool CTrillChunkData::StartsAtColumn(const CVerticalEventChunk* column) const {
  return column && !m_chords.empty() && m_chords.front()->GetColumn() == column;
}

bool CTrillChunkData::EndsAtColumn(const CVerticalEventChunk* column) const {
  return column && !m_chords.empty() && m_chords.back()->GetColumn() == column;
}

// Moves the markers only; the chords are not collected again here.
void CTrillChunkData::SnapToColumn() {
  CLongChunkEnd* start = GetStartMarker();
  CMeasure* measure = start ? start->GetMeasure() : nullptr;
  if (!measure) return;
  const CVerticalEventChunk* column = measure->FindNearestColumn(start->GetPosition(), 0);
  // A distance of exactly one spacing still snaps; anything farther leaves both markers where they
  // are.
  if (!column || std::abs(column->GetPosition() - start->GetPosition()) > measure->GetSpacingPosition()) return;
  // For a column at 100 the start goes to 99 and an end in the same measure to 101, so the pair
  // encloses that one column. An end in a later measure keeps its place.
  start->SetPosition(column->GetPosition() - 1);
  if (CLongChunkEnd* end = GetEndMarker(); end && end->GetMeasure() == measure) {
    end->SetPosition(column->GetPosition() + 1);
  }
  // The markers' positions have changed, so the measure's chunks must be put in order again.
  measure->SortChunks();
}

void CTrillChunkData::SetVoice(int32_t voice) { m_voice = SoundSpanVoice(voice); }

// Refills the twin without touching the chords' registration, unlike CollectChords, which releases
// the chords and finds them again.
void CTrillChunkData::UpdateMidiTwin() {
  if (!m_twin) return;
  m_twin->BeginTakingNotes();
  m_twin->RemoveAllNotes();
  for (const CStemChunk* chord : m_chords) {
    // The answer only tells which side of the link made it.
    for (CMidiNote* note : ChordMidiNotes(chord)) (void)m_twin->AddNote(note);
  }
  m_twin->EndTakingNotes();
  m_twin->MarkMeasuresChanged();
}

void CTrillChunkData::HighlightAnchors(bool on) {
  for (CStemChunk* chord : m_chords) {
    if (on) {
      chord->Mark();
    } else {
      chord->ClearHighlightWithHeads();
    }
  }
}

void CTrillChunkData::CopyFrom(CEditTransaction& transaction, const CLongChunkData& other) {
  const auto* trill = dynamic_cast<const CTrillChunkData*>(&other);
  // A span of another kind copies nothing, not even the settings the base class shares.
  if (!trill) return;
  CLongChunkData::CopyFrom(transaction, other);
  // The steps name this trill on its staff, so they apply.
  Change<COpTrillChangeValue>(transaction, this, trill->GetValue());
  if (m_accidental != trill->m_accidental) Change<COpTrillChangeAccdt>(transaction, this, trill->m_accidental);
}

bool CTrillChunkData::DeleteUndoable(CEditTransaction& transaction, int32_t flag) {
  (void)flag;
  CEditLevel level(transaction, cmd::kStepDeleteTrill);
  // The settings go through steps of their own before the line is deleted, so the undo record
  // holds them. The speed is set to the value it already has, which records it without changing
  // it.
  PrepareUndo(transaction, [&] {
    // The step names this trill on its staff, so it applies.
    (void)ChangeAccidental(transaction, 0);
    ChangeVoice(transaction, -1);
    ChangeVisibility(transaction, false);
    ChangeBasePitch(transaction, kDefaultBasePitch);
    // The step names this trill on its staff, so it applies.
    transaction.Perform(std::make_unique<COpTrillChangeValue>(this, GetValue()));
  });
  return DeleteWithMarkers(transaction);
}

void CTrillChunkData::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  CLongChunkData::ReadPayload(reader, context);
  const uint16_t version = reader.GetVersion();
  // The byte is signed: 255 reads as -1, every voice. Files before this version have no such byte,
  // and the voice keeps its initial -1.
  if (version >= kVoiceVersion) SetVoice(static_cast<int8_t>(reader.ReadU8()));
  m_value = reader.ReadU16();
  // The accidental came earlier than the voice, so a file of version 525 holds value and
  // accidental but neither voice nor base pitch.
  if (version >= kAccidentalVersion) m_accidental = reader.ReadU8();
  if (version >= kVoiceVersion) m_basePitch = static_cast<int32_t>(reader.ReadU32());
}

// Writes all the fields without a version test, in the order ReadPayload expects from
// kVoiceVersion on.
void CTrillChunkData::WritePayload(CZidWriter& writer) const {
  CLongChunkData::WritePayload(writer);
  writer.WriteU8(static_cast<uint8_t>(static_cast<int8_t>(m_voice)));
  writer.WriteU16(static_cast<uint16_t>(m_value));
  writer.WriteU8(m_accidental);
  writer.WriteU32(static_cast<uint32_t>(m_basePitch));
}

void CTrillChunkData::ResolveReference(CScoreObject* object) {
  // The line's own start and end markers are linked as its ends; any other object is left to the
  // base class.
  if (object->GetTag() == kStartTag || object->GetTag() == kEndTag) {
    ResolveMarker(object);
    return;
  }
  CLongChunkData::ResolveReference(object);
}

std::unique_ptr<CLongChunk> CTrillChunkData::NewSegment(uint32_t id) { return std::make_unique<CTrillChunk>(id, this); }

CTrillChunkData* CreateTrillSpan(CEditTransaction& transaction, CMeasure* startMeasure, int32_t startPosition,
                                 CMeasure* endMeasure, int32_t endPosition) {
  // The cast gives null when no span was made.
  return dynamic_cast<CTrillChunkData*>(
      CreateMarkedSpan(transaction, CTrillChunkData::kTag, 0, startMeasure, startPosition, endMeasure, endPosition));
}

// ---- the segment ----

CTrillChunk::CTrillChunk(uint32_t id, CTrillChunkData* span) : CLongChunk(id, MakeTag("tri~"), span) {}

CTrillChunkData* CTrillChunk::GetData() const { return static_cast<CTrillChunkData*>(GetSpan()); }

bool CTrillChunk::HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const {
  (void)item;
  if (mode & 1) return true;
  if ((hitFlags & 0x10) && IsAccidentalTool(toolId)) return true;
  if ((hitFlags & 0x40) && (toolId == 0 || toolId == cmd::kToolTrill || IsAccidentalTool(toolId))) return true;
  if (hitFlags & (0x100 | 0x400 | 0x100000)) return true;
  // Without a tool, 0x10 alone is no hit; it needs 0x10000 as well, so 0x10010 answers true.
  return (hitFlags & 0x10) && (hitFlags & 0x10000) && toolId == 0;
}

CTrillChunkData* CTrillChunkData::CreateFromSelection(CStaff* staff, CEditTransaction& transaction,
                                                      CPasteAssociationsMap& map, int32_t shift) const {
  return dynamic_cast<CTrillChunkData*>(PasteMarkedSpan(*this, staff, transaction, map, shift, 0));
}
