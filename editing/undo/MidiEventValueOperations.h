#pragma once
// The steps that insert MIDI events and change their values. Each finds its
// event again by the track and the event's id, so that it still applies
// after the event has moved to another bar; its inverse sets the values the
// event had when the step was made.

#include <concepts>
#include <cstdint>
#include <memory>
#include <vector>

#include "editing/undo/MidiAtomOperation.h"
#include "editing/undo/ValueChangeOperation.h"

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

// The event as the class a value step works on, or null; defined with the
// event classes whole, so that this header needs only their names.
template <class TEvent>
TEvent* AsMidiEventOf(CMidiTrackEvent* event);

// The event of an id on a track, or null.
CMidiTrackEvent* FindMidiEventOnTrack(CMidiTrack* track, uint32_t id);

struct TMidiPair {
  int32_t first = 0;
  int32_t second = 0;
  friend bool operator==(const TMidiPair&, const TMidiPair&) = default;
};

// Where a value step finds its event again: by its id anywhere on its track
// (a step that may move it to another bar), or in the measure it was in.
enum class EMidiEventPlace { kOnTrack, kInMeasure };

// The value steps on one event: TSelf reads the values of an event
// (static TValue Read(const TEvent&)) and writes them
// (bool Write(TEvent&, const TValue&, CMidi* root), false when refused).
template <class TSelf, class TEvent, class TValue, EMidiEventPlace Place = EMidiEventPlace::kOnTrack>
class TMidiEventValueOperation : public TValueChangeOperation<TSelf, CMidiAtomOperation, TEvent, TValue> {
  using TChange = TValueChangeOperation<TSelf, CMidiAtomOperation, TEvent, TValue>;

 public:
  using TValues = TValue;

  TMidiEventValueOperation(TEvent* event, TValue value)
      : TChange(std::move(value), event ? TSelf::Read(*event) : TValue{}) {
    if (event) {
      this->SetMidi(event->GetMidi());
      if constexpr (Place == EMidiEventPlace::kOnTrack) {
        this->SetPathTrack(event->GetTrack(), this->m_ids);
      } else {
        this->SetPathMeasure(event->GetMeasure(), this->m_ids);
      }
      this->m_ids[kMidiPathEvent] = event->GetId();
    }
    this->SetDepth(kDepth);
  }
  // The two values of a pair, in the order the step's comment names them.
  template <class TFirst, class TSecond>
    requires std::same_as<TValue, TMidiPair>
  TMidiEventValueOperation(TEvent* event, TFirst first, TSecond second)
      : TMidiEventValueOperation(event, TMidiPair{static_cast<int32_t>(first), static_cast<int32_t>(second)}) {}
  TMidiEventValueOperation(CMidi* root, const TMidiPathIds& path, TValue value, TValue old)
      : TChange(std::move(value), std::move(old)) {
    this->SetMidi(root);
    this->m_ids = path;
    this->SetDepth(kDepth);
  }

  TEvent* FindTarget() {
    if (!this->ResolveOwnPath()) return nullptr;
    if constexpr (Place == EMidiEventPlace::kOnTrack) {
      return AsMidiEventOf<TEvent>(FindMidiEventOnTrack(this->GetPathTrack(), this->m_ids[kMidiPathEvent]));
    } else {
      return AsMidiEventOf<TEvent>(this->GetPathEvent());
    }
  }
  bool Store(TEvent& event, const TValue& value) {
    return static_cast<TSelf&>(*this).Write(event, value, this->GetMidi());
  }

 private:
  static constexpr int kDepth = Place == EMidiEventPlace::kOnTrack ? kMidiPathTrack : kMidiPathEvent;
};

// Each step takes its values after the event, in the order its comment
// names them.
// A channel (first, 0..15) gives the event the document's first instrument
// on it or a new one; the inverse names the former instrument by its id
// (second) with a channel of -1.
class COpMidiEventChanChg : public TMidiEventValueOperation<COpMidiEventChanChg, CMidiEvent, TMidiPair> {
 public:
  using TMidiEventValueOperation::TMidiEventValueOperation;
  static TMidiPair Read(const CMidiEvent& event);
  static bool Write(CMidiEvent& event, const TMidiPair& value, CMidi* root);
};

// Pitch and velocity of a note.
class COpMidiNoteChg : public TMidiEventValueOperation<COpMidiNoteChg, CMidiNote, TMidiPair> {
 public:
  using TMidiEventValueOperation::TMidiEventValueOperation;
  static TMidiPair Read(const CMidiNote& event);
  static bool Write(CMidiNote& event, const TMidiPair& value, CMidi* root);
};

// The length of a note's tied chain, through its track.
class COpMidiEventDurationChg : public TMidiEventValueOperation<COpMidiEventDurationChg, CMidiNote, int32_t> {
 public:
  using TMidiEventValueOperation::TMidiEventValueOperation;
  static int32_t Read(const CMidiNote& event);
  static bool Write(CMidiNote& event, const int32_t& value, CMidi* root);
};

// Absolute tick and length of a note, through its track.
class COpMidiEventTimeDurationChg : public TMidiEventValueOperation<COpMidiEventTimeDurationChg, CMidiNote, TMidiPair> {
 public:
  using TMidiEventValueOperation::TMidiEventValueOperation;
  static TMidiPair Read(const CMidiNote& event);
  static bool Write(CMidiNote& event, const TMidiPair& value, CMidi* root);
};

class COpMidiChannelPressureChg
    : public TMidiEventValueOperation<COpMidiChannelPressureChg, CMidiChannelPressure, int32_t> {
 public:
  using TMidiEventValueOperation::TMidiEventValueOperation;
  static int32_t Read(const CMidiChannelPressure& event);
  static bool Write(CMidiChannelPressure& event, const int32_t& value, CMidi* root);
};

// Pressure and key.
class COpMidiKeyPressureChg : public TMidiEventValueOperation<COpMidiKeyPressureChg, CMidiKeyPressure, TMidiPair> {
 public:
  using TMidiEventValueOperation::TMidiEventValueOperation;
  static TMidiPair Read(const CMidiKeyPressure& event);
  static bool Write(CMidiKeyPressure& event, const TMidiPair& value, CMidi* root);
};

// Controller and value.
class COpMidiControlChg : public TMidiEventValueOperation<COpMidiControlChg, CMidiControlEvent, TMidiPair> {
 public:
  using TMidiEventValueOperation::TMidiEventValueOperation;
  static TMidiPair Read(const CMidiControlEvent& event);
  static bool Write(CMidiControlEvent& event, const TMidiPair& value, CMidi* root);
};

class COpMidiPitchBendChg : public TMidiEventValueOperation<COpMidiPitchBendChg, CMidiPitchBend, int32_t> {
 public:
  using TMidiEventValueOperation::TMidiEventValueOperation;
  static int32_t Read(const CMidiPitchBend& event);
  static bool Write(CMidiPitchBend& event, const int32_t& value, CMidi* root);
};

// Program and the follows-instrument flag.
class COpMidiPChChg : public TMidiEventValueOperation<COpMidiPChChg, CMidiProgramChange, TMidiPair> {
 public:
  using TMidiEventValueOperation::TMidiEventValueOperation;
  static TMidiPair Read(const CMidiProgramChange& event);
  static bool Write(CMidiProgramChange& event, const TMidiPair& value, CMidi* root);
};

class COpMidiMetaNumberChg : public TMidiEventValueOperation<COpMidiMetaNumberChg, CMidiMetaNumber, int32_t> {
 public:
  using TMidiEventValueOperation::TMidiEventValueOperation;
  static int32_t Read(const CMidiMetaNumber& event);
  static bool Write(CMidiMetaNumber& event, const int32_t& value, CMidi* root);
};

// Hours, minutes, seconds and frames packed low byte first, and the
// fractional frames.
class COpMidiSMPTEChg : public TMidiEventValueOperation<COpMidiSMPTEChg, CMidiMetaSMPTE, TMidiPair> {
 public:
  using TMidiEventValueOperation::TMidiEventValueOperation;
  static TMidiPair Read(const CMidiMetaSMPTE& event);
  static bool Write(CMidiMetaSMPTE& event, const TMidiPair& value, CMidi* root);
};

class COpMidiMetaDataChg : public TMidiEventValueOperation<COpMidiMetaDataChg, CMidiMetaData, std::vector<uint8_t>> {
 public:
  using TMidiEventValueOperation::TMidiEventValueOperation;
  static std::vector<uint8_t> Read(const CMidiMetaData& event);
  static bool Write(CMidiMetaData& event, const std::vector<uint8_t>& value, CMidi* root);
};

// The data of a system event; a system message keeps its type byte.
class COpMidiSysExChg : public TMidiEventValueOperation<COpMidiSysExChg, CMidiSysExEvent, std::vector<uint8_t>> {
 public:
  using TMidiEventValueOperation::TMidiEventValueOperation;
  static std::vector<uint8_t> Read(const CMidiSysExEvent& event);
  static bool Write(CMidiSysExEvent& event, const std::vector<uint8_t>& value, CMidi* root);
};

// The instrument an instrument name names, by id (0 for none).
class COpMidiTextInstrChg : public TMidiEventValueOperation<COpMidiTextInstrChg, CMidiInstrumentNameText, uint32_t> {
 public:
  using TMidiEventValueOperation::TMidiEventValueOperation;
  static uint32_t Read(const CMidiInstrumentNameText& event);
  static bool Write(CMidiInstrumentNameText& event, const uint32_t& value, CMidi* root);
};
