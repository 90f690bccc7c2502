/*
 * Ties a crescendo or decrescendo, worded or drawn as a hairpin, to the chords under it and to a
 * MIDI twin that carries their notes. CollectChords walks the columns between the two markers and
 * has the chords register with the span; AddChord and RemoveChord pass each change on to the twin,
 * and UpdateMidiTwin refills it from the chord list. The span owns the twin but holds chords by
 * bare pointer, so both links are undone before it dies. User edits go through a transaction,
 * while loading writes the fields directly. Segments on the page point back to their span and take
 * their tool from its kind.
 */
#include "notation/DynamicsChunkData.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "app/settings/AppSettings.h"
#include "editing/undo/Change.h"
#include "editing/undo/ChunkOperations.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/SpanOperations.h"
#include "midi/MidiCrescendo.h"
#include "notation/LongChunkEnd.h"
#include "notation/SpanAnchors.h"
#include "notation/SpanPaste.h"
#include "notation/StemChunk.h"
#include "platform/text/TextConvert.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"

namespace {

constexpr uint32_t kNoObjectId = static_cast<uint32_t>(-1);
constexpr int32_t kVoiceSlots = 4;
constexpr uint16_t kNameVersion = 577;

struct TVelocityOptions {
  uint32_t tag;
  int32_t kind;
  int beginOption;
  int32_t beginDefault;
  int endOption;
  int32_t endDefault;
};

// A hairpin uses one pair of settings in both directions, swapped for a decrescendo, so changing
// option 1025 alters where crescendos begin and decrescendos end. The worded forms have four
// separate settings.
constexpr TVelocityOptions kVelocityOptions[] = {
    {CHairpinChunkData::kTag, CDynamicsChunkData::kCrescendo, 1025, 40, 1026, 110},
    {CHairpinChunkData::kTag, CDynamicsChunkData::kDecrescendo, 1026, 110, 1025, 40},
    {CCrescendoChunkData::kTag, CDynamicsChunkData::kCrescendo, 1028, 40, 1029, 110},
    {CCrescendoChunkData::kTag, CDynamicsChunkData::kDecrescendo, 1024, 90, 1023, 40},
};

// A negative setting selects the fallback; 0 is kept as a velocity.
int32_t OptionOr(int option, int32_t fallback) {
  const int value = GetAppSettingInt(option);
  return value < 0 ? fallback : value;
}

// The tests run from broad to narrow. Bit 0 of mode accepts anything; flag 0x40 needs no tool or
// one of the two given; the next three flags count with whatever tool is active; 0x10 counts only
// together with 0x10000 and with no tool.
bool HitsSegment(uint32_t hitFlags, uint32_t toolId, uint32_t mode, uint32_t toolA, uint32_t toolB) {
  if (mode & 1) return true;
  if ((hitFlags & 0x40) && (toolId == 0 || toolId == toolA || toolId == toolB)) return true;
  if (hitFlags & (0x100 | 0x400 | 0x100000)) return true;
  return (hitFlags & 0x10) && (hitFlags & 0x10000) && toolId == 0;
}

}  // namespace

// ---- the shared part ----

CDynamicsChunkData::CDynamicsChunkData(uint32_t id, uint32_t tag, int32_t kind)
    : CLongChunkData(tag, id), m_kind(kind), m_twin(std::make_unique<CMidiCrescendo>(kNoObjectId)) {
  // A tag and kind without a row leave both velocities at 0.
  for (const TVelocityOptions& options : kVelocityOptions) {
    if (options.tag != tag || options.kind != kind) continue;
    m_begin = OptionOr(options.beginOption, options.beginDefault);
    m_end = OptionOr(options.endOption, options.endDefault);
  }
  // The base is given a plain pointer; ownership stays with m_twin.
  LinkMidiTwin(m_twin.get());
}

CDynamicsChunkData::~CDynamicsChunkData() {
  // The chords go first, while the twin still exists to give up their notes. The base's pointer is
  // then cleared before m_twin, destroyed after this body, frees the object it points to.
  ReleaseChords();
  SetMidiObject(nullptr);
}

void CDynamicsChunkData::SetBeginVelocity(int32_t value) {
  m_begin = value;
  // The twin has to learn of the new value as well as the track, because its measures depend on
  // the velocities.
  if (m_twin) m_twin->MarkMeasuresChanged();
  MarkMidiTrackDirty();
}

void CDynamicsChunkData::SetEndVelocity(int32_t value) {
  m_end = value;
  if (m_twin) m_twin->MarkMeasuresChanged();
  MarkMidiTrackDirty();
}

bool CDynamicsChunkData::ChangeVelocities(CEditTransaction& transaction, int32_t begin, int32_t end) {
  CEditLevel level(transaction, cmd::kStepDynamicsProperties);
  // Both velocities travel in one operation, so undo restores them as a pair.
  return TryChange<COpDynamicsBeginEndVelocity>(transaction, this, begin, end);
}

// Callers must have checked m_twin, which is used here without a test. A chord that is null or in
// no measure reports a null MIDI measure.
void CDynamicsChunkData::TellTwin(const CStemChunk* chord) {
  const CMeasure* measure = chord ? chord->GetMeasure() : nullptr;
  m_twin->OnMeasureChanged(measure ? measure->GetMidiMeasure() : nullptr);
}

void CDynamicsChunkData::AddChord(CStemChunk* chord) {
  if (!chord) return;
  // The order of arrival is kept, since StartsAtColumn and EndsAtColumn read the first and last
  // entries. Duplicates are not filtered here, but RemoveChord erases all entries of a chord at
  // once.
  m_chords.push_back(chord);
  if (!m_twin) return;
  // The answer only tells which side of the link made it.
  for (CMidiNote* note : ChordMidiNotes(chord)) (void)m_twin->AddNote(note);
  TellTwin(chord);
}

void CDynamicsChunkData::RemoveChord(const CStemChunk* chord) {
  // A chord that is not listed ends here without touching the twin, so the call may be repeated
  // when both sides of the link undo it.
  if (std::erase(m_chords, chord) == 0 || !m_twin) return;
  // The answer only tells which side of the link undid it.
  for (CMidiNote* note : ChordMidiNotes(chord)) (void)m_twin->RemoveNote(note);
  TellTwin(chord);
}

void CDynamicsChunkData::ReleaseChords() {
  // The loop needs a copy because RemoveChord shrinks m_chords. Calling it after the chord has
  // dropped its side ensures the entry is gone, whether or not the chord already called back.
  for (CStemChunk* chord : std::vector<CStemChunk*>(m_chords)) {
    chord->RemoveDynamicsSpan(this);
    RemoveChord(chord);
  }
}

void CDynamicsChunkData::CollectChords() {
  // Releasing comes before the checks, so a span that lacks a marker, has one marker for both ends
  // or looks at no voice ends up with no chords instead of stale ones.
  ReleaseChords();
  if (!GetStartMarker() || !GetEndMarker() || GetStartMarker() == GetEndMarker() || m_voice == kNoVoice) return;
  ForEachSpanColumn(*this, [this](CVerticalEventChunk* column) {
    for (int32_t slot = 0; slot < kVoiceSlots; ++slot) {
      // Voice 2 takes slot 2 only; voice -1 takes slots 0 to 3.
      if (m_voice != -1 && m_voice != slot) continue;
      // Registration starts at the chord rather than at AddChord, so that the chord knows the span
      // too and can be released through RemoveDynamicsSpan.
      if (auto* chord = DynCast<CStemChunk>(column->GetVoiceChunk(slot))) chord->AddDynamicsSpan(this);
    }
  });
}

CMidiCrescendo* CDynamicsChunkData::GetMidiCrescendo() const {
  return dynamic_cast<CMidiCrescendo*>(GetMidiObject());
}

// The comparison is with the first registered chord, not with the start marker: if the marker's
// column holds only rests, the span starts at a later column by this test.
bool CDynamicsChunkData::StartsAtColumn(const CVerticalEventChunk* column) const {
  return column && !m_chords.empty() && m_chords.front()->GetColumn() == column;
}

bool CDynamicsChunkData::EndsAtColumn(const CVerticalEventChunk* column) const {
  return column && !m_chords.empty() && m_chords.back()->GetColumn() == column;
}

void CDynamicsChunkData::SetVoice(int32_t voice) { m_voice = SoundSpanVoice(voice); }

void CDynamicsChunkData::UpdateMidiTwin() {
  if (!m_twin) return;
  // The twin is emptied first so that notes no longer belonging to the chords do not linger. The
  // measures are marked once, after the last note is in.
  m_twin->RemoveAllNotes();
  for (const CStemChunk* chord : m_chords) {
    // The answer only tells which side of the link made it.
    for (CMidiNote* note : ChordMidiNotes(chord)) (void)m_twin->AddNote(note);
  }
  m_twin->MarkMeasuresChanged();
}

void CDynamicsChunkData::HighlightAnchors(bool on) {
  for (CStemChunk* chord : m_chords) {
    if (on) {
      chord->Mark();
    } else {
      chord->ClearHighlightWithHeads();
    }
  }
}

uint32_t CDynamicsChunkData::DeleteLabel() const {
  return m_kind == kCrescendo ? cmd::kStepDeleteCrescendo : cmd::kStepDeleteDecrescendo;
}

void CDynamicsChunkData::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  CLongChunkData::ReadPayload(reader, context);
  // Older files have no voice byte, and reading one would shift all later fields; the voice then
  // stays as it was, -1 in a new span. The byte is signed, so 0xFF reads as -1.
  if (reader.GetVersion() >= kVoiceVersion) SetVoice(static_cast<int8_t>(reader.ReadU8()));
  m_kind = static_cast<int32_t>(reader.ReadU32());
  m_basePitch = static_cast<int32_t>(reader.ReadU32());
  // The fields are set directly, not through the setters, so loading does not mark the twin or the
  // track as changed.
  m_begin = reader.ReadU8();
  m_end = reader.ReadU8();
}

void CDynamicsChunkData::WritePayload(CZidWriter& writer) const {
  CLongChunkData::WritePayload(writer);
  writer.WriteU8(static_cast<uint8_t>(static_cast<int8_t>(m_voice)));
  writer.WriteU32(static_cast<uint32_t>(m_kind));
  writer.WriteU32(static_cast<uint32_t>(m_basePitch));
  // Each velocity keeps only its low byte, so values outside 0 to 255 do not survive saving.
  writer.WriteU8(static_cast<uint8_t>(m_begin));
  writer.WriteU8(static_cast<uint8_t>(m_end));
}

void CDynamicsChunkData::ResolveReference(CScoreObject* object) {
  // Replacing the tag's last byte with a bracket gives the tags of this span's own two markers, so
  // markers of the other family fall through to the base. The object must not be null.
  const uint32_t kindTag = GetTag() & 0xFFFFFF00u;
  if (object->GetTag() == (kindTag | '[') || object->GetTag() == (kindTag | ']')) {
    ResolveMarker(object);
    return;
  }
  CLongChunkData::ResolveReference(object);
}

// ---- worded crescendos ----

CCrescendoChunkData::CCrescendoChunkData(uint32_t id, int32_t kind) : CDynamicsChunkData(id, kTag, kind) {}

const char* CCrescendoChunkData::GetWord() const { return GetKind() == kCrescendo ? "crescendo" : "decrescendo"; }

void CCrescendoChunkData::CopyFrom(CEditTransaction& transaction, const CLongChunkData& other) {
  // The type is tested before the base copies anything, so a span of the other family leaves this
  // one wholly unchanged.
  const auto* span = dynamic_cast<const CCrescendoChunkData*>(&other);
  if (!span) return;
  CLongChunkData::CopyFrom(transaction, other);
  // The step names this span on its staff, so it applies.
  (void)ChangeVelocities(transaction, span->GetBeginVelocity(), span->GetEndVelocity());
}

bool CCrescendoChunkData::DeleteUndoable(CEditTransaction& transaction, int32_t flag) {
  (void)flag;
  CEditLevel level(transaction, DeleteLabel());
  PrepareUndo(transaction, [&] {
    ChangeVoice(transaction, -1);
    ChangeVisibility(transaction, false);
    ChangeBasePitch(transaction, GetBasePitch());
    ChangeName(transaction, std::string());
    // The velocities come back as they were, not as the kind's defaults.
    transaction.Perform(std::make_unique<COpDynamicsBeginEndVelocity>(this, GetBeginVelocity(), GetEndVelocity()));
  });
  // Removal comes last, once the settings have been recorded while the span is still in place.
  return DeleteWithMarkers(transaction);
}

void CCrescendoChunkData::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  CDynamicsChunkData::ReadPayload(reader, context);
  // Files before version 577 hold no name; the empty string makes the result the same even if the
  // span had a name before.
  m_name = reader.GetVersion() >= kNameVersion ? reader.ReadStdString(kEncodingUtf8) : std::string();
}

void CCrescendoChunkData::WritePayload(CZidWriter& writer) const {
  CDynamicsChunkData::WritePayload(writer);
  writer.WriteStdString(m_name, kEncodingUtf8);
}

std::unique_ptr<CLongChunk> CCrescendoChunkData::NewSegment(uint32_t id) {
  return std::make_unique<CCrescendoChunk>(id, this);
}

// ---- hairpins ----

CHairpinChunkData::CHairpinChunkData(uint32_t id, int32_t kind) : CDynamicsChunkData(id, kTag, kind) {
  // Replaces the shared default height, 0x8801000, with the hairpin's own, which is 768 units
  // greater.
  SetBasePitch(kHairpinBasePitch);
}

void CHairpinChunkData::DragHandle(const CPageLine* line, int32_t code, int32_t offset, int32_t x, int32_t y,
                                   CEditTransaction& transaction) {
  // The opening is handled before the height, so when both bits are set the distance is measured
  // from the old height.
  if (code & 8) {
    const int32_t distance = std::abs(y - GetBasePitch());
    // This is the larger of the distance and 128: a handle 50 units from the base pitch gives 128,
    // one 300 units away on either side gives 300.
    ChangeProperty0(transaction, distance > kLeastOpening - 1 ? distance : kLeastOpening);
  }
  if (code & 4) ChangeBasePitch(transaction, y);
  // The end marker wins when both low bits are set, so code 3 moves only the end. Without a line
  // no marker moves, though opening and height still can.
  CLongChunkEnd* marker = (code & 2) ? GetEndMarker() : (code & 1) ? GetStartMarker() : nullptr;
  if (marker && line) marker->MoveToPageX(*line, x - offset, transaction);
}

void CHairpinChunkData::CopyFrom(CEditTransaction& transaction, const CLongChunkData& other) {
  const auto* span = dynamic_cast<const CHairpinChunkData*>(&other);
  if (!span) return;
  CLongChunkData::CopyFrom(transaction, other);
  // The step names this span on its staff, so it applies.
  Change<COpDynamicsBeginEndVelocity>(transaction, this, span->GetBeginVelocity(), span->GetEndVelocity());
}

bool CHairpinChunkData::DeleteUndoable(CEditTransaction& transaction, int32_t flag) {
  (void)flag;
  CEditLevel level(transaction, DeleteLabel());
  ChangeVoice(transaction, -1);
  ChangeVisibility(transaction, false);
  PrepareUndo(transaction, [&] {
    // The step names this span on its staff, so it applies.
    transaction.Perform(
        std::make_unique<COpDynamicsBeginEndVelocity>(this, GetBeginVelocity(), GetEndVelocity()));
    ChangeBasePitch(transaction, GetBasePitch());
    ChangeProperty0(transaction, m_opening);
  });
  return DeleteWithMarkers(transaction);
}

void CHairpinChunkData::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  CDynamicsChunkData::ReadPayload(reader, context);
  m_opening = static_cast<int32_t>(reader.ReadU32());
}

void CHairpinChunkData::WritePayload(CZidWriter& writer) const {
  CDynamicsChunkData::WritePayload(writer);
  // The opening follows the shared fields, and ReadPayload expects it there in files of every
  // version.
  writer.WriteU32(static_cast<uint32_t>(m_opening));
}

std::unique_ptr<CLongChunk> CHairpinChunkData::NewSegment(uint32_t id) {
  return std::make_unique<CHarpinChunk>(id, this);
}

CCrescendoChunkData* CreateCrescendoSpan(CEditTransaction& transaction, CMeasure* startMeasure, int32_t startPosition,
                                         CMeasure* endMeasure, int32_t endPosition, int32_t kind) {
  // The cast gives null when no span of this type was made, so callers must test the result.
  return dynamic_cast<CCrescendoChunkData*>(CreateMarkedSpan(transaction, CCrescendoChunkData::kTag, kind,
                                                             startMeasure, startPosition, endMeasure, endPosition));
}

CHairpinChunkData* CreateHairpinSpan(CEditTransaction& transaction, CMeasure* startMeasure, int32_t startPosition,
                                     CMeasure* endMeasure, int32_t endPosition, int32_t kind) {
  return dynamic_cast<CHairpinChunkData*>(CreateMarkedSpan(transaction, CHairpinChunkData::kTag, kind, startMeasure,
                                                           startPosition, endMeasure, endPosition));
}

// ---- segments ----

CCrescendoChunk::CCrescendoChunk(uint32_t id, CCrescendoChunkData* span) : CLongChunk(id, MakeTag("cre~"), span) {}

// The unchecked cast relies on the constructor, which accepts only a worded span.
CCrescendoChunkData* CCrescendoChunk::GetData() const { return static_cast<CCrescendoChunkData*>(GetSpan()); }

uint32_t CCrescendoChunk::GetToolId() const {
  const CCrescendoChunkData* span = GetData();
  // Without a span, or with a kind other than 1, this falls back to the decrescendo tool; the
  // hairpin segment falls back to the crescendo tool instead.
  return span && span->GetKind() == CDynamicsChunkData::kCrescendo ? cmd::kToolCrescendoWords : cmd::kToolDecrescendoWords;
}

bool CCrescendoChunk::HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const {
  (void)item;
  // Both tools are passed whatever the span's kind, so the crescendo tool can also pick up a
  // decrescendo.
  return HitsSegment(hitFlags, toolId, mode, cmd::kToolCrescendoWords, cmd::kToolDecrescendoWords);
}

CHarpinChunk::CHarpinChunk(uint32_t id, CHairpinChunkData* span) : CLongChunk(id, MakeTag("dyn~"), span) {}

CHairpinChunkData* CHarpinChunk::GetData() const { return static_cast<CHairpinChunkData*>(GetSpan()); }

uint32_t CHarpinChunk::GetToolId() const {
  const CHairpinChunkData* span = GetData();
  return span && span->GetKind() == CDynamicsChunkData::kDecrescendo ? cmd::kToolDecrescendo
                                                                       : cmd::kToolCrescendo;
}

bool CHarpinChunk::HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const {
  (void)item;
  return HitsSegment(hitFlags, toolId, mode, cmd::kToolCrescendo, cmd::kToolDecrescendo);
}

CDynamicsChunkData* CDynamicsChunkData::CreateFromSelection(CStaff* staff, CEditTransaction& transaction,
                                                            CPasteAssociationsMap& map, int32_t shift) const {
  // The kind is passed separately so that the pasted line runs in the same direction; the result
  // is null if no dynamics span was made.
  return dynamic_cast<CDynamicsChunkData*>(PasteMarkedSpan(*this, staff, transaction, map, shift, m_kind));
}
