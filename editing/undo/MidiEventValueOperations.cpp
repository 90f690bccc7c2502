/*
 * Reads and writes the values that the MIDI value steps exchange. When a step is made from an
 * event, Read takes the old value; on application the base finds the event by its id and hands the
 * value to Write. Read and Write of a step must agree on what each half of a pair means, because
 * what Read returned is later written back to undo the step. Instruments are kept as ids and
 * looked up from the root at each write. A Write that cannot find what it needs returns false
 * before it changes the event.
 */
#include "editing/undo/MidiEventValueOperations.h"

#include "midi/Midi.h"
#include "midi/MidiChannelEvents.h"
#include "midi/MidiControlEvent.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiMetaEvents.h"
#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/MidiSysExEvents.h"
#include "midi/MidiTempo.h"
#include "midi/MidiTrack.h"

template <class TEvent>
TEvent* AsMidiEventOf(CMidiTrackEvent* event) {
  return dynamic_cast<TEvent*>(event);
}

// The header only declares the template, so each event class a step works on needs its line here;
// a class left out compiles but does not link.
template CMidiEvent* AsMidiEventOf<CMidiEvent>(CMidiTrackEvent*);
template CMidiNote* AsMidiEventOf<CMidiNote>(CMidiTrackEvent*);
template CMidiChannelPressure* AsMidiEventOf<CMidiChannelPressure>(CMidiTrackEvent*);
template CMidiKeyPressure* AsMidiEventOf<CMidiKeyPressure>(CMidiTrackEvent*);
template CMidiControlEvent* AsMidiEventOf<CMidiControlEvent>(CMidiTrackEvent*);
template CMidiPitchBend* AsMidiEventOf<CMidiPitchBend>(CMidiTrackEvent*);
template CMidiProgramChange* AsMidiEventOf<CMidiProgramChange>(CMidiTrackEvent*);
template CMidiMetaNumber* AsMidiEventOf<CMidiMetaNumber>(CMidiTrackEvent*);
template CMidiMetaSMPTE* AsMidiEventOf<CMidiMetaSMPTE>(CMidiTrackEvent*);
template CMidiMetaData* AsMidiEventOf<CMidiMetaData>(CMidiTrackEvent*);
template CMidiSysExEvent* AsMidiEventOf<CMidiSysExEvent>(CMidiTrackEvent*);
template CMidiInstrumentNameText* AsMidiEventOf<CMidiInstrumentNameText>(CMidiTrackEvent*);
template CMidiMetaKeySignature* AsMidiEventOf<CMidiMetaKeySignature>(CMidiTrackEvent*);
template CMidiTempo* AsMidiEventOf<CMidiTempo>(CMidiTrackEvent*);
template CMidiMetaText* AsMidiEventOf<CMidiMetaText>(CMidiTrackEvent*);
template CMidiTrackEvent* AsMidiEventOf<CMidiTrackEvent>(CMidiTrackEvent*);

namespace {

// Null stands both for the id 0 and for an id that is not in the set; callers that must tell them
// apart test the id as well.
CMidiInstrument* InstrumentById(const CMidi* root, uint32_t id) {
  const CMidiInstrumentSet* set = root ? root->GetInstrumentSet() : nullptr;
  return set && id != 0 ? set->FindById(id) : nullptr;
}

uint32_t ValueInstrumentIdOf(const CMidiInstrument* instrument) { return instrument ? instrument->GetId() : 0; }

}  // namespace

// Searches the track's measures in order and stops at the first event with the id, so the cost
// grows with the length of the track. A null track gives null.
CMidiTrackEvent* FindMidiEventOnTrack(CMidiTrack* track, uint32_t id) {
  for (CMidiMeasure* measure = track ? track->GetFirstMeasure() : nullptr; measure; measure = measure->GetNext()) {
    if (CMidiTrackEvent* event = measure->FindEventById(id)) return event;
  }
  return nullptr;
}

// The -1 tells Write to go by the id instead of a channel: an event whose instrument has the id 12
// reads as {-1, 12}, one without an instrument as {-1, 0}.
TMidiPair COpMidiEventChanChg::Read(const CMidiEvent& event) {
  return {-1, static_cast<int32_t>(ValueInstrumentIdOf(event.GetInstrument()))};
}

bool COpMidiEventChanChg::Write(CMidiEvent& event, const TMidiPair& value, CMidi* root) {
  // With a channel of 0 or more the second value is ignored: {9, 0} asks for an instrument on
  // channel 9.
  if (value.first >= 0) {
    CMidiInstrument* instrument = ChannelInstrument(root, value.first);
    if (!instrument) return false;
    event.SetInstrument(instrument);
    return true;
  }
  // The id went into the pair as a signed number; the cast back restores it, also above
  // 2147483647.
  const auto id = static_cast<uint32_t>(value.second);
  CMidiInstrument* instrument = InstrumentById(root, id);
  // An id of 0 is a valid value that takes the instrument away; only an id that is no longer in
  // the set is refused.
  if (id != 0 && !instrument) return false;
  event.SetInstrument(instrument);
  return true;
}

TMidiPair COpMidiNoteChg::Read(const CMidiNote& note) { return {note.GetPitch(), note.GetVelocity()}; }

bool COpMidiNoteChg::Write(CMidiNote& note, const TMidiPair& value, CMidi* /*root*/) {
  // A score's note takes its key from its head, piece by piece; a note of
  // its own sounds one key over its whole tied chain.
  if (note.GetScoreNote()) {
    note.SetPitch(value.first);
  } else {
    // Starts from the first piece, so the whole chain changes whichever of its pieces the id
    // names.
    for (CMidiNote* piece = note.GetFirstTied(); piece; piece = piece->GetNextTied()) piece->SetPitch(value.first);
  }
  note.SetVelocities(value.second, value.second, true);
  return true;
}

// The cast lets a const note call GetTiedLength; Read is meant to leave the note as it is.
int32_t COpMidiEventDurationChg::Read(const CMidiNote& note) { return const_cast<CMidiNote&>(note).GetTiedLength(0); }

bool COpMidiEventDurationChg::Write(CMidiNote& note, const int32_t& length, CMidi* /*root*/) {
  CMidiTrack* track = note.GetTrack();
  // The track does the work on the length, so a note that is on no track is refused.
  if (!track) return false;
  track->SetNoteLength(&note, length);
  return true;
}

TMidiPair COpMidiEventTimeDurationChg::Read(const CMidiNote& note) {
  return {note.GetAbsoluteTick(), const_cast<CMidiNote&>(note).GetTiedLength(0)};
}

bool COpMidiEventTimeDurationChg::Write(CMidiNote& note, const TMidiPair& value, CMidi* /*root*/) {
  CMidiTrack* track = note.GetTrack();
  if (!track) return false;
  // Start and length go in one call: {960, 480} asks for tick 960 and a length of 480. The note
  // may land in another bar, which is why this step looks for its event on the whole track.
  track->MoveNote(&note, value.first, value.second);
  return true;
}

int32_t COpMidiChannelPressureChg::Read(const CMidiChannelPressure& event) { return event.GetPressure(); }

bool COpMidiChannelPressureChg::Write(CMidiChannelPressure& event, const int32_t& pressure, CMidi* /*root*/) {
  event.SetPressure(pressure);
  return true;
}

TMidiPair COpMidiKeyPressureChg::Read(const CMidiKeyPressure& event) { return {event.GetPressure(), event.GetKey()}; }

bool COpMidiKeyPressureChg::Write(CMidiKeyPressure& event, const TMidiPair& value, CMidi* /*root*/) {
  event.SetPressure(value.first);
  event.SetKey(value.second);
  return true;
}

TMidiPair COpMidiControlChg::Read(const CMidiControlEvent& event) { return {event.GetController(), event.GetValue()}; }

bool COpMidiControlChg::Write(CMidiControlEvent& event, const TMidiPair& value, CMidi* /*root*/) {
  event.SetControllerValue(value.first, value.second);
  return true;
}

int32_t COpMidiPitchBendChg::Read(const CMidiPitchBend& event) { return event.GetBend(); }

bool COpMidiPitchBendChg::Write(CMidiPitchBend& event, const int32_t& bend, CMidi* /*root*/) {
  event.SetBend(bend);
  return true;
}

TMidiPair COpMidiPChChg::Read(const CMidiProgramChange& event) {
  // The flag is kept as 1 or 0, and Write takes any value but 0 as set.
  return {event.GetProgram(), event.FollowsInstrument() ? 1 : 0};
}

bool COpMidiPChChg::Write(CMidiProgramChange& event, const TMidiPair& value, CMidi* /*root*/) {
  event.SetFollowsInstrument(value.second != 0);
  // Only the low eight bits are kept, so 300 would become 44; callers pass a value that fits a
  // byte.
  event.SetProgram(static_cast<uint8_t>(value.first));
  return true;
}

int32_t COpMidiMetaNumberChg::Read(const CMidiMetaNumber& event) { return event.GetValue(); }

bool COpMidiMetaNumberChg::Write(CMidiMetaNumber& event, const int32_t& value, CMidi* /*root*/) {
  event.SetValue(value);
  return true;
}

TMidiPair COpMidiSMPTEChg::Read(const CMidiMetaSMPTE& event) {
  return {static_cast<int32_t>(event.GetPackedTime()), event.GetFractionalFrames()};
}

bool COpMidiSMPTEChg::Write(CMidiMetaSMPTE& event, const TMidiPair& value, CMidi* /*root*/) {
  // The packed time passed through a signed number in the pair, and the cast gives back the same
  // 32 bits.
  event.SetSmpte(static_cast<uint32_t>(value.first), static_cast<uint8_t>(value.second));
  return true;
}

// Returned by value, so the bytes a step remembers do not change with the event.
std::vector<uint8_t> COpMidiMetaDataChg::Read(const CMidiMetaData& event) { return event.GetData(); }

bool COpMidiMetaDataChg::Write(CMidiMetaData& event, const std::vector<uint8_t>& bytes, CMidi* /*root*/) {
  event.SetData(bytes);
  return true;
}

std::vector<uint8_t> COpMidiSysExChg::Read(const CMidiSysExEvent& event) { return event.GetData(); }

bool COpMidiSysExChg::Write(CMidiSysExEvent& event, const std::vector<uint8_t>& bytes, CMidi* /*root*/) {
  event.SetData(bytes);
  return true;
}

// An id instead of a pointer lets the step find an instrument that was removed and made again
// under the same id.
uint32_t COpMidiTextInstrChg::Read(const CMidiInstrumentNameText& event) { return ValueInstrumentIdOf(event.GetInstrument()); }

bool COpMidiTextInstrChg::Write(CMidiInstrumentNameText& event, const uint32_t& id, CMidi* root) {
  CMidiInstrument* instrument = InstrumentById(root, id);
  // As for the channel step, 0 clears the instrument and an unknown id is refused with the event
  // unchanged.
  if (id != 0 && !instrument) return false;
  event.SetInstrument(instrument);
  return true;
}
