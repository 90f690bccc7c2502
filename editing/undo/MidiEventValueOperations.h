#pragma once
// The steps that insert MIDI events and change their values. Each finds its
// event again by the track and the event's id, so that it still applies
// after the event has moved to another bar; its inverse sets the values the
// event had when the step was made.

#include <cstdint>
#include <memory>
#include <vector>

#include "editing/undo/MidiAtomOperation.h"

class CMidiChannelPressure;
class CMidiControlEvent;
class CMidiEvent;
class CMidiInstrument;
class CMidiInstrumentNameText;
class CMidiKeyPressure;
class CMidiMetaData;
class CMidiMetaNumber;
class CMidiMetaSMPTE;
class CMidiNote;
class CMidiPitchBend;
class CMidiProgramChange;
class CMidiSysExEvent;

// Creates an event by its status and type (or data) with the id at the tick
// of the measure; the inverse takes it out again and deletes it.
class COpMidiEventIns : public CMidiAtomOperation {
 public:
  COpMidiEventIns(CMidiMeasure* measure, uint32_t id, int32_t tick, int32_t status, int32_t data);
  // With remove set, the step takes the event out.
  COpMidiEventIns(CMidi* root, const TMidiPathIds& path, uint32_t id, int32_t tick, int32_t status, int32_t data,
                  bool remove);

  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  uint32_t m_id;
  int32_t m_tick;
  int32_t m_status;
  int32_t m_data;
  bool m_remove = false;
};

// The finding of the event and the swapping of values shared by the value
// steps: TSelf reads the values of an event and writes them.
template <class TSelf, class TEvent, class TValue>
class TMidiEventValueOperation : public CMidiAtomOperation {
 public:
  using TValues = TValue;

  TMidiEventValueOperation(TEvent* event, TValue value) : m_value(std::move(value)) {
    if (event) {
      m_old = TSelf::Read(*event);
      SetMidi(event->GetMidi());
      SetPathTrack(event->GetTrack(), m_ids);
      m_ids[kMidiPathEvent] = event->GetId();
    }
    SetDepth(kMidiPathTrack);
  }
  TMidiEventValueOperation(CMidi* root, const TMidiPathIds& path, TValue value, TValue old)
      : m_value(std::move(value)), m_old(std::move(old)) {
    SetMidi(root);
    m_ids = path;
    SetDepth(kMidiPathTrack);
  }

  bool Apply() override {
    auto* event = dynamic_cast<TEvent*>(FindPathEventOnTrack());
    return event && TSelf::Write(*event, m_value, GetMidi());
  }
  std::unique_ptr<COperation> CreateInverse() const override {
    return std::make_unique<TSelf>(GetMidi(), m_ids, m_old, m_value);
  }

 protected:
  // The event of the path's id in any measure of the path's track.
  CMidiTrackEvent* FindPathEventOnTrack();

 private:
  TValue m_value;
  TValue m_old{};
};

// The event of an id on a track, or null.
CMidiTrackEvent* FindMidiEventOnTrack(CMidiTrack* track, uint32_t id);

template <class TSelf, class TEvent, class TValue>
CMidiTrackEvent* TMidiEventValueOperation<TSelf, TEvent, TValue>::FindPathEventOnTrack() {
  if (!ResolveOwnPath()) return nullptr;
  return FindMidiEventOnTrack(GetPathTrack(), m_ids[kMidiPathEvent]);
}

struct TMidiPair {
  int32_t first = 0;
  int32_t second = 0;
};

// Each step names its values in the order of its arguments after the event.
#define VARENTOLIO_MIDI_VALUE_OPERATION(Name, Event, Value)                                        \
  class Name : public TMidiEventValueOperation<Name, Event, Value> {                                \
   public:                                                                                         \
    using TMidiEventValueOperation::TMidiEventValueOperation;                                     \
    template <class... TArgs>                                                                      \
      requires(sizeof...(TArgs) > 1)                                                              \
    Name(Event* event, TArgs... values) : TMidiEventValueOperation(event, Value{static_cast<int32_t>(values)...}) {} \
    static Value Read(const Event& event);                                                         \
    static bool Write(Event& event, const Value& value, CMidi* root);                              \
  }

// A channel (first, 0..15) gives the event the document's first instrument
// on it or a new one; the inverse names the former instrument by its id
// (second) with a channel of -1.
VARENTOLIO_MIDI_VALUE_OPERATION(COpMidiEventChanChg, CMidiEvent, TMidiPair);
// Pitch and velocity of a note.
VARENTOLIO_MIDI_VALUE_OPERATION(COpMidiNoteChg, CMidiNote, TMidiPair);
// The length of a note's tied chain, through its track.
VARENTOLIO_MIDI_VALUE_OPERATION(COpMidiEventDurationChg, CMidiNote, int32_t);
// Absolute tick and length of a note, through its track.
VARENTOLIO_MIDI_VALUE_OPERATION(COpMidiEventTimeDurationChg, CMidiNote, TMidiPair);
VARENTOLIO_MIDI_VALUE_OPERATION(COpMidiChannelPressureChg, CMidiChannelPressure, int32_t);
// Pressure and key.
VARENTOLIO_MIDI_VALUE_OPERATION(COpMidiKeyPressureChg, CMidiKeyPressure, TMidiPair);
// Controller and value.
VARENTOLIO_MIDI_VALUE_OPERATION(COpMidiControlChg, CMidiControlEvent, TMidiPair);
VARENTOLIO_MIDI_VALUE_OPERATION(COpMidiPitchBendChg, CMidiPitchBend, int32_t);
// Program and the follows-instrument flag.
VARENTOLIO_MIDI_VALUE_OPERATION(COpMidiPChChg, CMidiProgramChange, TMidiPair);
VARENTOLIO_MIDI_VALUE_OPERATION(COpMidiMetaNumberChg, CMidiMetaNumber, int32_t);
// Hours, minutes, seconds and frames packed low byte first, and the
// fractional frames.
VARENTOLIO_MIDI_VALUE_OPERATION(COpMidiSMPTEChg, CMidiMetaSMPTE, TMidiPair);
VARENTOLIO_MIDI_VALUE_OPERATION(COpMidiMetaDataChg, CMidiMetaData, std::vector<uint8_t>);
// The data of a system event; a system message keeps its type byte.
VARENTOLIO_MIDI_VALUE_OPERATION(COpMidiSysExChg, CMidiSysExEvent, std::vector<uint8_t>);
// The instrument an instrument name names, by id (0 for none).
VARENTOLIO_MIDI_VALUE_OPERATION(COpMidiTextInstrChg, CMidiInstrumentNameText, uint32_t);

#undef VARENTOLIO_MIDI_VALUE_OPERATION
