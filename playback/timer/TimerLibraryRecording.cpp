// Recording and echo of MIDI input, and the record buffer it fills.

#include "playback/timer/TimerLibrary.h"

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
    m_recordBuffer = recordBuffer;
    m_recordEnd = endTick;
    m_recordInputs = inputMask;
    m_waitFirst = startOnFirst != 0;
    m_running = !m_waitFirst;
    AnchorLocked(startTime, m_clock.Read().micros);
    m_timer.startTime = startTime;
  }
  UpdateInputs();
  m_clock.Wake();
  return 1;
}

void CTimerLibrary::StopRecord() {
  {
    std::lock_guard lock(m_mutex);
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
  const uint32_t bit = 1u << (device % 32);
  if (m_echo && (m_echoInputs & bit)) SendToMaskLocked(word, m_echoOutputs);
  if (m_recording && (m_recordInputs & bit)) RecordInputLocked(device, word, m_clock.Read().micros);
}

void CTimerLibrary::RecordInputLocked(uint32_t device, uint32_t word, int64_t now) {
  if (m_waitFirst) {
    m_waitFirst = false;
    m_running = true;
    AnchorLocked(m_timer.startTime, now);
    m_clock.Wake();
  }
  CTimerEventBuffer* buffer = FindLocked(m_recordBuffer);
  if (!buffer) return;
  const int64_t tick = CurrentTickLocked(now);
  if (m_recordEnd >= 0 && tick > m_recordEnd) return;
  buffer->Put({static_cast<uint32_t>(tick), (word & 0xFFFFFFu) | (device & 0xFF) << 24, 0, 0, 0});
  if (m_window && !buffer->inputPending) {
    m_window->Post(WM_INPUTEVENT, 0, 0);
    buffer->inputPending = true;
  }
}
