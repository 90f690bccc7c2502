#include "playback/MidiRecorder.h"

#include <algorithm>

#include "playback/TimerLibraryBinding.h"

namespace {
constexpr int32_t kInputBufferCapacity = 4096;
constexpr int kNoDrumKitTarget = 255;
}  // namespace

CMidiRecorder::CMidiRecorder(CMidiPlayerEngine* player, CTimerLibraryBinding& library)
    : m_player(player), m_library(library), m_inputBuffer(library.AllocCircularBuffer(kInputBufferCapacity)) {}

CMidiRecorder::~CMidiRecorder() {
  if (m_inputBuffer) m_library.FreeCircularBuffer(m_inputBuffer);
}

bool CMidiRecorder::Begin(int mode) {
  (void)m_player;
  m_mode = mode;
  return false;
}

void CMidiRecorder::End() {}

void CMidiRecorder::ReadInput() {
  // Nothing is recorded: what waits is dropped so that the buffer never fills.
  TTimerEvent record;
  while (m_inputBuffer && m_library.GetEvent(m_inputBuffer, &record) != 0) {
  }
  if (m_inputBuffer) m_library.SetPending_WM_INPUTEVENT(m_inputBuffer, 0);
}

void CMidiRecorder::ResetInputBuffer() {
  if (!m_inputBuffer) m_inputBuffer = m_library.AllocCircularBuffer(kInputBufferCapacity);
  if (m_inputBuffer) m_library.ClearCircularBuffer(m_inputBuffer);
}

int32_t CMidiRecorder::GetCountInOffset(int /*mode*/) const { return 0; }

int CMidiRecorder::GetDrumKitPort() const { return kNoDrumKitTarget; }

int CMidiRecorder::GetDrumKitChannel() const { return kNoDrumKitTarget; }

void CMidiRecorder::SetTarget(CMidiTrack* track) { m_targets.assign(1, track); }

void CMidiRecorder::RemoveTrack(const CMidiTrack* track) { std::erase(m_targets, track); }
