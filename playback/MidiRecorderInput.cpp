// What the recorder does with each input message: the target by key, the
// instrument by channel and device, and the event it inserts.

#include <algorithm>
#include <vector>

#include "editing/undo/CommandIds.h"
#include "editing/undo/EditTransaction.h"
#include "midi/Midi.h"
#include "midi/MidiChannelEvents.h"
#include "midi/MidiControlEvent.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"
#include "playback/MidiPlayerEngine.h"
#include "playback/MidiRecorder.h"
#include "playback/PlaybackNotices.h"
#include "playback/TimerLibraryBinding.h"
#include "score/model/Staff.h"

namespace {

// A system message uses the whole status byte, so ReadInput compares all eight bits and not just
// the upper four.
constexpr uint32_t kMidiStop = 0xFC;
constexpr int kNoteOff = 0x80;
constexpr int kNoteOn = 0x90;
constexpr int kKeyPressure = 0xA0;
constexpr int kController = 0xB0;
constexpr int kProgramChange = 0xC0;
constexpr int kChannelPressure = 0xD0;
constexpr int kPitchBend = 0xE0;
constexpr int kSystemMessages = 0xF0;

// Gives each pair its own slot in the tables of 2048 entries: channel 1 with key 60 is slot 188.
// Both numbers must be in range, channel 0 to 15 and key 0 to 127.
size_t KeyIndex(int channel, int key) { return static_cast<size_t>(channel * 128 + key); }

int32_t BarStart(const CMidiMeasure* measure) { return measure->GetSystem() ? measure->GetSystem()->GetStartTick() : 0; }

}  // namespace

void CMidiRecorder::ReadInput() {
  if (!m_inputBuffer) return;
  if (!m_recording || !m_player || !m_player->IsRecording()) {
    // Outside a recording only the pending mark is reset; the waiting messages are not read.
    m_library.SetPending_WM_INPUTEVENT(m_inputBuffer, 0);
    return;
  }
  // The whole batch is taken first: a MIDI stop among it ends the recording
  // only once the messages that came with it are in.
  std::vector<TTimerEvent> batch;
  TTimerEvent record;
  while (m_library.GetEvent(m_inputBuffer, &record) != 0) batch.push_back(record);
  bool stop = false;
  const int32_t offset = m_player->GetRecordOffset();
  for (const TTimerEvent& input : batch) {
    // Noted before the time check, so a stop that arrives during the count-in still ends the
    // recording.
    if ((input.forward & 0xFF) == kMidiStop) stop = true;
    // Added in 64 bits so that the sum cannot overflow. With an offset of -3840, a message stamped
    // 1000 lands at -2840 and is skipped, while one stamped 5000 is recorded at 1160.
    const int64_t time = int64_t{static_cast<int32_t>(input.time)} + offset;
    if (time < 0 || time > INT32_MAX) continue;  // inside the count-in
    HandleMessage(static_cast<int32_t>(time), input.forward);
  }
  // The views are updated once for the batch, not once for each message.
  UpdateAllViewsOf(Model(), kRecordViewUpdate, nullptr);
  m_library.SetPending_WM_INPUTEVENT(m_inputBuffer, 0);
  if (stop) StopPlayback();
}

// A split key is the highest key its target takes: with split keys 59 and 128, key 59 goes to the
// first target and key 60 to the second. The last target takes whatever is left without its split
// key being read. The target list must not be empty.
size_t CMidiRecorder::TargetOf(int key) const {
  for (size_t k = 0; k + 1 < m_targets.size(); ++k) {
    if (m_splitKeys[k] >= key) return k;
  }
  return m_targets.size() - 1;
}

void CMidiRecorder::HandleMessage(int32_t time, uint32_t message) {
  CMidi* model = Model();
  if (!model || m_targets.empty() || !m_transaction) return;
  // The message is packed from the low byte up as status, data 1, data 2 and device: 0x01643C90 is
  // a note-on on channel 0, key 60, velocity 100, from device 1. Data 1 is capped at 127 to keep
  // KeyIndex inside its tables.
  const int data1 = std::min<int>((message >> 8) & 0xFF, 127);
  const int data2 = static_cast<int>((message >> 16) & 0xFF);
  const uint32_t device = message >> 24;
  const int channel = static_cast<int>(message & 0x0F);
  const int kind = static_cast<int>(message & 0xF0);
  // Step and drum-kit recordings take notes only; controllers, pressure, program changes and pitch
  // bends are dropped.
  if (m_mode != kRecordModeMidi && kind != kNoteOn && kind != kNoteOff) return;
  // Instruments are kept per listed input device: a device beyond the list
  // has no place there.
  if (m_mode != kRecordModeDrumKit && device >= CachedDeviceCount()) return;
  const size_t target = TargetOf(data1);
  CMidiTrack* track = m_targets[target];
  if (!track) return;
  // In step mode the time of playing does not matter: the note belongs at the player's position,
  // never before tick 0.
  if (m_mode == kRecordModeStep) time = std::max(m_player->GetModelTime(), 0);
  CMidiMeasure* measure = track->GetMeasureAtTick(*m_transaction, time, false);
  if (!measure) return;
  CMidiInstrument* instrument = FindInstrument(target, channel, device, time);
  if (!instrument) return;
  const int32_t tick = time - BarStart(measure);
  switch (kind) {
    case kController: RecordController(instrument, track, time, channel, data1, data2); break;
    case kNoteOn:
      if (data2 > 0) {
        // Nothing is inserted yet, because the length is known only at the release. A note-on with
        // velocity 0 is a release in MIDI and falls through to the note-off.
        m_openNotes[KeyIndex(channel, data1)].push_back({time, data2});
        m_positionMoved = true;
        break;
      }
      [[fallthrough]];
    case kNoteOff: RecordNoteOff(instrument, target, channel, data1, time); break;
    default:
      if (kind < kSystemMessages && kind >= kKeyPressure) {
        RecordChannelEvent(instrument, measure, tick, kind, data1, data2);
      }
      break;
  }
  (void)model->CheckInstrumentChannels();  // a model that plays keeps its channels
}

// The drum kit uses the model's percussion instrument. Other modes look up the slot for channel
// and device first and fill it on a miss; a failed lookup leaves null there, so the next message
// tries again.
CMidiInstrument* CMidiRecorder::FindInstrument(size_t target, int channel, uint32_t device, int32_t time) {
  CMidi* model = Model();
  if (m_mode == kRecordModeDrumKit) {
    CMidiInstrumentSet* set = model->GetInstrumentSet();
    return set ? set->GetPercussionInstrument() : nullptr;
  }
  CMidiInstrument*& cached = m_instrumentCache[static_cast<size_t>(channel)][device];
  if (cached) return cached;
  CMidiTrack* track = m_targets[target];
  const int32_t voice = m_voices[target];
  if (CStaff* staff = track->GetScoreStaff()) {
    // The stored number is held to the four voice slots here, and to the 16 channels further down
    // for a track without staff.
    cached = staff->GetVoiceInstrument(std::clamp(voice, 0, 3));
    return cached;
  }
  const int port = std::max(FirstOutputPort(), 0);
  const int targetChannel = std::clamp(voice, 0, 15);
  cached = track->FindProgramInstrument(time, targetChannel, port);
  if (!cached) {
    // The group is opened before the instrument is made, so that taking back the step takes back
    // the new instrument as well.
    if (m_mode == kRecordModeStep) OpenStepGroup();
    cached = InsertMidiInstrument(*m_transaction, model, 0, port, targetChannel, false, false);
  }
  return cached;
}

void CMidiRecorder::RecordController(CMidiInstrument* instrument, CMidiTrack* track, int32_t time, int channel,
                                     int number, int value) {
  // A fine controller (32 to 63) completes its coarse one when both came at
  // the same tick; alone it is an event of its own.
  const int pairing = number >= 32 && number < 64 ? number - 32 : number;
  CMidiControlEvent*& cached = m_controllerCache[KeyIndex(channel, pairing)];
  // Controllers from 64 up share their slot with no other number, so the test for a cached
  // controller below 32 keeps them out of this branch.
  if (number >= 32 && cached && cached->GetController() < 32 && cached->GetAbsoluteTick() == time) {
    // The coarse value fills the upper seven bits and the fine one the lower seven: coarse 100 is
    // stored as 12800, and a fine 5 turns it into 12805.
    cached->SetControllerValueUndoable(*m_transaction, cached->GetController(), (cached->GetValue() & ~0x7F) | value);
    // The pair is complete, so another fine value at the same tick becomes an event of its own.
    cached = nullptr;
    return;
  }
  CMidiMeasure* measure = track->GetMeasureAtTick(*m_transaction, time, false);
  if (!measure) return;
  // A fine value with no partner is stored unshifted; other controllers are stored in the coarse
  // position.
  const int32_t stored = number >= 32 && number < 64 ? value : value << 7;
  cached = CMidiControlEvent::InsertControllerUndoable(*m_transaction, measure, instrument, time - BarStart(measure),
                                                       number, stored);
}

void CMidiRecorder::RecordChannelEvent(CMidiInstrument* instrument, CMidiMeasure* measure, int32_t tick, int kind,
                                       int data1, int data2) {
  CEditTransaction& transaction = *m_transaction;
  switch (kind) {
    case kKeyPressure: (void)CMidiKeyPressure::InsertKeyPressureUndoable(transaction, measure, instrument, tick, data1, data2); break;
    case kProgramChange:
      instrument->ChangeProgramUndoable(transaction, data1);
      // On a staff's track the change is kept in the instrument alone; other tracks also get an
      // event at this tick.
      if (!measure->GetTrack()->GetScoreStaff()) {
        (void)CMidiProgramChange::InsertMidiProgramChange(transaction, measure, instrument, tick, data1);
      }
      break;
    case kChannelPressure:
      (void)CMidiChannelPressure::InsertChannelPressureUndoable(transaction, measure, instrument, tick, data1);
      break;
    case kPitchBend:
      (void)CMidiPitchBend::InsertPitchBendUndoable(transaction, measure, instrument, tick, data2 * 128 + data1);
      break;
    default: break;
  }
}

// Pairs the release with the newest open note-on of the same channel and key, and ignores a
// release that has none. The entry is removed even when the length is not positive and no note is
// inserted.
void CMidiRecorder::RecordNoteOff(CMidiInstrument* instrument, size_t target, int channel, int key, int32_t time) {
  std::vector<TOpenNote>& open = m_openNotes[KeyIndex(channel, key)];
  if (open.empty()) return;
  const TOpenNote note = open.back();
  int32_t duration = time - note.time;
  size_t stillOpen = 0;
  bool counted = false;
  // Press and release in step mode usually share the player's position, which gives a length of 0;
  // the step length is added to it, so a step of 480 ticks yields a note of 480.
  if (m_mode == kRecordModeStep && (m_positionMoved || time == note.time || duration <= 0) && m_stepNumerator >= 1 &&
      m_stepDenominator >= 1) {
    duration += StepLength();
    // The note being released is still in the list, so a count of 1 means that it is the last one
    // held.
    for (const auto& notes : m_openNotes) stillOpen += notes.size();
    counted = true;
  }
  CMidiTrack* track = m_targets[target];
  if (duration > 0) {
    if (m_mode == kRecordModeStep) OpenStepGroup();
    // The bar is looked up by the time of the note-on, since the release may fall in a later bar.
    CMidiMeasure* measure = track->GetMeasureAtTick(*m_transaction, note.time, false);
    CMidiNote* inserted = measure ? CMidiNote::InsertNoteUndoable(*m_transaction, measure, instrument,
                                                                  note.time - BarStart(measure), duration, key,
                                                                  note.velocity)
                                  : nullptr;
    // A voice slot means something only on a staff's track.
    if (track->GetScoreStaff()) {
      // The inserted note can be the head of a tied chain, and every part of it needs the same
      // voice.
      for (CMidiNote* tied = inserted; tied; tied = tied->GetNextTied()) tied->SetVoice(m_voices[target]);
    }
  }
  open.pop_back();
  if (m_mode != kRecordModeStep) return;
  // A chord is one step: the position moves, and the step closes, when its
  // last key is released.
  if (!counted || stillOpen <= 1) {
    // For a chord of three keys the counts are 3, 2 and 1, so only the third release gets here.
    // The group is closed before the player moves on to the end of the note.
    CloseStepGroup();
    if (duration > 0) m_player->SeekTo(note.time + duration);
  }
}

void CMidiRecorder::OpenStepGroup() {
  // Calling it again is harmless: the new instrument and each note of a chord may ask for the
  // group, and the first request opens it.
  if (m_stepOpen || !m_transaction) return;
  m_transaction->Begin(cmd::kStepRecordStep);
  m_stepOpen = true;
}

void CMidiRecorder::CloseStepGroup() {
  if (!m_stepOpen) return;
  // Reset even if the transaction is already gone or at depth 0, so that the next note can open a
  // new group.
  m_stepOpen = false;
  if (m_transaction && m_transaction->GetNestingDepth() > 0) m_transaction->End();
  ++m_stepsDone;
}
