/*
 * Holds the behaviour of channel pressure, key pressure, program change and pitch bend events:
 * packing into a short message, reading from a byte buffer, cloning and undoable editing. Values
 * are stored unpacked and reduced to 7-bit data bytes on output. An undoable setter first skips an
 * unchanged value, then hands the change to the score chunk twin if there is one, and otherwise
 * goes through RecordOrApply. Inserts likewise try a place in the score before they make a plain
 * MIDI event. Program change differs, because it can take its program from its instrument.
 */
#include "midi/MidiChannelEvents.h"

#include <algorithm>
#include <memory>

#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/MidiEventValueOperations.h"
#include "editing/undo/OperationSupport.h"
#include "import/buffer/MidiByteBuffer.h"
#include "midi/MidiEventInsert.h"
#include "midi/MidiEventRedirects.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"
#include "midi/MidiUndoSupport.h"
#include "notation/MidiEventChunks.h"

namespace {

// Places two data bytes above the status, which callers OR into the low byte. Each value is masked
// to 7 bits, so it cannot spill into its neighbour. DataBits(60, 100) gives 0x3c << 8 | 0x64 <<
// 16, which is 0x643c00.
uint32_t DataBits(int32_t first, int32_t second) {
  return static_cast<uint32_t>(first & 0x7f) << 8 | static_cast<uint32_t>(second & 0x7f) << 16;
}

// A new event of the class at the tick, with the instrument, in one step.
template <class TEvent>
TEvent* InsertWithInstrument(CEditTransaction& transaction, CMidiMeasure* measure, CMidiInstrument* instrument,
                             int32_t tick, int32_t status) {
  // Null when the event could not be inserted, so callers test the result before they set a value.
  // The instrument is set through the same transaction as the insertion.
  auto* event = InsertEventUndoable<TEvent>(transaction, measure, tick, status, 0);
  if (event) event->SetInstrumentUndoable(transaction, instrument);
  return event;
}

}  // namespace

// Channel pressure.

std::unique_ptr<CMidiTrackEvent> CMidiChannelPressure::Clone() const {
  // The copy keeps the id, both ticks and the same instrument pointer, and belongs to the caller.
  // Values are written directly, without an undo step, as the copy is in no measure yet.
  auto copy = std::make_unique<CMidiChannelPressure>(GetId());
  copy->SetPosition(GetTick(), GetPlayTick());
  copy->SetInstrument(GetInstrument());
  copy->m_pressure = m_pressure;
  return copy;
}

uint32_t CMidiChannelPressure::GetShortMessage(int index) const {
  // The message has one data byte, so the second one stays 0.
  return static_cast<uint32_t>(GetStatus(index)) | DataBits(m_pressure, 0);
}

bool CMidiChannelPressure::WriteMessages(CMidiByteBuffer& buffer, int /*selector*/) const {
  // The status comes from GetStatus(1) whatever selector is passed. The mask keeps the data byte
  // below 0x80, where MIDI status bytes begin.
  const uint8_t bytes[2] = {static_cast<uint8_t>(GetStatus(1)), static_cast<uint8_t>(m_pressure & 0x7f)};
  return buffer.Write(2, bytes);
}

bool CMidiChannelPressure::ReadData(CMidiByteBuffer& reader) {
  uint8_t byte = 0;
  if (!reader.ReadByte(byte)) return false;
  // The byte is stored as read and masked only on output. A failed read leaves the old pressure.
  m_pressure = byte;
  return true;
}

// Also serves key pressure events, which inherit it. In the chunk twin the pressure is value 2;
// value 1 is where CMidiKeyPressure puts its key.
void CMidiChannelPressure::SetPressureUndoable(CEditTransaction& transaction, int32_t pressure) {
  if (pressure == m_pressure) return;
  if (CMidiChunk* chunk = MidiChunkTwin(*this)) {
    // The chunk takes the change in place of this event, so m_pressure is not written here.
    chunk->ChangeValue2(transaction, pressure);
    return;
  }
  RecordOrApply<COpMidiChannelPressureChg>(
      transaction, this, [&] { m_pressure = pressure; }, pressure);
}

void CMidiChannelPressure::DeleteUndoable(CEditTransaction& transaction) {
  // The level is opened before the twin is tried, so the steps of either way of deleting fall
  // under one command.
  CEditLevel level(transaction, cmd::kStepDeleteMidiEvent);
  // True means that the deletion went through the score, so the event must not be deleted a second
  // time.
  if (DeleteScoreTwin(*this, transaction)) return;
  CMidiEvent::DeleteUndoable(transaction);
}

CMidiChannelPressure* CMidiChannelPressure::InsertChannelPressureUndoable(CEditTransaction& transaction,
                                                                          CMidiMeasure* measure,
                                                                          CMidiInstrument* instrument, int32_t tick,
                                                                          int32_t pressure) {
  // One level encloses the insertion, the instrument and the value, so they belong to one command.
  CEditLevel level(transaction, cmd::kStepInsertMidiEvent);
  // When ScoreInsertPlace finds a place, a chunk is inserted there and the event returned is the
  // one ChunkEvent gets from it. Otherwise a plain event goes into the measure.
  if (TScoreInsert at; ScoreInsertPlace(transaction, measure, instrument, tick, at)) {
    return ChunkEvent<CMidiChannelPressure>(
        InsertChanPressureChunk(transaction, at.measure, at.id, at.time, at.voice, pressure));
  }
  auto* event =
      InsertWithInstrument<CMidiChannelPressure>(transaction, measure, instrument, tick, kMidiChannelPressure);
  // The value is set after the insertion, as a separate change within the same level.
  if (event) event->SetPressureUndoable(transaction, pressure);
  return event;
}

CMidiTrackEvent* CMidiChannelPressure::CopyTo(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick) {
  // Goes through the insert, so a copy can become a score chunk as well, depending on the target.
  return InsertChannelPressureUndoable(transaction, measure, GetInstrument(), tick, m_pressure);
}

// Key pressure.

std::unique_ptr<CMidiTrackEvent> CMidiKeyPressure::Clone() const {
  auto copy = std::make_unique<CMidiKeyPressure>(GetId());
  copy->SetPosition(GetTick(), GetPlayTick());
  copy->SetInstrument(GetInstrument());
  // The pressure is private to the base class, so it goes through the setter. The key was limited
  // when it was stored and can be copied directly.
  copy->SetPressure(GetPressure());
  copy->m_key = m_key;
  return copy;
}

uint32_t CMidiKeyPressure::GetShortMessage(int index) const {
  // The instrument's transposition is applied only on output; m_key keeps the untransposed key.
  return static_cast<uint32_t>(GetStatus(index)) | DataBits(TransposedKey(m_key), GetPressure());
}

bool CMidiKeyPressure::WriteMessages(CMidiByteBuffer& buffer, int /*selector*/) const {
  const uint8_t bytes[3] = {static_cast<uint8_t>(GetStatus(1)), static_cast<uint8_t>(TransposedKey(m_key)),
                            static_cast<uint8_t>(GetPressure() & 0x7f)};
  return buffer.Write(3, bytes);
}

bool CMidiKeyPressure::ReadData(CMidiByteBuffer& reader) {
  uint8_t bytes[2];
  // Both bytes are read together before either is stored, so a failed read changes neither the key
  // nor the pressure.
  if (!reader.Read(2, bytes)) return false;
  SetKey(bytes[0]);
  SetPressure(bytes[1]);
  return true;
}

// Unlike the pressure, the key is limited when stored: 130 becomes 127 and -5 becomes 0.
void CMidiKeyPressure::SetKey(int32_t key) { m_key = std::clamp(key, 0, 127); }

void CMidiKeyPressure::SetKeyUndoable(CEditTransaction& transaction, int32_t key) {
  if (key == m_key) return;
  if (CMidiChunk* chunk = MidiChunkTwin(*this)) {
    chunk->ChangeValue1(transaction, key);
    return;
  }
  // The step carries the key together with the current pressure, as COpMidiKeyPressureChg takes
  // both.
  RecordOrApply<COpMidiKeyPressureChg>(
      transaction, this, [&] { SetKey(key); }, GetPressure(), key);
}

CMidiKeyPressure* CMidiKeyPressure::InsertKeyPressureUndoable(CEditTransaction& transaction, CMidiMeasure* measure,
                                                              CMidiInstrument* instrument, int32_t tick, int32_t key,
                                                              int32_t pressure) {
  CEditLevel level(transaction, cmd::kStepInsertMidiEvent);
  if (TScoreInsert at; ScoreInsertPlace(transaction, measure, instrument, tick, at)) {
    // The chunk takes the pressure before the key, the reverse of this method's own parameter
    // order.
    return ChunkEvent<CMidiKeyPressure>(
        InsertKeyPressureChunk(transaction, at.measure, at.id, at.time, at.voice, pressure, key));
  }
  auto* event = InsertWithInstrument<CMidiKeyPressure>(transaction, measure, instrument, tick, kMidiKeyPressure);
  if (!event) return nullptr;
  // The pressure goes first because the key step is built with GetPressure() and so comes after
  // the new pressure has been handed on.
  event->SetPressureUndoable(transaction, pressure);
  event->SetKeyUndoable(transaction, key);
  return event;
}

CMidiTrackEvent* CMidiKeyPressure::CopyTo(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick) {
  return InsertKeyPressureUndoable(transaction, measure, GetInstrument(), tick, m_key, GetPressure());
}

// Program change.

int CMidiProgramChange::GetProgram() const {
  // While the event follows its instrument, m_program is not consulted; a following event without
  // an instrument reports 0.
  if (!FollowsInstrument()) return m_program;
  return GetInstrument() ? GetInstrument()->GetProgram() : 0;
}

void CMidiProgramChange::SetProgram(uint8_t program) {
  m_program = program;
  // Pushes the program on to the instrument as well, since a following event reads it from there.
  // No undo step is made here; SetProgramUndoable does that.
  if (FollowsInstrument() && GetInstrument()) GetInstrument()->SetCurrentProgram(program);
}

std::unique_ptr<CMidiTrackEvent> CMidiProgramChange::Clone() const {
  auto copy = std::make_unique<CMidiProgramChange>(GetId());
  copy->SetPosition(GetTick(), GetPlayTick());
  copy->SetInstrument(GetInstrument());
  // Stores the program in force, not the raw m_program. The follow flag is not copied, so the
  // clone keeps this program even if the instrument's program changes later.
  copy->m_program = static_cast<uint8_t>(GetProgram());
  return copy;
}

uint32_t CMidiProgramChange::GetShortMessage(int index) const {
  // Through GetProgram(), so a following event sends its instrument's program.
  return static_cast<uint32_t>(GetStatus(index)) | DataBits(GetProgram(), 0);
}

bool CMidiProgramChange::WriteMessages(CMidiByteBuffer& buffer, int /*selector*/) const {
  const uint8_t bytes[2] = {static_cast<uint8_t>(GetStatus(1)), static_cast<uint8_t>(GetProgram() & 0x7f)};
  return buffer.Write(2, bytes);
}

bool CMidiProgramChange::ReadData(CMidiByteBuffer& reader) {
  uint8_t byte = 0;
  if (!reader.ReadByte(byte)) return false;
  // Only the event's own program is set; an event that follows its instrument goes on reporting
  // the instrument's.
  m_program = byte;
  return true;
}

int CMidiProgramChange::GetChannel() const {
  const CMidiInstrument* instrument = GetInstrument();
  if (!instrument) return -1;
  int slot = -1;
  // A link to the score takes precedence, so the instrument's own channel counts only when there
  // is none.
  if (instrument->GetScoreLink(&slot)) return slot;
  return instrument->GetChannel();
}

void CMidiProgramChange::ResolveInstrument(CEditTransaction& transaction) {
  // The whole part is reassigned, not just this event. Without a track or a part nothing happens.
  const CMidiTrack* track = GetTrack();
  if (CMidiPart* part = track ? track->GetPart() : nullptr) part->AssignInstrumentsFromProgramChanges(transaction);
}

void CMidiProgramChange::SetProgramUndoable(CEditTransaction& transaction, int32_t program) {
  // Compares with the program in force, which for a following event is the instrument's.
  if (program == GetProgram()) return;
  // The program belongs to the instrument here, so the instrument makes the change. Without an
  // instrument nothing is changed.
  if (FollowsInstrument()) {
    if (CMidiInstrument* instrument = GetInstrument()) instrument->ChangeProgramUndoable(transaction, program);
    return;
  }
  // The cast gives null both without a twin and for a twin of another class; either way the change
  // goes to the event itself.
  if (auto* chunk = dynamic_cast<CProgramChangeChunk*>(MidiChunkTwin(*this))) {
    chunk->ChangeProgram(transaction, program);
    return;
  }
  // The last argument is the follow flag that goes with the program; it is false because following
  // events have already returned above.
  RecordOrApply<COpMidiPChChg>(
      transaction, this, [&] { m_program = static_cast<uint8_t>(program); }, program, false);
}

void CMidiProgramChange::DeleteUndoable(CEditTransaction& transaction) {
  const CMidiTrack* track = GetTrack();
  // Returns before the level is opened, so a refused deletion starts no command.
  if (FollowsInstrument() && track && track->GetScoreStaff()) return;
  CEditLevel level(transaction, cmd::kStepDeleteMidiEvent);
  if (DeleteScoreTwin(*this, transaction)) return;
  // Runs before the base class deletes the event, while it still has its measure. The step holds
  // the program in force and the follow flag.
  PrepareUndo(transaction, [&] {
    // The step names this event in its measure, so it applies.
    if (GetMeasure()) transaction.Perform(std::make_unique<COpMidiPChChg>(this, GetProgram(), FollowsInstrument()));
  });
  CMidiEvent::DeleteUndoable(transaction);
}

CMidiProgramChange* CMidiProgramChange::InsertMidiProgramChange(CEditTransaction& transaction,
                                                                CMidiMeasure* measure, CMidiInstrument* instrument,
                                                                int32_t tick, int32_t program) {
  CEditLevel level(transaction, cmd::kStepInsertMidiEvent);
  if (TScoreInsert at; ScoreInsertPlace(transaction, measure, instrument, tick, at)) {
    return ChunkEvent<CMidiProgramChange>(
        InsertProgramChangeChunk(transaction, at.measure, at.id, at.time, at.voice, program));
  }
  auto* event = InsertWithInstrument<CMidiProgramChange>(transaction, measure, instrument, tick, kMidiProgramChange);
  // The program is set only after InsertWithInstrument has given the event its instrument, which
  // SetProgramUndoable may need.
  if (event) event->SetProgramUndoable(transaction, program);
  return event;
}

// Unlike the other events' copies, this one does not look for a place in the score; it puts a
// plain event into the measure.
CMidiTrackEvent* CMidiProgramChange::CopyTo(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick) {
  CEditLevel level(transaction, cmd::kStepInsertMidiEvent);
  auto* event =
      InsertWithInstrument<CMidiProgramChange>(transaction, measure, GetInstrument(), tick, kMidiProgramChange);
  if (!event) return nullptr;
  // A copy follows its instrument, as the track's own program changes do.
  const int32_t program = GetInstrument() ? GetInstrument()->GetProgram() : GetProgram();
  // The program and the follow flag change in one step. If the source holds program 12 itself but
  // its instrument is at 40, the copy gets 40 and follows.
  RecordOrApply<COpMidiPChChg>(
      transaction, event,
      [&] {
        // Written directly, not through SetProgram, so copying does not touch the instrument's
        // program.
        event->m_program = static_cast<uint8_t>(program);
        event->SetFollowsInstrument(true);
      },
      program, true);
  return event;
}

// Pitch bend.

std::unique_ptr<CMidiTrackEvent> CMidiPitchBend::Clone() const {
  auto copy = std::make_unique<CMidiPitchBend>(GetId());
  copy->SetPosition(GetTick(), GetPlayTick());
  copy->SetInstrument(GetInstrument());
  copy->m_bend = m_bend;
  return copy;
}

uint32_t CMidiPitchBend::GetShortMessage(int index) const {
  // Shifts the signed bend to 0..16383 and sends the low 7 bits first. Bend 100 gives 8292, which
  // is 64 * 128 + 100, so the data bytes are 100 and 64; bend 0 gives 0 and 64.
  const int32_t u = m_bend + 8192;
  return static_cast<uint32_t>(GetStatus(index)) | DataBits(u, u >> 7);
}

bool CMidiPitchBend::ReadData(CMidiByteBuffer& reader) {
  uint8_t bytes[2];
  if (!reader.Read(2, bytes)) return false;
  // The reverse of GetShortMessage, with the low byte first: 100 and 64 give 8192 + 100 - 8192 =
  // 100. Two masked bytes span exactly -8192 to 8191, so no clamp is needed.
  m_bend = (bytes[1] & 0x7f) * 128 + (bytes[0] & 0x7f) - 8192;
  return true;
}

void CMidiPitchBend::SetBend(int32_t bend) { m_bend = std::clamp(bend, -8192, 8191); }

void CMidiPitchBend::SetBendUndoable(CEditTransaction& transaction, int32_t bend) {
  if (bend == m_bend) return;
  if (CMidiChunk* chunk = MidiChunkTwin(*this)) {
    // The bend is the chunk's value 1, whereas a pressure is value 2.
    chunk->ChangeValue1(transaction, bend);
    return;
  }
  // The new bend is applied through SetBend, so it is limited to the 14-bit range there.
  RecordOrApply<COpMidiPitchBendChg>(
      transaction, this, [&] { SetBend(bend); }, bend);
}

void CMidiPitchBend::DeleteUndoable(CEditTransaction& transaction) {
  CEditLevel level(transaction, cmd::kStepDeleteMidiEvent);
  // As for channel pressure, a deletion done through the score ends here.
  if (DeleteScoreTwin(*this, transaction)) return;
  CMidiEvent::DeleteUndoable(transaction);
}

CMidiPitchBend* CMidiPitchBend::InsertPitchBendUndoable(CEditTransaction& transaction, CMidiMeasure* measure,
                                                        CMidiInstrument* instrument, int32_t tick, int32_t bend) {
  CEditLevel level(transaction, cmd::kStepInsertMidiEvent);
  // In the score the bend is handed to the new chunk at once; a plain event gets it in a second
  // change.
  if (TScoreInsert at; ScoreInsertPlace(transaction, measure, instrument, tick, at)) {
    return ChunkEvent<CMidiPitchBend>(InsertPitchBendChunk(transaction, at.measure, at.id, at.time, at.voice, bend));
  }
  auto* event = InsertWithInstrument<CMidiPitchBend>(transaction, measure, instrument, tick, kMidiPitchBend);
  if (event) event->SetBendUndoable(transaction, bend);
  return event;
}

CMidiTrackEvent* CMidiPitchBend::CopyTo(CEditTransaction& transaction, CMidiMeasure* measure, int32_t tick) {
  // The stored bend is passed on unchanged, with the source's instrument.
  return InsertPitchBendUndoable(transaction, measure, GetInstrument(), tick, m_bend);
}
