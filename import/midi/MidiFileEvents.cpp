// The event layer of the Standard MIDI File reader: decoding, instruments,
// note pairing, 14-bit controller pairs and the placement into bars.

#include <algorithm>
#include <iterator>
#include <memory>

#include "import/midi/MidiFileReader.h"
#include "midi/Midi.h"
#include "midi/MidiChannelEvents.h"
#include "midi/MidiControlEvent.h"
#include "midi/MidiEventFactory.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiMetaEvents.h"
#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/MidiSysExEvents.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"

namespace {

constexpr long kErrStatus = 311;
constexpr long kErrUnexpectedEnd = 312;
constexpr int kPercussionChannel = 9;
constexpr int32_t kFirstFineController = 32;
constexpr int32_t kLastFineController = 63;

int DataByteCount(uint8_t status) {
  const int kind = status & 0xF0;
  return kind == kMidiProgramChange || kind == kMidiChannelPressure ? 1 : 2;
}

}  // namespace

int32_t CMidiFileReader::BarCapFor(int64_t fileLength) {
  return static_cast<int32_t>(std::min<int64_t>(kMaxBars, kBarsWithoutData + std::max<int64_t>(fileLength, 0) * kBarsPerByte));
}

// The bars that reach the time are counted at the length the bars added
// for it will have: the last bar's metre without its repeats, as the reader
// adds them, or at most four quarters, as the track's end adds them. A part
// without bars yet (each track of a format 2 file has its own) gets bars of
// four quarters from the start. A far time is refused before any bar is made
// for it.
bool CMidiFileReader::BarsWithinCap(const CMidiPart* part, int32_t time, bool fourQuarterBars) const {
  const CMidiSystem* last = part->GetLastSystem();
  const int64_t fourQuarters = part->GetMidi() ? int64_t{part->GetMidi()->GetDivision()} * 4 : 0;
  int64_t length = last ? last->GetBarTicks() : fourQuarters;
  if (last && fourQuarterBars && fourQuarters > 0) length = std::min(length, fourQuarters);
  length = std::max<int64_t>(length, 1);
  const int64_t from = last ? last->GetStartTick() : 0;
  // From no bar, the bar that holds the time is one more to make.
  const int64_t needed = (int64_t{time} - from) / length + (last ? 0 : 1);
  return part->GetSystemCount() + needed <= m_barCap;
}

int32_t CMidiFileReader::EndWithinCap(int32_t time, CMidiTrack* track) {
  const CMidiPart* part = track->GetPart();
  if (!part || BarsWithinCap(part, time, true)) return time;
  m_clampedEnd = true;
  const CMidiSystem* last = part->GetLastSystem();
  return last ? last->GetEndTick() : 0;
}

bool CMidiFileReader::ReadEvent(TMidiTrackReadState& state) {
  if (state.position >= state.end) return false;
  m_buffer.SetOffset(state.position);
  uint8_t status = 0;
  if (!m_buffer.ReadByte(status)) return Fail(kErrUnexpectedEnd);
  if (status & 0x80) {
    if (status < 0xF0) state.runningStatus = status;
  } else {
    if (state.runningStatus == 0) return Fail(kErrStatus, state.position);
    m_buffer.SetOffset(m_buffer.GetOffset() - 1);
    status = state.runningStatus;
  }
  m_eventStatus = status < 0xF0 ? status & 0xF0 : status;
  m_eventMetaType = 0;
  bool ok = false;
  if (status < 0xF0) {
    ok = ReadChannelEvent(state.time, status, state);
    if (ok) state.channel = status & 0x0F;
  } else if (status == kMidiMeta) {
    uint8_t type = 0;
    if (m_buffer.GetOffset() >= state.end || !m_buffer.ReadByte(type)) return Fail(kErrUnexpectedEnd);
    m_eventMetaType = type;
    ok = ReadMetaEvent(state.time, type, state);
  } else if (status == kMidiSysEx || status == kMidiSysCommon) {
    ok = ReadSysExEvent(state.time, status, state);
  } else {
    return Fail(kErrStatus, state.position);
  }
  if (!ok) return false;
  if (m_buffer.GetOffset() > state.end) return Fail(kErrUnexpectedEnd);
  state.position = m_buffer.GetOffset();
  if (state.position < state.end && !state.endReached) return ReadDeltaTime(state);
  return true;
}

bool CMidiFileReader::ReadChannelEvent(int32_t time, uint8_t status, TMidiTrackReadState& state) {
  // Every data byte must lie inside the chunk.
  if (state.end - m_buffer.GetOffset() < DataByteCount(status)) return Fail(kErrUnexpectedEnd);
  const int kind = status & 0xF0;
  const int channel = status & 0x0F;
  std::unique_ptr<CMidiTrackEvent> made = kind == kMidiNoteOff
                                             ? std::make_unique<CMidiNote>(m_midi->NewObjectId(), kMidiNoteOff)
                                             : CreateEvent(m_midi->NewObjectId(), kind, 0);
  auto* event = dynamic_cast<CMidiEvent*>(made.get());
  const bool fresh = m_channels[channel].instrument == nullptr;
  CMidiInstrument* instrument = GetChannelInstrument(channel);
  if (!event || !instrument) return false;
  if (!instrument->HasOwnProgram()) instrument->SetProgram(0);
  event->SetInstrument(instrument);
  if (!event->ReadData(m_buffer)) return false;
  m_eventStatus = event->GetStatusField();

  // The status made the event's class: only a program change's or a
  // controller's event is asked for that class, as notes outnumber them.
  if (auto* change = kind == kMidiProgramChange ? dynamic_cast<CMidiProgramChange*>(event) : nullptr) {
    const auto program = static_cast<uint8_t>(change->GetProgram());
    // An instrument made for this very event serves it: no unused twin.
    if (!fresh && instrument->GetProgram() != program) {
      m_channels[channel].instrument = nullptr;
      instrument = GetChannelInstrument(channel);
      if (!instrument) return false;
      change->SetInstrument(instrument);
    }
    instrument->SetProgram(program);
    change->SetFollowsInstrument(true);
  }

  if (event->GetStatusField() == kMidiNoteOff) {
    auto& stack = m_channels[channel].notes[static_cast<CMidiNote*>(event)->GetPitch()];
    if (stack.empty()) return true;
    // Tracks that share a channel each close their own notes; a note-off
    // with no open note in its own track closes another track's.
    auto own = std::find_if(stack.rbegin(), stack.rend(), [&](CMidiNote* n) { return n->GetTrack() == state.track; });
    const auto at = own != stack.rend() ? std::prev(own.base()) : std::prev(stack.end());
    CMidiNote* open = *at;
    stack.erase(at);
    const int32_t off = static_cast<CMidiNote*>(event)->GetVelocity();
    open->SetOffVelocities(off, off, false);
    if (CloseNote(open, time - open->GetAbsoluteTick())) return true;
    // A note-off beyond the bars the file may reach closes nothing: the note
    // stays without length, as every note no note-off closes.
    if (!open->GetNextTied()) open->SetLengths(0, 0);
    return false;
  }

  auto* control = kind == kMidiControlChange ? dynamic_cast<CMidiControlEvent*>(event) : nullptr;
  const int32_t number = control ? control->GetController() : 0;
  auto& coarse = m_channels[channel].coarse;
  if (control && number >= kFirstFineController && number <= kLastFineController) {
    CMidiControlEvent* pending = coarse[number - kFirstFineController];
    if (pending && pending->GetAbsoluteTick() == time) {
      pending->SetFineValue(control->GetValue() & 0x7F);
      coarse[number - kFirstFineController] = nullptr;
      return true;
    }
  }

  if (!PlaceEvent(time, state.track, std::move(made))) return false;
  // Only a placed controller waits for its fine part: one that found no bar
  // is gone.
  if (control && number < kFirstFineController) coarse[number] = control;
  if (event->GetStatusField() == kMidiNoteOn) {
    auto* note = static_cast<CMidiNote*>(event);
    m_channels[channel].notes[note->GetPitch()].push_back(note);
  }
  return true;
}

bool CMidiFileReader::ReadLength(const TMidiTrackReadState& state, int32_t& length) {
  bool ok = true;
  length = m_buffer.ReadVarLen(&ok);
  if (!ok || length < 0 || m_buffer.GetOffset() > state.end || length > state.end - m_buffer.GetOffset()) {
    return Fail(kErrUnexpectedEnd);
  }
  return true;
}

bool CMidiFileReader::FinishLength(int32_t start, int32_t length, CMidiTrackEvent* event) {
  const int32_t consumed = m_buffer.GetOffset() - start;
  if (consumed >= length) return true;
  if (length - consumed <= m_buffer.GetRemaining()) {
    m_buffer.SetOffset(start + length);
    return true;
  }
  (void)event->DetachFromMeasure(event->GetMeasure(), true);  // the read fails either way
  return Fail(kErrUnexpectedEnd);
}

bool CMidiFileReader::ReadMetaEvent(int32_t time, uint8_t type, TMidiTrackReadState& state) {
  int32_t length = 0;
  if (!ReadLength(state, length)) return false;
  // Time code keeps its own time: a tempo there changes nothing.
  if (type == kMidiMetaTempo && m_timeCodeTempo > 0) {
    m_buffer.SetOffset(m_buffer.GetOffset() + length);
    return true;
  }
  if (type == kMidiMetaEndOfTrack) {
    m_buffer.SetOffset(m_buffer.GetOffset() + length);
    CloseOpenNotes(time, state.track);
    if (m_dropTrack) return false;
    // Silence after every event is no data: an end far beyond the bars the
    // file may reach makes none of them.
    state.track->SetEndTick(EndWithinCap(time, state.track));
    state.endReached = true;
    return true;
  }
  std::unique_ptr<CMidiTrackEvent> made = CreateEvent(m_midi->NewObjectId(), kMidiMeta, type);
  CMidiTrackEvent* event = made ? PlaceEvent(time, state.track, std::move(made)) : nullptr;
  if (!event) return false;
  if (type == kMidiMetaInstrumentName && state.channel < 16) {
    static_cast<CMidiInstrumentNameText*>(event)->SetInstrument(GetChannelInstrument(state.channel));
  }
  const int32_t start = m_buffer.GetOffset();
  if (length > 0) {
    auto* meta = static_cast<CMidiMetaEvent*>(event);
    if (!meta->ReadData(length, m_buffer)) {
      (void)event->DetachFromMeasure(event->GetMeasure(), true);  // the read fails either way
      return false;
    }
    if (type == kMidiMetaChannelPrefix) {
      state.channel = static_cast<uint8_t>(static_cast<CMidiMetaNumber*>(event)->GetValue());
    }
  }
  return FinishLength(start, length, event);
}

bool CMidiFileReader::ReadSysExEvent(int32_t time, uint8_t status, TMidiTrackReadState& state) {
  int32_t length = 0;
  if (!ReadLength(state, length)) return false;
  std::unique_ptr<CMidiTrackEvent> made = CreateEvent(m_midi->NewObjectId(), status, 0);
  auto* event = static_cast<CMidiSysExEvent*>(made ? PlaceEvent(time, state.track, std::move(made)) : nullptr);
  if (!event) return false;
  const int32_t start = m_buffer.GetOffset();
  if (!event->ReadData(length, m_buffer)) {
    (void)event->DetachFromMeasure(event->GetMeasure(), true);  // the read fails either way
    return false;
  }
  return FinishLength(start, length, event);
}

void CMidiFileReader::KeepOpenNotesWithoutLength() {
  for (auto& channel : m_channels) {
    for (auto& stack : channel.notes) {
      for (CMidiNote* note : stack) {
        if (!note->GetNextTied()) note->SetLengths(0, 0);
      }
    }
  }
}

void CMidiFileReader::CloseOpenNotes(int32_t time, CMidiTrack* track) {
  for (auto& channel : m_channels) {
    for (auto& stack : channel.notes) {
      for (auto it = stack.begin(); it != stack.end();) {
        CMidiNote* note = *it;
        if (note->GetTrack() != track) {
          ++it;
          continue;
        }
        note->SetOffVelocities(note->GetVelocity(), note->GetVelocity(), false);
        it = stack.erase(it);
        if (!CloseNote(note, time - note->GetAbsoluteTick())) return;
      }
    }
  }
}

CMidiInstrument* CMidiFileReader::GetChannelInstrument(int channel) {
  if (channel < 0 || channel >= 16) return nullptr;
  TMidiChannelReadState& state = m_channels[channel];
  if (state.instrument) return state.instrument;
  CMidiInstrument* instrument = m_midi->CreateInstrument();
  if (!instrument) return nullptr;
  instrument->SetPort(0);
  instrument->SetChannel(static_cast<uint8_t>(channel));
  instrument->SetTransposition(0);
  instrument->SetNativePlayerFlag(1);
  if (channel == kPercussionChannel) instrument->SetPercussion(1);
  state.instrument = instrument;
  return instrument;
}

CMidiMeasure* CMidiFileReader::GetMeasureAt(int32_t time, CMidiTrack* track) {
  TMidiTrackReadState& state = m_trackStates[track];
  CMidiPart* part = track->GetPart();
  CMidiSystem* bar = state.bar;
  // The walk only goes forward: an earlier time starts over at the first bar.
  if (!bar || time < bar->GetStartTick()) bar = part->GetFirstSystem();
  while (bar && int64_t{bar->GetStartTick()} + bar->GetLengthTicks() <= time) bar = bar->GetNext();
  if (!bar && !BarsWithinCap(part, time, false)) {
    m_dropTrack = true;
    return nullptr;
  }
  while (!bar) {
    if (part->GetSystemCount() >= m_barCap) {
      m_dropTrack = true;
      return nullptr;
    }
    CMidiSystem* last = part->GetLastSystem();
    CMidiSystem* added = part->AppendSystem(true);
    if (!added) return nullptr;
    if (last) {
      added->SetMetre(last->GetNumerator(), last->GetDenominator(), last->GetClickValue(),
                      last->GetThirtySecondsPerQuarter());
    }
    if (int64_t{added->GetStartTick()} + added->GetLengthTicks() > time) bar = added;
  }
  state.bar = bar;
  return bar->GetTrackMeasure(track);
}

CMidiTrackEvent* CMidiFileReader::PlaceEvent(int32_t time, CMidiTrack* track, std::unique_ptr<CMidiTrackEvent> event) {
  // A text on the last barline closes the last bar: it makes no bar of its
  // own after the music. Should the music go on, the next bar comes with it.
  const bool text = event->GetStatusField() == kMidiMeta && event->GetMetaType() >= kMidiMetaText &&
                    event->GetMetaType() <= kMidiMetaCuePoint;
  CMidiSystem* last = track->GetPart() ? track->GetPart()->GetLastSystem() : nullptr;
  if (text && last && time > 0 && int64_t{last->GetStartTick()} + last->GetLengthTicks() == time) {
    if (CMidiMeasure* closing = last->GetTrackMeasure(track)) {
      const int32_t tick = time - last->GetStartTick();
      event->SetPosition(tick, tick);
      return closing->InsertEvent(std::move(event));
    }
  }
  CMidiMeasure* measure = GetMeasureAt(time, track);
  if (!measure) return nullptr;
  CMidiSystem* bar = measure->GetSystem();
  // A metre takes effect at a bar line: late in its bar it moves to the next.
  if (event->GetStatusField() == kMidiMeta && event->GetMetaType() == kMidiMetaTimeSignature &&
      time - bar->GetStartTick() > bar->GetLengthTicks() / 2) {
    measure = GetMeasureAt(bar->GetStartTick() + bar->GetLengthTicks(), track);
    if (!measure) return nullptr;
    bar = measure->GetSystem();
  }
  const int32_t tick = time - bar->GetStartTick();
  event->SetPosition(tick, tick);
  // A note-on sounds to the bar's end until its note-off is read: its end
  // then stands in order among the bar's events rather than just after its
  // start, where every later event of the bar would sort the list again.
  if (event->GetStatusField() == kMidiNoteOn) {
    if (auto* note = dynamic_cast<CMidiNote*>(event.get())) {
      const int32_t rest = std::max(bar->GetLengthTicks() - tick, 0);
      note->SetLengths(rest, rest);
    }
  }
  return measure->InsertEvent(std::move(event));
}

bool CMidiFileReader::CloseNote(CMidiNote* note, int32_t length) {
  CMidiTrack* track = note->GetTrack();
  // A note that ends on a barline needs no bar after it.
  const int32_t last = note->GetAbsoluteTick() + std::max(length - 1, 0);
  if (!track || !GetMeasureAt(last, track)) return false;
  track->SetNoteLength(note, length);
  return true;
}
