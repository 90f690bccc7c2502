#include "playback/MidiRecorder.h"

#include <algorithm>

#include "playback/MidiPlayerEngine.h"
#include "playback/TimerLibraryBinding.h"

namespace {
constexpr int32_t kInputBufferCapacity = 4096;
constexpr int kNoDrumKitTarget = 255;
constexpr int32_t kAllKeys = 128;
constexpr int kStepMode = 2;

// The step length (numerator, denominator of a quarter note) of the codes
// 310 to 322.
struct TStepLength {
  int code;
  int32_t numerator;
  int32_t denominator;
};
constexpr TStepLength kStepLengths[] = {
    {310, 2, 3}, {311, 2, 6}, {312, 2, 12}, {313, 3, 1}, {314, 3, 2}, {315, 3, 4}, {316, 4, 1},
    {317, 2, 1}, {318, 1, 1}, {319, 1, 2},  {320, 1, 4}, {321, 1, 8}, {322, 1, 16},
};
}  // namespace

CMidiRecorder::CMidiRecorder(CMidiPlayerEngine* player, CTimerLibraryBinding& library)
    : m_player(player), m_library(library), m_inputBuffer(library.AllocCircularBuffer(kInputBufferCapacity)) {}

CMidiRecorder::~CMidiRecorder() {
  if (m_inputBuffer) m_library.FreeCircularBuffer(m_inputBuffer);
}

bool CMidiRecorder::Begin(int mode) {
  m_mode = mode;
  if (mode == kStepMode) m_stepNumerator = m_stepDenominator = 1;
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

void CMidiRecorder::SetTarget(CMidiTrack* track) {
  m_targets.assign(1, track);
  m_splitKeys.assign(1, kAllKeys);
  m_voices.assign(1, 0);
}

void CMidiRecorder::SetTargets(const std::vector<CMidiTrack*>& tracks, const std::vector<int32_t>& splitKeys) {
  const size_t n = std::min(tracks.size(), splitKeys.size());
  m_targets.assign(tracks.begin(), tracks.begin() + static_cast<std::ptrdiff_t>(n));
  m_splitKeys.assign(splitKeys.begin(), splitKeys.begin() + static_cast<std::ptrdiff_t>(n));
  m_voices.assign(n, 0);
}

void CMidiRecorder::SetTargetVoice(const CMidiTrack* track, int32_t voice) {
  const auto found = std::find(m_targets.begin(), m_targets.end(), track);
  if (found != m_targets.end()) m_voices[static_cast<size_t>(found - m_targets.begin())] = voice;
}

void CMidiRecorder::RemoveTrack(const CMidiTrack* track) {
  for (size_t k = m_targets.size(); k-- > 0;) {
    if (m_targets[k] != track) continue;
    m_targets.erase(m_targets.begin() + static_cast<std::ptrdiff_t>(k));
    m_splitKeys.erase(m_splitKeys.begin() + static_cast<std::ptrdiff_t>(k));
    m_voices.erase(m_voices.begin() + static_cast<std::ptrdiff_t>(k));
  }
}

void CMidiRecorder::StepCommand(int code) {
  if (m_mode != kStepMode || !m_player || !m_player->IsRecording()) return;
  for (const TStepLength& length : kStepLengths) {
    if (length.code != code) continue;
    m_stepNumerator = length.numerator;
    m_stepDenominator = length.denominator;
    return;
  }
}
