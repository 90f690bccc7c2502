/*
 * Keeps a chunk's place in a column and voice, its length, and its links to a beam, tuplets and
 * midi twins. Parameter edits that take a transaction record a step while the chunk stands in a
 * column; outside one, no step could name it, so they set the value at once. The plain setters
 * change the chunk directly and pass the effects on to the column, a tremolo partner or a twin.
 * Beam and tuplet links are held on both sides, and the chunk updates its own side before it tells
 * the other, so that a call back finds the link already made.
 */
#include "notation/DurationChunk.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "editing/undo/Change.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/DurationChunkOperations.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "midi/MidiBuilder.h"
#include "midi/MidiChordGroups.h"
#include "midi/MidiMeasure.h"
#include "notation/BeamChunkData.h"
#include "notation/DurationCodes.h"
#include "notation/TupletChunkData.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/model/Measure.h"

namespace {

// The stored list whose single entry is the id of the chunk's column.
constexpr size_t kColumnIdList = 0;

// A negative setting gives the default, while 0 counts as a real length. The field is a signed
// byte, so settings up to 127 come through unchanged.
int8_t NewFermataLength() {
  const int value = GetAppSettingInt(CDurationChunk::kFermataLengthOption);
  return static_cast<int8_t>(value < 0 ? CDurationChunk::kDefaultFermataLength : value);
}

}  // namespace

CDurationChunk::CDurationChunk(uint32_t tag, uint32_t id, int32_t durationCode, int32_t dots)
    : CChunk(tag, id), m_durationCode(durationCode), m_dots(dots), m_fermataLength(NewFermataLength()) {}

CDurationChunk::~CDurationChunk() {
  // The beam and the tuplets are told that the chunk leaves them. The tuplets are walked in a copy
  // because RemoveTuplet erases from m_tuplets. Both twins belong to the chunk and end with it.
  SetBeam(nullptr);
  for (CTupletChunkData* tuplet : std::vector<CTupletChunkData*>(m_tuplets)) RemoveTuplet(tuplet);
  RemoveAllArticulationGroups();
  delete m_fermataTwin;
  delete m_velocityTwin;
}

// ---- column ----

CMeasure* CDurationChunk::GetMeasure() const { return m_column ? m_column->GetMeasure() : nullptr; }

int32_t CDurationChunk::GetColumnPosition() const { return m_column ? m_column->GetPosition() : 0; }

CDynaSymbolChunk* CDurationChunk::GetDynamicsMark() const { return m_column ? m_column->GetDynamic() : nullptr; }

void CDurationChunk::SetStoredOwnerId(uint32_t id) {
  // This resets the list to a single 0, so it has to run before the id is stored.
  PrepareReferences();
  StoredList(kColumnIdList).assign(1, id);
}

// Answers whether the chunk now stands in a column. The voice must be set beforehand, because
// PlaceVoice is asked for the slot m_voice names. The former column is left first, so a refusal
// leaves the chunk in no column at all; MoveToColumn relies on the answer to put it back.
bool CDurationChunk::SetColumn(CVerticalEventChunk* column) {
  if (column == m_column) return column != nullptr;
  if (m_column) m_column->RemoveVoice(this);
  m_column = column;
  if (!column) {
    m_voice = -1;
    return false;
  }
  // The column finds the link set and takes the chunk.
  if (column->PlaceVoice(this, m_voice)) {
    // A chord placed again, as undo does, sounds again.
    AddChordTwins(this);
    UpdateVelocityModifier();
    return true;
  }
  m_column = nullptr;
  return false;
}

void CDurationChunk::RemoveFromColumn(bool deleteIt) {
  // The twins are removed while m_column is still set, so the measure can still be reached through
  // the chunk. With deleteIt the chunk no longer exists on return, and the caller must not touch
  // it again.
  RemoveChordTwins(this);
  if (m_column) m_column->RemoveVoice(this);
  m_column = nullptr;
  m_voice = -1;
  // The column owned the chunk: once out of its slot, only the chunk can end itself.
  if (deleteIt) delete this;
}

// Refuses a null column, the column it already has, and one without a free voice. The voice is
// whichever FindFreeVoice answers, so it may change along with the column.
bool CDurationChunk::ChangeColumn(CEditTransaction& transaction, CVerticalEventChunk* column) {
  if (!column || column == m_column) return false;
  const int32_t voice = column->FindFreeVoice();
  if (voice < 0) return false;
  if (!m_column) return MoveToColumn(column, voice);
  return TryChange<COpDurationChunkChangeVe>(transaction, this, column, voice);
}

bool CDurationChunk::MoveToColumn(CVerticalEventChunk* column, int32_t voice) {
  CVerticalEventChunk* old = m_column;
  // RemoveFromColumn sets the voice to -1, so the old one is saved here and the new one is set
  // before SetColumn needs it. False means the move failed, even though the chunk may be back in
  // its old column.
  const int32_t oldVoice = m_voice;
  RemoveFromColumn(false);
  SetVoice(voice);
  if (SetColumn(column)) return true;
  SetVoice(oldVoice);
  // The slot it left is free again, so the old column takes it back.
  if (old) (void)SetColumn(old);
  return false;
}

void CDurationChunk::RelayoutColumn() const {
  if (m_column) m_column->Relayout();
}

// ---- time ----

// Runs for every chunk on every column update, so it allocates nothing: the
// tuplets scale the length in place.
int32_t CDurationChunk::GetDuration(bool raw) const {
  // The order matters: the dots apply to the plain value, each tuplet scales the result so far, so
  // nested tuplets compound, and tremolo and grace are settled last on the scaled length.
  int32_t value = DottedDuration(m_durationCode, m_dots);
  for (const CTupletChunkData* tuplet : m_tuplets) {
    value = ScaleByTuplet(value, {tuplet->GetActual(), tuplet->GetNormal()});
  }
  TDurationRequest request;
  request.tremolo = HasTremolo();
  request.grace = IsGrace();
  request.raw = raw;
  request.graceOffset = m_column ? m_column->GetGraceOffset() : 0;
  request.graceLeadIn = m_graceLeadIn;
  return FinishDuration(value, request);
}

int32_t CDurationChunk::GetStartTime() const { return m_column ? m_column->GetTime() : 0; }

// A column at time 480 with a grace offset of 48 gives 432; without a column the answer is 0.
int32_t CDurationChunk::GetStartTimeLessOffset() const {
  return m_column ? m_column->GetTime() - m_column->GetGraceOffset() : 0;
}

// ---- voices ----

void CDurationChunk::SetVoice(int32_t voice) {
  m_voice = voice;
  // An order of 0 means not yet set. The first voice fills it, voice 0 giving 1, and a later move
  // to voice 2 leaves it at 1. Voice -1 gives 0 and so leaves it unset.
  if (m_voiceOrder == 0) m_voiceOrder = static_cast<uint8_t>(voice + 1);
}

void CDurationChunk::ChangeVoice(CEditTransaction& transaction, int32_t voice) {
  // Both must match before there is nothing to do: when only the permanent voice differs, the step
  // below is skipped but the column still takes the new permanent voice.
  if (voice == m_voice && voice == m_permanentVoice) return;
  if (voice < 0 || voice >= CVerticalEventChunk::kVoiceCount) return;
  CVerticalEventChunk* column = m_column;
  if (column && voice != m_voice) {
    // The step names this chunk in its column, so it applies.
    Change<COpDurationChunkVoice>(transaction, this, voice);
  }
  if (column) column->SetPermanentVoice(transaction, voice);
  // A tuplet that begins at this chunk goes with it to its voice.
  for (CTupletChunkData* tuplet : std::vector<CTupletChunkData*>(m_tuplets)) {
    // Tuplets that merely contain the chunk stay where they are, and one already in the voice is
    // not asked again.
    if (tuplet->GetFirstAnchor() == this && tuplet->GetVoice() != voice) tuplet->ChangeVoice(transaction, voice);
  }
  // A beam keeps its chords in one voice. Only the chunk the change started
  // from passes it on, so that a chord that cannot move does not pass it
  // back and forth.
  static thread_local bool passing = false;
  // The flag is shared by all chunks of the thread. A chord changed on the way through the beam
  // still moves itself and its tuplets, but returns here.
  if (!m_beam || passing) return;
  passing = true;
  m_beam->ChangeChordsVoice(transaction, voice);
  passing = false;
}

void CDurationChunk::ChangePermanentVoice(CEditTransaction& transaction, int32_t voice) {
  // A chunk that already has this permanent voice passes nothing on to its beam, which keeps chunk
  // and beam from calling each other without end.
  if (voice == m_permanentVoice) return;
  if (m_column) {
    // The step names this chunk in its column, so it applies.
    Change<COpDurationChunkPermanentVoice>(transaction, this, voice);
  } else {
    SetPermanentVoice(voice);
  }
  if (m_beam) m_beam->ChangeChordsPermanentVoice(transaction, voice);
}

// A permanent voice of -1 stands for none.
void CDurationChunk::ClearPermanentVoice(CEditTransaction& transaction) { ChangePermanentVoice(transaction, -1); }

// ---- parameters ----

void CDurationChunk::SetDurationCode(int32_t code) {
  // Each chunk takes the code before its partner is looked at. For a pair that name each other,
  // the second pass finds the first chunk again and the loop ends.
  CDurationChunk* chunk = this;
  // A tremolo pair keeps one value.
  while (chunk) {
    chunk->m_durationCode = code;
    chunk->RelayoutColumn();
    CDurationChunk* partner = chunk->GetTremoloPartner();
    chunk = (partner && partner != this && partner->m_durationCode != code) ? partner : nullptr;
  }
}

void CDurationChunk::SetDots(int32_t dots) {
  // Stored before the partner is asked, so the partner finds equal dots here and does not call
  // back. Dots change the length, hence the update of the measure's column times at the end.
  m_dots = dots;
  RelayoutColumn();
  CDurationChunk* partner = GetTremoloPartner();
  if (partner && partner->m_dots != dots) partner->SetDots(dots);
  if (CMeasure* measure = GetMeasure()) measure->UpdateColumnTimes(false);
}

void CDurationChunk::SetFermata(int32_t value) {
  // Stored first, because EnsureFermataTwin makes no twin while the fermata is 0.
  m_fermata = static_cast<int8_t>(value);
  if (value == 0 && m_fermataTwin) {
    // The measures are marked through the twin, so this must come before it is deleted. The
    // exchange clears the member before the delete runs, leaving no pointer to a twin that is
    // going away.
    m_fermataTwin->MarkMeasuresChanged();
    delete std::exchange(m_fermataTwin, nullptr);
  } else if (value != 0 && !m_fermataTwin && EnsureFermataTwin()) {
    m_fermataTwin->MarkMeasuresChanged();
  }
}

// Brings the twin in line with the option: it is removed when the option is off or there are no
// settings, and made if missing when it is on. A chunk that does not sound keeps what it has.
void CDurationChunk::UpdateVelocityModifier() {
  if (!IsSounding()) return;
  const IPropertiesOwner* settings = GetAppSettings();
  if (!settings || !settings->GetSettingBool(kVelocityAsModulationOption)) {
    if (m_velocityTwin) {
      m_velocityTwin->MarkMeasuresChanged();
      delete std::exchange(m_velocityTwin, nullptr);
    }
    return;
  }
  if (!m_velocityTwin) m_velocityTwin = new CMidiVelocityAsMod(this);
  m_velocityTwin->UpdateMeasureLinks();
  m_velocityTwin->MarkMeasuresChanged();
}

CMidiFermata* CDurationChunk::EnsureFermataTwin() {
  // An existing twin is returned as it is. Null means there is no fermata, or no midi measure yet
  // to link to; in the second case a later call can still make the twin.
  if (m_fermataTwin || m_fermata == 0) return m_fermataTwin;
  const CMeasure* measure = GetMeasure();
  if (!measure || !measure->GetMidiMeasure()) return nullptr;
  m_fermataTwin = new CMidiFermata(this);
  // Registered with its measures at once, it is applied with their next
  // rebuild rather than only after a refresh of the whole twin.
  m_fermataTwin->UpdateMeasureLinks();
  return m_fermataTwin;
}

void CDurationChunk::SetFermataLength(int32_t percent) {
  // The length is kept even without a twin. With one, its measures are marked before the flush, so
  // that the flush finds the change pending.
  m_fermataLength = static_cast<int8_t>(percent);
  if (!m_fermataTwin) return;
  m_fermataTwin->MarkMeasuresChanged();
  const CMeasure* measure = GetMeasure();
  if (CMidiMeasure* twin = measure ? measure->GetMidiMeasure() : nullptr) twin->FlushPendingUpdates(true);
}

int32_t CDurationChunk::GetParam(int index) const {
  switch (index) {
    case kDurationParamDots: return m_dots;
    case kDurationParamVoiceOrder: return m_voiceOrder;
    case kDurationParamCode: return m_durationCode;
    case kDurationParamFermata: return m_fermata;
    case kDurationParamFermataLength: return m_fermataLength;
    // An unknown index reads as 0, the same as a stored 0.
    default: return 0;
  }
}

void CDurationChunk::SetParam(int index, int32_t value) {
  // The values go through their setters so that partner, twin and column times follow. The voice
  // order has no setter, so its column is laid out again here; an unknown index changes nothing.
  switch (index) {
    case kDurationParamDots: SetDots(value); break;
    case kDurationParamVoiceOrder:
      m_voiceOrder = static_cast<uint8_t>(value);
      RelayoutColumn();
      break;
    case kDurationParamCode: SetDurationCode(value); break;
    case kDurationParamFermata: SetFermata(value); break;
    case kDurationParamFermataLength: SetFermataLength(value); break;
    default: break;
  }
}

// Without a column the value is set directly and the answer is true; otherwise it tells whether
// the step was made.
bool CDurationChunk::ChangeParam(CEditTransaction& transaction, int index, int32_t value) {
  if (!m_column) {
    SetParam(index, value);
    return true;
  }
  return TryChange<COpStemParamChg>(transaction, this, index, value);
}

void CDurationChunk::ChangeDurationCode(CEditTransaction& transaction, int32_t code) {
  ChangeParam(transaction, kDurationParamCode, code);
}

void CDurationChunk::ChangeFermata(CEditTransaction& transaction, int32_t value) {
  // Narrowed before the step, so that the step holds the value the field can store: 200 would
  // become -56.
  ChangeParam(transaction, kDurationParamFermata, static_cast<int8_t>(value));
}

void CDurationChunk::ChangeVoiceOrder(CEditTransaction& transaction, int32_t value) {
  ChangeParam(transaction, kDurationParamVoiceOrder, static_cast<uint8_t>(value));
}

void CDurationChunk::ChangeDots(CEditTransaction& transaction, int32_t count, bool relative) {
  // The final number is settled before either path, so the step carries an absolute count even for
  // a relative change.
  const int32_t dots = ClampDots(m_dots, count, relative);
  if (!m_column) {
    SetDots(dots);
    return;
  }
  CEditLevel level(transaction, cmd::kStepChangeNumberOfDots);
  // The step names this chunk in its column, so it applies.
  Change<COpStemParamChg>(transaction, this, kDurationParamDots, dots);
}

void CDurationChunk::ChangeVisibility(CEditTransaction& transaction, bool hidden) {
  // A chunk outside a column has no step to name it: it changes at once.
  if (!m_column) {
    SetHidden(hidden);
    return;
  }
  CEditLevel level(transaction, cmd::kStepChangeChunkVisibility);
  // The step names this chunk in its column, so it applies.
  Change<COpHideDurationChunk>(transaction, this, hidden);
}

// ---- beam ----

void CDurationChunk::SetBeam(CBeamChunkData* beam) {
  if (beam == m_beam) return;
  CBeamChunkData* old = m_beam;
  // Set before either beam is told, so an AddStem that calls SetBeam with the same beam returns at
  // the first test. The old beam is left before the new one is joined.
  m_beam = beam;
  if (old) old->RemoveStem(this);
  if (beam) beam->AddStem(this);
}

// ---- tuplets ----

CTupletChunkData* CDurationChunk::GetTuplet(int index) const {
  if (index < 0 || index >= GetTupletCount()) return nullptr;
  return m_tuplets[static_cast<size_t>(index)];
}

void CDurationChunk::AddTuplet(CTupletChunkData* tuplet) {
  // A tuplet is listed once only: a second entry would scale the length twice. It is listed before
  // AddChunk runs, so a call back from there ends here.
  if (!tuplet || std::find(m_tuplets.begin(), m_tuplets.end(), tuplet) != m_tuplets.end()) return;
  m_tuplets.push_back(tuplet);
  tuplet->AddChunk(this);
}

void CDurationChunk::RemoveTuplet(CTupletChunkData* tuplet) {
  auto it = std::find(m_tuplets.begin(), m_tuplets.end(), tuplet);
  if (it == m_tuplets.end()) return;
  // Erased before the tuplet is told, so a RemoveTuplet called back from RemoveChunk finds nothing
  // and returns.
  m_tuplets.erase(it);
  tuplet->RemoveChunk(this);
}

// ---- removal and records ----

bool CDurationChunk::Delete(CEditTransaction& transaction, int32_t flag) {
  (void)flag;
  // Without a column the chunk is destroyed at once, with no step to bring it back, and must not
  // be used after the call.
  if (!m_column) {
    RemoveFromColumn(true);
    return true;
  }
  // Undo brings the chunk back first, then its place in the beam.
  PrepareUndo(transaction, [&] {
    if (m_beam) m_beam->DissociateStem(transaction, this);
  });
  // The step names this chunk in its column, so it applies.
  Change<COpStemDel>(transaction, this);
  return true;
}

void CDurationChunk::PrepareReferences() {
  CChunk::PrepareReferences();
  // The list has one entry from the start, and 0 stands for no column, as in the written record.
  StoredList(kColumnIdList).assign(1, 0);
}

void CDurationChunk::ReadDurationPayload(CZidReader& reader, TZidLoadContext& context) {
  CChunk::ReadPayload(reader, context);
  // From here on the fields follow the order and widths of WriteDurationPayload, and a change to
  // one needs the same change in the other. Only the column's id is taken; m_column is not set
  // here. Voices pass through a signed byte, so a stored 0xff comes back as -1.
  StoredList(kColumnIdList).assign(1, reader.ReadU32());
  m_voice = static_cast<int8_t>(reader.ReadU8());
  m_permanentVoice = static_cast<int8_t>(reader.ReadU8());
  m_durationCode = reader.ReadU16();
  m_dots = reader.ReadU8();
  m_voiceOrder = reader.ReadU8();
  m_fermata = static_cast<int8_t>(reader.ReadU8());
  m_fermataLength = static_cast<int8_t>(reader.ReadU8());
  SetHidden(reader.ReadU8() != 0);
  m_imageRect.Read(reader);
}

void CDurationChunk::WriteDurationPayload(CZidWriter& writer) const {
  writer.WriteU32(m_column ? m_column->GetId() : 0);
  writer.WriteU8(static_cast<uint8_t>(m_voice));
  writer.WriteU8(static_cast<uint8_t>(m_permanentVoice));
  // The code keeps its low 16 bits and the dots below their low 8, which is all the reading side
  // takes.
  writer.WriteU16(static_cast<uint16_t>(m_durationCode));
  writer.WriteU8(static_cast<uint8_t>(m_dots));
  writer.WriteU8(m_voiceOrder);
  writer.WriteU8(static_cast<uint8_t>(m_fermata));
  writer.WriteU8(static_cast<uint8_t>(m_fermataLength));
  writer.WriteU8(IsHidden() ? 1 : 0);
  m_imageRect.Write(writer);
}

void CDurationChunk::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  ReadDurationPayload(reader, context);
  // Read after the shared fields, just as WritePayload writes it last.
  m_unread.Read(reader);
}

void CDurationChunk::WritePayload(CZidWriter& writer, bool copyMarkedOnly) const {
  (void)copyMarkedOnly;
  WriteDurationPayload(writer);
  m_unread.Write(writer);
}
