// The player with the playback window: starting, ticks, ends and stops.

#include <algorithm>

#include "midi/Midi.h"
#include "midi/MidiInstrumentSet.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "playback/MidiEventFeeder.h"
#include "playback/MidiPlaybackWindow.h"
#include "playback/MidiPlayerEngine.h"
#include "playback/MidiRecorder.h"
#include "playback/PlayHints.h"
#include "playback/PlaybackChannelAllocator.h"
#include "playback/PlaybackEngine.h"
#include "playback/PlaybackNotices.h"
#include "playback/TimerCommands.h"
#include "playback/TimerLibraryBinding.h"

namespace {
constexpr uint32_t kResetPlayingState = 0x98u << 24;
constexpr uint32_t kDivisionCommand = 0x88;
constexpr uint32_t kSoundSetCommand = 0x82;
constexpr uint32_t kAllTargets = 0xFFF;
constexpr int kStepRecording = 2;
}  // namespace

// The reset goes out first, so that the division, tempo and sound set sent after it stand. The
// division is shifted left by 10 bits: 480 is sent as 491520. A tempo set by hand is kept. The
// model is unregistered before it is registered, so a repeated start does not register it twice;
// the result is that of the registration.
bool CMidiPlayerEngine::SendStartState() {
  if (!m_model) return false;
  CMidiPlaybackWindow* window = Window(true);
  m_engine->SendLibraryMessage(kResetPlayingState, 0);
  if (window) window->SendToOutput(MakeCommand24(kDivisionCommand, static_cast<uint32_t>(m_model->GetDivision()) << 10));
  if (!m_tempoByHand) ResetTempo();
  SendTempo();
  m_engine->SendLibraryMessage(MakeCommand12x12(kSoundSetCommand, kAllTargets, static_cast<uint32_t>(m_model->GetSoundSet())), 0);
  CPlaybackChannelAllocator* allocator = m_engine->GetPlaybackAllocator();
  if (!allocator) return false;
  allocator->UnregisterMidi(m_model);
  return allocator->RegisterMidi(m_model);
}

// Unlike a start, this drops a tempo set by hand and leaves the channel registration alone, but
// sends every instrument's setup and the device volumes again.
void CMidiPlayerEngine::ResetSound() {
  if (!m_model) return;
  ResetTempo();
  CMidiInstrumentSet* set = m_model->GetInstrumentSet();
  m_engine->SendLibraryMessage(kResetPlayingState, 0);
  if (CMidiPlaybackWindow* window = Window(true)) {
    window->SendToOutput(MakeCommand24(kDivisionCommand, static_cast<uint32_t>(m_model->GetDivision()) << 10));
  }
  SendTempo();
  m_engine->SendLibraryMessage(MakeCommand12x12(kSoundSetCommand, kAllTargets, static_cast<uint32_t>(m_model->GetSoundSet())), 0);
  if (set) set->SendSetupAll();
  if (CPlaybackChannelAllocator* allocator = m_engine->GetPlaybackAllocator()) allocator->SendDeviceVolumes();
}

void CMidiPlayerEngine::PrepareToPlay() {
  if (!m_model) return;
  // An instrument without a free channel plays on the one it has.
  (void)SendStartState();
  // From here on a stop counts as a pause until the next Rewind.
  m_rewound = 0;
  m_loop = m_model->IsLoop() ? 1 : 0;
  if (!m_recording) m_recordOffset = 0;
  // Same play time, but part times and ends are worked out anew, as follow mode or recording may
  // have been switched since they were last set. The feeder starts only after that.
  SetPlayTime(m_playTime, true);
  m_feeder->Start();
  UpdateAllViewsOf(m_model, kPlayUpdateStarting, nullptr);
  NotifyConsolesOfState(m_model);
}

// Brings the position, range, feeder and bar back to the start; the old position is lost. An end
// of -1 means no range end. The range end is mapped through part 0.
void CMidiPlayerEngine::Rewind() {
  if (!m_model) return;
  const int32_t rangeStart = m_model->GetPlayRangeStartTick();
  m_startTick = rangeStart < 1 ? -1 : rangeStart;
  if (m_model->IsWholePiece()) {
    m_endTick = -1;
    m_endPlayTime = -1;
  } else {
    m_endTick = m_model->GetPlayRangeEndTick();
    m_endPlayTime = ModelToPlayTime(0, m_endTick);
  }
  // Leading bars without content are not played.
  const int32_t firstContent = GetFirstContentTick();
  // A range start of 0 was stored as -1, so with the first content at 3840 play starts at 3840.
  // With no content at all the value is -1 and changes nothing.
  if (m_startTick < firstContent) m_startTick = firstContent;
  SetPlayTime(ModelToPlayTime(0, m_startTick), true);
  m_feeder->Reset();
  if (m_recorder) m_recorder->ResetInputBuffer();
  m_currentBar = nullptr;
  for (int p = 0; p < m_model->GetPartCount() && !m_currentBar; ++p) m_currentBar = m_model->GetPart(p)->GetFirstSystem();
  m_barPass = 0;
  m_rewound = 1;
  NotifyConsolesOfState(m_model);
  UpdateAllViewsOf(m_model, kPlayUpdateState, nullptr);
}

// Without a record start the recorder's count-in gives the offset. It is added to the library's
// time on each tick, which is why the play time itself begins at 0.
bool CMidiPlayerEngine::StartRecording(int mode) {
  if (!m_recorder || !m_model) return false;
  Rewind();
  m_recordOffset = ModelToPlayTime(0, m_model->GetRecordStartTick());
  if (m_recordOffset < 1) m_recordOffset = m_recorder->GetCountInOffset(mode);
  SetPlayTime(m_recordOffset, false);
  m_playTime = 0;
  m_partEnds.assign(static_cast<size_t>(m_model->GetPartCount()), -1);
  // Set before PrepareToPlay, which would otherwise clear the record offset.
  m_recording = 1;
  if (mode != kStepRecording) PrepareToPlay();
  // Cleared after PrepareToPlay, which takes the loop flag from the model.
  m_loop = 0;
  return m_recorder->Begin(mode);
}

void CMidiPlayerEngine::OnTick(int32_t time) {
  if (m_model && IsPlayingNow()) {
    // A scrub stands where the pointer put it: the clock's notice may have
    // been posted before the pointer's last move and would pull it back.
    if (m_followMode) time = m_feeder->GetFollowPos();
    time += m_recordOffset;
    if (m_followMode) {
      for (int32_t& part : m_partTimes) {
        if (part != -2) part = time;
      }
      m_modelTime = time;
    } else {
      // Parts move by the time passed: from play time 1000 to 1048 each gains 48. That keeps their
      // distance to play time, so it cannot make a jump in the play order. Finished parts, marked
      // -2, stay put except while recording.
      const int32_t delta = time - m_playTime;
      for (int32_t& part : m_partTimes) {
        if (part != -2 || m_recording) part += delta;
      }
      m_modelTime += delta;
    }
    m_playTime = time;
    UpdatePosition(m_modelTime);
  }
  // Runs for every tick, even when nothing plays for this player; an early return above would skip
  // it.
  m_engine->GetLibrary().SetPending_WM_PERIOD(m_feeder->GetBuffer(), 0);
}

// The hint lives on the stack for this call only, so a view must not keep its address.
void CMidiPlayerEngine::SendTimeHint(bool playing) {
  CPlayTimeHint hint(m_model, m_partTimes, m_playTime, playing, m_followMode != 0, m_feeder->GetDirection() != 0);
  hint.shuttle = m_shuttle;
  UpdateMidiViewsOf(m_model, kPlayUpdateTime, &hint);
}

void CMidiPlayerEngine::UpdatePosition(int32_t modelTick) {
  if (!m_model) return;
  m_modelTime = modelTick;
  m_barPass = 0;
  if (CMidiPart* first = m_model->GetPart(0)) {
    // Looked up afresh: a bar remembered from before an edit may be gone.
    CMidiSystem* bar = first->FindSystemAtTick(modelTick, false);
    if (bar && bar == first->GetLastSystem() && bar->GetLengthTicks() > 0 && modelTick > bar->GetEndTick()) {
      // Counts how far the tick lies past the last bar, in lengths of that bar: with the end at
      // 5760 and a length of 1920, tick 7000 is in pass 1. The length was checked above, so there
      // is no division by zero.
      m_barPass = (modelTick - bar->GetEndTick()) / bar->GetLengthTicks() + 1;
    }
    m_currentBar = bar;
  }
  if (!m_followMode && !m_recording) {
    for (size_t p = 0; p < m_partTimes.size() && p < m_partEnds.size(); ++p) {
      // The mark -2 takes the part out of the advance in OnTick; the next SetPlayTime replaces it.
      if (m_partEnds[p] >= 0 && m_partEnds[p] < m_playTime) m_partTimes[p] = -2;
    }
  }
  RefreshConsoleTime(m_model);
  SendTimeHint(true);
  // The end tick itself still plays: an end of 3840 stops at 3841. m_rewound is set before the
  // stop so that consoles told during it do not see a pause.
  if (m_endTick >= 0 && m_endTick < modelTick) {
    m_rewound = 1;
    if (CMidiPlaybackWindow* window = Window(false)) window->Stop();
    Rewind();
  }
}

void CMidiPlayerEngine::OnEventTaken(int32_t time, uint32_t cookie) {
  if (!m_model || !IsPlayingNow() || cookie == 0 || time < 0) return;
  // The part times are not moved here, and the next OnTick adds only what has passed since this
  // event: 40 for an event at 960 and a tick at 1000.
  m_playTime = time + m_recordOffset;
  m_feeder->OnTaken(cookie);
}

void CMidiPlayerEngine::OnInput() {
  if (m_recorder && IsPlayingNow()) m_recorder->ReadInput();
}

// The feeder is asked first, and play goes on while it can continue. Recording and follow mode do
// not end here; otherwise the player stops and rewinds as at a range end.
void CMidiPlayerEngine::OnEnd() {
  if (!m_model) return;
  CMidiPlaybackWindow* window = Window(false);
  if (m_feeder->Continue()) {
    if (m_followMode && window) window->GoToTime(m_feeder->GetFollowPos());
    return;
  }
  const bool recordingNow = window && window->IsRecordingFor(this);
  if (recordingNow || m_followMode) return;
  m_rewound = 1;
  if (window) window->Stop();
  Rewind();
}

// m_rewound is left alone, so the caller decides between a pause and an end.
void CMidiPlayerEngine::OnStopped() {
  if (!m_model) return;
  m_feeder->Reset();
  // The recorder ends while m_recording is still set.
  if (m_recording && m_recorder) m_recorder->End();
  m_recording = 0;
  if (CPlaybackChannelAllocator* allocator = m_engine->GetPlaybackAllocator()) allocator->UnregisterMidi(m_model);
  // Sent before the shuttle is turned off, so the last hint still carries its state.
  SendTimeHint(false);
  // A scrub ends with the play that ran it.
  if (m_shuttle) SetShuttleMode(false);
  NotifyConsolesOfState(m_model);
}

void CMidiPlayerEngine::OnTrackAdded(CMidiTrack* track) { m_feeder->OnTrackAdded(track); }

void CMidiPlayerEngine::OnTrackRemoved(CMidiTrack* track) {
  m_feeder->OnTrackRemoved(track);
  if (m_recorder) m_recorder->RemoveTrack(track);
}

void CMidiPlayerEngine::OnEventRemoved(CMidiTrackEvent* event) {
  m_feeder->OnEventRemoved(event);
  if (m_recorder) m_recorder->ForgetEvent(event);
}

// Another model or null is ignored. The object may be deleted on return, so a caller must not use
// it afterwards.
void CMidiPlayerEngine::Detach(CMidi* model) {
  if (!model || model != m_model) return;
  m_feeder->OnModelGone(model);
  CMidiPlaybackWindow* window = Window(false);
  if (window && window->GetAttachedPlayer() == this) {
    // Stopped while the model is still there, so that the stop is told.
    window->Stop();
    window->LetGo(this);
  }
  // Cleared before the release, so that methods which check the model do nothing from here on.
  m_model = nullptr;
  CMidiPlayer* released = model->ReleasePlayer();
  // Outside the model's destructor the player was the model's to delete.
  if (released == this) delete this;
}

// Takes the first part that has a bar at the position; an unset position counts as tick 0. The bar
// pass is not updated here.
CMidiSystem* CMidiPlayerEngine::RefreshCurrentBar() {
  m_currentBar = nullptr;
  for (int p = 0; m_model && p < m_model->GetPartCount() && !m_currentBar; ++p) {
    m_currentBar = m_model->GetPart(p)->FindSystemAtTick(std::max(m_modelTime, 0), false);
  }
  return m_currentBar;
}
