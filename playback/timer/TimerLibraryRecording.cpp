// Recording and echo of MIDI input, and the record buffer it fills.

#include "playback/timer/TimerLibrary.h"

#include <algorithm>

// Recording joins a timer that is already armed on the same play buffer. A null window, an unknown
// record buffer or a different play buffer gives 0 before anything is changed.
int CTimerLibrary::StartRecord(int32_t playFlag, TTimerWindow window, TBufferHandle playBuffer,
                               TBufferHandle recordBuffer, int32_t startTime, int32_t endTick, int32_t startOnFirst,
                               uint32_t inputMask) {
  {
    std::lock_guard lock(m_mutex);
    if (!window || !FindLocked(recordBuffer)) return 0;
    if (!m_armed || m_timer.buffer != playBuffer) return 0;
    m_window = window;
    m_timer.playFlag = playFlag;
    m_recording = true;
    // No beat has this number, so beat 0 also counts as new and gets its click.
    m_lastClickBeat = -1;
    m_recordBuffer = recordBuffer;
    m_recordEnd = endTick;
    m_recordInputs = inputMask;
    m_waitFirst = startOnFirst != 0;
    // Without playback (step time) the clock stands where the steps put it.
    m_running = !m_waitFirst && playFlag != 0;
    AnchorLocked(startTime, m_clock.Read().micros);
    m_timer.startTime = startTime;
  }
  // Called after the block has released the lock, because UpdateInputs takes it itself.
  UpdateInputs();
  m_clock.Wake();
  return 1;
}

void CTimerLibrary::StopRecord() {
  {
    std::lock_guard lock(m_mutex);
    // Without a recording there is nothing to end, and the inputs are left alone. Stopping does
    // not touch m_running, so a running clock goes on.
    if (!m_recording) return;
    m_recording = false;
    m_waitFirst = false;
  }
  UpdateInputs();
}

int CTimerLibrary::StartEcho(uint32_t inputMask, uint32_t outputMask) {
  {
    std::lock_guard lock(m_mutex);
    m_echo = true;
    // Echo masks count devices from bit 1: 0x6 becomes 0x3, devices 0 and 1, and bit 0 is dropped.
    // StartRecord stores its mask unshifted.
    m_echoInputs = inputMask >> 1;
    m_echoOutputs = outputMask;
  }
  UpdateInputs();
  return 1;
}

int CTimerLibrary::StopEcho() {
  {
    std::lock_guard lock(m_mutex);
    m_echo = false;
  }
  UpdateInputs();
  return 1;
}

// Opens the union of what recording and echo need, so ending one does not take away the other's
// devices. With 0x3 for recording and 0x4 for echo the mask is 0x7, and 0x4 after StopRecord.
void CTimerLibrary::UpdateInputs() {
  uint32_t wanted = 0;
  {
    std::lock_guard lock(m_mutex);
    if (m_recording) wanted |= m_recordInputs;
    if (m_echo) wanted |= m_echoInputs;
  }
  // Outside the lock: closing an input waits for its thread, which may be
  // waiting for the lock.
  m_inputs->Open(wanted);
}

void CTimerLibrary::OnInput(uint32_t device, uint32_t word) {
  std::lock_guard lock(m_mutex);
  // The remainder keeps the shift below the width of the mask, so device 32 shares bit 0 with
  // device 0.
  const uint32_t bit = 1u << (device % 32);
  if (m_echo && (m_echoInputs & bit)) SendToMaskLocked(word, m_echoOutputs);
  if (m_recording && (m_recordInputs & bit)) RecordInputLocked(device, word, m_clock.Read().micros);
}

void CTimerLibrary::RecordInputLocked(uint32_t device, uint32_t word, int64_t now) {
  // The first input starts a waiting recording. The clock is anchored at the same instant that the
  // tick below is computed from, so this event falls on the start time.
  if (m_waitFirst) {
    m_waitFirst = false;
    m_running = m_timer.playFlag != 0;
    AnchorLocked(m_timer.startTime, now);
    m_clock.Wake();
  }
  CTimerEventBuffer* buffer = FindLocked(m_recordBuffer);
  if (!buffer) return;
  const int64_t tick = CurrentTickLocked(now);
  // An event exactly on the end tick is still recorded; a negative end means no limit.
  if (m_recordEnd >= 0 && tick > m_recordEnd) return;
  // The device number takes the top byte: word 0x00643C90 from device 2 is stored as 0x02643C90.
  buffer->Put({static_cast<uint32_t>(tick), (word & 0xFFFFFFu) | (device & 0xFF) << 24, 0, 0, 0});
  // One notice covers all input until the flag is cleared, which keeps a burst of notes from
  // flooding the window.
  if (m_window && !buffer->inputPending) {
    m_window->Post(WM_INPUTEVENT, 0, 0);
    buffer->inputPending = true;
  }
}

// Takes the 16 bits above the low byte, so a stored 0x0000098B gives 9. A command that was not
// kept gives 0.
uint32_t CTimerLibrary::KeptValueLocked(uint32_t command) const {
  const auto found = m_keptCommands.find(command);
  return found == m_keptCommands.end() ? 0 : (found->second >> 8) & 0xFFFF;
}

void CTimerLibrary::ClickLocked(int64_t now) {
  constexpr uint32_t kFirstClick = 2;
  constexpr uint32_t kOtherClicks = 4;
  const uint32_t clicks = m_timer.flags & (kFirstClick | kOtherClicks);
  if (!clicks || !m_recording || !m_running || m_timer.beatMs <= 0 || m_state.tempo <= 0) return;
  const int64_t beatTicks =
      std::max<int64_t>((int64_t{m_timer.beatMs} * 1000 * m_state.division + m_state.tempo / 2) / m_state.tempo, 1);
  const int64_t beatsPerBar = std::max<int64_t>((m_timer.barMs + m_timer.beatMs / 2) / m_timer.beatMs, 1);
  const int64_t tick = CurrentTickLocked(now) - m_timer.startTime;
  if (tick < 0) return;
  const int64_t beat = tick / beatTicks;
  // Clicks once per beat however often this is called. Beats skipped between two calls are not
  // made up for.
  if (beat == m_lastClickBeat) return;
  m_lastClickBeat = beat;
  // With a 2000 ms bar and 500 ms beats there are 4 beats to a bar, so beats 0, 4 and 8 get the
  // first-beat sound.
  const bool first = beat % beatsPerBar == 0;
  if (!(clicks & (first ? kFirstClick : kOtherClicks))) return;
  const uint32_t channel = KeptValueLocked(0x8b) & 0x0F;
  const uint32_t note = KeptValueLocked(first ? 0x8e : 0x8f) & 0x7F;
  const uint32_t velocity = KeptValueLocked(first ? 0x8c : 0x8d) & 0x7F;
  const uint32_t port = KeptValueLocked(0x8a) % 32;
  SendToMaskLocked(0x90 | channel | note << 8 | velocity << 16, 1u << port);
  // The note-off follows at once, so no click is left sounding if the clock stops.
  SendToMaskLocked(0x80 | channel | note << 8, 1u << port);
}
