/*
 * Plays timed MIDI records from a ring buffer against a tick clock and tells a window how far it
 * has come. Callers change the state under m_mutex, which methods named Locked expect to be held
 * already. ThreadMain reads the clock, lets ServiceLocked play what is due, click and post
 * notices, then sleeps until the deadline it returns. Ticks and microseconds convert through one
 * anchor, so a change of rate or direction that must not make the time jump sets a new anchor
 * first. The thread is joined without the mutex held, since it needs the mutex to finish.
 */
#include "playback/timer/TimerLibrary.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<CTimerLibrary*> g_current{nullptr};

constexpr uint32_t kCommandBit = 0x80000000u;

uint32_t CommandOf(uint32_t word) { return word >> 24; }
uint32_t Low24(uint32_t word) { return word & 0xFFFFFFu; }

// a * b / c rounded down (or up), in 128 bits so that far times and slow
// tempos cannot overflow, saturated to 64 bits.
int64_t Saturate(__int128 value) {
  constexpr __int128 kMax = INT64_MAX;
  constexpr __int128 kMin = INT64_MIN;
  return static_cast<int64_t>(value > kMax ? kMax : value < kMin ? kMin : value);
}

int64_t MulDivFloor(int64_t a, int64_t b, int64_t c) {
  const __int128 n = static_cast<__int128>(a) * b;
  __int128 q = n / c;
  // Division truncates toward zero, so an inexact negative quotient is one too high: -7 / 2 gives
  // -3 and becomes -4.
  if (n % c != 0 && ((n < 0) != (c < 0))) --q;
  return Saturate(q);
}

int64_t MulDivCeil(int64_t a, int64_t b, int64_t c) {
  const __int128 n = static_cast<__int128>(a) * b;
  __int128 q = n / c;
  if (n % c != 0 && ((n < 0) == (c < 0))) ++q;
  return Saturate(q);
}

// Port 2, channel 3 gives 0x23; the commands that name a target pack it the same way.
uint32_t TargetKey(uint32_t port, uint32_t channel) { return (port & 0x7F) << 4 | (channel & 0xF); }

bool IsDue(const TTimerEvent& record, int direction, int64_t tick) {
  const int64_t time = static_cast<int32_t>(record.time);
  return direction >= 0 ? time <= tick : time >= tick;
}

}  // namespace

CTimerLibrary::CTimerLibrary(ITimerClock& clock, bool useAlsa)
    : m_clock(clock),
      m_devices(useAlsa),
      m_inputs(std::make_unique<CMidiInDevices>(useAlsa,
                                                [this](uint32_t device, uint32_t word) { OnInput(device, word); })) {}

CTimerLibrary::~CTimerLibrary() {
  CTimerLibrary* self = this;
  // Clears the global only if it still points here, so destroying one instance leaves another
  // current one in place.
  g_current.compare_exchange_strong(self, nullptr);
  Shutdown();
}

CTimerLibrary* CTimerLibrary::Current() { return g_current.load(); }

void CTimerLibrary::SetCurrent(CTimerLibrary* library) { g_current.store(library); }

int CTimerLibrary::Initialize(TTimerWindow window) {
  std::lock_guard lock(m_mutex);
  m_window = window;
  m_devices.Refresh();
  ResetStateLocked(m_clock.Read().micros);
  return 1;
}

void CTimerLibrary::Shutdown() {
  // These run before the lock is taken: StopTimer locks the mutex itself and joins a thread that
  // needs it.
  StopTimer();
  StopRecord();
  StopEcho();
  std::lock_guard lock(m_mutex);
  m_devices.CloseAll();
  m_enabledMask = 0;
}

// ---------------------------------------------------------------- the clock

int64_t CTimerLibrary::TickAtLocked(int64_t micros) const {
  const TClockState& s = m_state;
  // With the default rate, 1000000 microseconds after the anchor give 1000000 * 12000 / 50000000 =
  // 240 ticks, which are subtracted when the clock runs backward.
  const int64_t ticks = MulDivFloor(micros - s.anchorMicros, int64_t{s.division} * s.fast, int64_t{s.tempo} * s.slow);
  return Saturate(static_cast<__int128>(s.anchorTick) + s.direction * static_cast<__int128>(ticks));
}

int64_t CTimerLibrary::CurrentTickLocked(int64_t now) const {
  // A clock that does not run stands on its anchor.
  return m_running ? TickAtLocked(now) : m_state.anchorTick;
}

int64_t CTimerLibrary::MicrosAtTickLocked(int64_t tick) const {
  const TClockState& s = m_state;
  const int64_t ticks = Saturate((static_cast<__int128>(tick) - s.anchorTick) * s.direction);
  // Rounding up gives the first microsecond at which TickAtLocked shows the tick. One tick at the
  // default rate takes 4166.67: at 4166 the clock still shows 0, at 4167 it shows 1. Rounding down
  // would wake the thread just before its record is due.
  const int64_t micros = MulDivCeil(ticks, int64_t{s.tempo} * s.slow, int64_t{s.division} * s.fast);
  return Saturate(static_cast<__int128>(s.anchorMicros) + micros);
}

void CTimerLibrary::AnchorLocked(int64_t tick, int64_t micros) {
  m_state.anchorTick = tick;
  m_state.anchorMicros = micros;
}

void CTimerLibrary::SetTempoFromLocked(int32_t tempo, int64_t fromTick, int64_t now) {
  if (tempo <= 0) return;
  const int64_t current = CurrentTickLocked(now);
  // True when the clock has already come to fromTick or passed it, in its own direction.
  const bool ahead = m_state.direction >= 0 ? fromTick <= current : fromTick >= current;
  const bool reached = m_state.direction >= 0 ? fromTick >= m_state.anchorTick : fromTick <= m_state.anchorTick;
  if (m_running && ahead && reached) {
    // Puts the anchor back where the clock passed fromTick, so a tempo record at tick 240 that is
    // served at tick 242 still applies from 240. A tick still to come, or one from before the
    // current anchor, makes the new rate count from now instead.
    AnchorLocked(fromTick, std::min(MicrosAtTickLocked(fromTick), now));
  } else {
    AnchorLocked(current, now);
  }
  // Set last, because the anchor above has to be worked out at the old tempo.
  m_state.tempo = tempo;
}

void CTimerLibrary::ResetStateLocked(int64_t now) {
  // m_running is left alone: a moving clock goes on from tick 0.
  m_state = TClockState{};
  AnchorLocked(0, now);
  m_lastPostedTick = INT64_MIN;
  m_takenWaiting = false;
  m_endPosted = false;
}

int32_t CTimerLibrary::ClockTime() {
  std::lock_guard lock(m_mutex);
  return static_cast<int32_t>(CurrentTickLocked(m_clock.Read().micros));
}

bool CTimerLibrary::IsRunning() {
  std::lock_guard lock(m_mutex);
  return m_running;
}

std::optional<int64_t> CTimerLibrary::NextDueMicros() {
  std::lock_guard lock(m_mutex);
  CTimerEventBuffer* buffer = FindLocked(m_timer.buffer);
  const TTimerEvent* front = m_armed && buffer && m_timer.playFlag != 0 ? buffer->Front() : nullptr;
  if (!front) return std::nullopt;
  const int64_t now = m_clock.Read().micros;
  if (!m_running) return now;
  return std::max(MicrosAtTickLocked(static_cast<int32_t>(front->time)), now);
}

// ------------------------------------------------------------ timer control

int CTimerLibrary::ArmLocked(const TTimerData& data, bool run) {
  CTimerEventBuffer* buffer = FindLocked(data.buffer);
  if (!buffer || !data.window) return 0;
  m_timer = data;
  m_window = data.window;
  m_armed = true;
  m_running = run && data.playFlag != 0;
  // The direction is kept with the buffer, so one chosen before arming takes effect here.
  m_state.direction = buffer->direction;
  AnchorLocked(data.startTime, m_clock.Read().micros);
  m_lastPostedTick = INT64_MIN;
  m_takenWaiting = false;
  m_endPosted = false;
  buffer->periodPending = buffer->takenPending = false;
  return 1;
}

int CTimerLibrary::SetTimerData(const TTimerData& data) { return Arm(data, false); }

int CTimerLibrary::StartTimer(const TTimerData& data) { return Arm(data, true); }

int CTimerLibrary::Arm(const TTimerData& data, bool run) {
  // The old thread must be joined before m_thread is assigned, as assigning to a joinable
  // std::thread ends the program.
  StopThread();
  std::lock_guard lock(m_mutex);
  const int accepted = ArmLocked(data, run);
  if (accepted) {
    m_stopThread = false;
    // Attached before the thread exists, so that a stepped clock's Advance already waits for it.
    m_clock.Attach();
    m_thread = std::thread([this] { ThreadMain(); });
  }
  return accepted;
}

void CTimerLibrary::StopThread() {
  {
    std::lock_guard lock(m_mutex);
    if (!m_thread.joinable()) return;
    // Set under the lock, which is released before the join: the thread needs it to see the flag.
    // Wake then cuts its sleep short.
    m_stopThread = true;
  }
  m_clock.Wake();
  m_thread.join();
  m_clock.Detach();
}

void CTimerLibrary::StopTimer() {
  StopThread();
  std::lock_guard lock(m_mutex);
  const int64_t now = m_clock.Read().micros;
  // A stopped clock reports its anchor, so the tick reached is stored there before m_running is
  // cleared.
  if (m_running) AnchorLocked(TickAtLocked(now), now);
  m_armed = false;
  m_running = false;
}

int CTimerLibrary::GoToTime(int32_t time, TTimerWindow window, TBufferHandle buffer) {
  std::lock_guard lock(m_mutex);
  if (!m_armed || !FindLocked(buffer)) return 0;
  if (window) m_window = window;
  AnchorLocked(time, m_clock.Read().micros);
  // Forgets the last tick posted, so the new position is announced even if it equals the old one.
  m_lastPostedTick = INT64_MIN;
  m_clock.Wake();
  return 1;
}

void CTimerLibrary::ThreadMain() {
  for (;;) {
    // Taken before the work and passed on to WaitUntil, so a step made while the work runs is
    // noticed there. The lock is dropped before sleeping to let callers in.
    const TClockReading reading = m_clock.Read();
    int64_t deadline;
    {
      std::lock_guard lock(m_mutex);
      if (m_stopThread) return;
      deadline = ServiceLocked(reading.micros);
    }
    m_clock.WaitUntil(deadline, reading);
  }
}

int64_t CTimerLibrary::ServiceLocked(int64_t now) {
  CTimerEventBuffer* buffer = FindLocked(m_timer.buffer);
  if (!m_armed || !buffer) return now + kTimerPeriodMicros;
  // Played before the notices are posted, so that these already show a jump, a played cookie or an
  // emptied buffer.
  if (m_timer.playFlag != 0) PlayDueLocked(*buffer, now);
  ClickLocked(now);
  PostNoticesLocked(*buffer, now);
  return NextDeadlineLocked(buffer, now);
}

void CTimerLibrary::PlayDueLocked(CTimerEventBuffer& buffer, int64_t now) {
  while (const TTimerEvent* front = buffer.Front()) {
    // Without a running clock every record is due as soon as it is put.
    if (m_running && !IsDue(*front, buffer.direction, TickAtLocked(now))) break;
    TTimerEvent record;
    // Copied out and removed before it is played, so a 0x9c command in it rewrites only the
    // records behind it.
    buffer.Take(record);
    PlayRecordLocked(record, buffer.direction, now);
  }
}

void CTimerLibrary::PlayRecordLocked(const TTimerEvent& record, int direction, int64_t now) {
  const uint32_t word = direction >= 0 ? record.forward : record.backward;
  const int64_t time = static_cast<int32_t>(record.time);
  if (word & kCommandBit) {
    const uint32_t command = CommandOf(word);
    if (command == 0x89) {
      SetTempoFromLocked(static_cast<int32_t>(Low24(word)), time, now);
    } else if (command == 0x96) {
      // The jump counts from when the record fell due, not from when it was served. If tick 1920
      // was reached 300 microseconds ago and the target is 0, the clock is already 300
      // microseconds past 0, so loops do not drift.
      const int64_t reached = m_running ? std::clamp(MicrosAtTickLocked(time), m_state.anchorMicros, now) : now;
      AnchorLocked(Low24(word), reached);
    } else {
      ApplyCommandLocked(word, 0, now);
    }
  } else if (word != 0) {
    SendShortLocked(word, m_timer.outputMask, true);
  }
  // Kept even when the message word is 0, so a record can serve as a mere marker. If cookies 5 and
  // 6 are played in one pass, only 6 is posted.
  if (record.cookie != 0) {
    m_lastTaken = record;
    m_takenWaiting = true;
  }
}

void CTimerLibrary::PostNoticesLocked(CTimerEventBuffer& buffer, int64_t now) {
  if (!m_window) return;
  if (m_takenWaiting && !buffer.takenPending) {
    m_window->Post(WM_TAKENEVENT, m_lastTaken.time, static_cast<int32_t>(m_lastTaken.cookie));
    buffer.takenPending = true;
    m_takenWaiting = false;
  }
  const int64_t tick = CurrentTickLocked(now);
  // While the mark is pending, m_lastPostedTick stays as it is, so the first pass after it is
  // cleared posts the tick of that moment.
  if (tick != m_lastPostedTick && !buffer.periodPending) {
    m_window->Post(WM_PERIOD, 0, static_cast<int32_t>(tick));
    buffer.periodPending = true;
    m_lastPostedTick = tick;
  }
  if (m_timer.playFlag != 0 && buffer.IsEmpty() && !m_endPosted) {
    m_window->Post(WM_ENDOFPLAY, 0, 0);
    m_endPosted = true;
  }
}

int64_t CTimerLibrary::NextDeadlineLocked(CTimerEventBuffer* buffer, int64_t now) {
  // The next whole millisecond: 12345 gives 13000, and 13000 gives 14000.
  int64_t deadline = now + kTimerPeriodMicros - (now % kTimerPeriodMicros);
  if (!m_running) return deadline;
  // Wake on the next tick as well, so that the tick notice is not late.
  deadline = std::min(deadline, MicrosAtTickLocked(TickAtLocked(now) + m_state.direction));
  if (buffer->Front() && m_timer.playFlag != 0) {
    deadline = std::min(deadline, MicrosAtTickLocked(static_cast<int32_t>(buffer->Front()->time)));
  }
  return std::max(deadline, now);
}

// ---------------------------------------------------------------- messages

void CTimerLibrary::SendShortLocked(uint32_t word, uint32_t mask, bool fromBuffer) {
  const uint32_t port = CommandOf(word) & 0x7F;
  // The range test comes first because shifting a 32-bit value by 32 or more is undefined.
  if (port >= 32 || !(mask & (1u << port))) return;
  const uint32_t status = word & 0xFF;
  // Only buffered records are filtered; MidiMessage gets through. For example 0x02400AB3 is
  // controller 10 for port 2, channel 3, and is dropped if the flags under 0x23 contain 4.
  if (fromBuffer && (status & 0xF0) == 0xB0) {
    const uint32_t controller = (word >> 8) & 0x7F;
    const auto flags = m_targetFlags.find(TargetKey(port, status & 0xF));
    if (flags != m_targetFlags.end()) {
      if (controller == 10 && (flags->second & 0x4)) return;
      if (controller == 7 && (flags->second & 0x2)) return;
    }
  }
  m_devices.Send(port, word);
}

void CTimerLibrary::SendToMaskLocked(uint32_t word, uint32_t mask) { m_devices.SendToPorts(mask, word); }

void CTimerLibrary::ApplyCommandLocked(uint32_t word, uint32_t parameter, int64_t now) {
  const uint32_t command = CommandOf(word);
  const uint32_t port = (word >> 16) & 0x7F;
  switch (command) {
    case 0x81:
      // 0x81023004 stores flags 0x004 under target 0x23.
      m_targetFlags[(word >> 12) & 0x7FF] = word & 0xFFF;
      break;
    case 0x82:
      if (((word >> 12) & 0xFFF) == 0xFFF) {
        // A sound for all targets replaces the single ones. Its key 0xFFF cannot clash with a
        // target's, which is at most 0x7FF.
        m_targetSounds.clear();
        m_targetSounds[0xFFF] = word & 0xFFF;
      } else {
        m_targetSounds[(word >> 12) & 0x7FF] = word & 0xFFF;
      }
      break;
    case 0x83:
    case 0x84:
    case 0x85:
      m_portVolumes[command << 8 | port] = word & 0xFFFF;
      if (command != 0x85) {
        // The two halves arrive in separate commands but are set together; one not yet received
        // counts as 0xFFFF. After only 0x83 with 0x8000, the device gets 0xFFFF8000.
        const uint32_t left = m_portVolumes.count(0x83u << 8 | port) ? m_portVolumes[0x83u << 8 | port] : 0xFFFF;
        const uint32_t right = m_portVolumes.count(0x84u << 8 | port) ? m_portVolumes[0x84u << 8 | port] : 0xFFFF;
        m_devices.SetVolume(port, left | right << 16);
      }
      break;
    case 0x88: {
      // 0x88078000 carries 0x78000, which shifted right by 10 is 480. A result of 0 is ignored, as
      // the division is a divisor in MicrosAtTickLocked.
      const int32_t division = static_cast<int32_t>(Low24(word) >> 10);
      if (division > 0) {
        AnchorLocked(CurrentTickLocked(now), now);
        m_state.division = division;
      }
      break;
    }
    case 0x89: {
      const int32_t tempo = static_cast<int32_t>(Low24(word));
      const int32_t from = static_cast<int32_t>(parameter);
      SetTempoFromLocked(tempo, from < 0 ? CurrentTickLocked(now) : from, now);
      break;
    }
    case 0x98:
      ResetStateLocked(now);
      break;
    case 0x9c: {
      const uint32_t from = (word >> 12) & 0xFFF;
      const uint32_t to = word & 0xFFF;
      auto move = [&](uint32_t& message) {
        // Leaves commands, empty words and system messages alone, since they have no channel in
        // their low four bits.
        if (message & kCommandBit || (message & 0xF0) < 0x80 || (message & 0xF0) == 0xF0) return;
        if (TargetKey(CommandOf(message), message & 0xF) != from) return;
        // Moving 0x23 to 0x51 turns 0x02403C93 into 0x05403C91: port and channel change, while
        // message type and data stay.
        message = (message & 0x00FFFFF0u) | ((to >> 4) & 0x7F) << 24 | (to & 0xF);
      };
      if (CTimerEventBuffer* buffer = FindLocked(m_timer.buffer)) {
        buffer->ForEach([&](TTimerEvent& record) {
          // Both messages are moved, so the change also holds if the direction is reversed later.
          move(record.forward);
          move(record.backward);
        });
      }
      break;
    }
    case 0x9d: {
      // The lower limit of 100 also keeps both factors from becoming a zero divisor.
      const auto factor = [](uint32_t value) { return std::clamp<int32_t>(static_cast<int32_t>(value), 100, 300); };
      const int64_t tick = CurrentTickLocked(now);
      AnchorLocked(tick, now);
      m_state.fast = factor((word >> 12) & 0xFFF);
      m_state.slow = factor(word & 0xFFF);
      break;
    }
    case 0x9e:
      if (m_recording) RecordInputLocked(0, Low24(word), now);
      SendToMaskLocked(Low24(word), parameter);
      break;
    default:
      m_keptCommands[command] = Low24(word);
      break;
  }
}

int CTimerLibrary::MidiMessage(uint32_t word, uint32_t parameter) {
  std::lock_guard lock(m_mutex);
  if (word & kCommandBit) {
    ApplyCommandLocked(word, parameter, m_clock.Read().micros);
    // The command may have brought the next deadline forward, so the sleeping thread must work it
    // out again.
    m_clock.Wake();
  } else {
    SendShortLocked(word, parameter ? parameter : m_enabledMask, false);
  }
  return 1;
}

void CTimerLibrary::EnableSound(uint32_t mask) {
  std::lock_guard lock(m_mutex);
  m_enabledMask = mask;
  m_devices.Enable(mask);
}

void CTimerLibrary::DisableSound() { EnableSound(0); }

void CTimerLibrary::AllNotesOff() {
  std::lock_guard lock(m_mutex);
  // Controller 123 is MIDI's all notes off; on channel 2 the word is 0x7BB2.
  for (uint32_t channel = 0; channel < 16; ++channel) m_devices.SendToAll(0xB0u | channel | 123u << 8);
}

// ----------------------------------------------------------------- buffers

CTimerEventBuffer* CTimerLibrary::FindLocked(TBufferHandle handle) {
  const auto found = m_buffers.find(handle);
  return found == m_buffers.end() ? nullptr : found->second.get();
}

TBufferHandle CTimerLibrary::AllocBuffer(uint32_t capacity) {
  // A ring without slots would divide by zero when it wraps its index. Handles start at 1, so 0
  // can mean failure.
  if (capacity == 0 || capacity > kMaxBufferCapacity) return 0;
  std::lock_guard lock(m_mutex);
  const TBufferHandle handle = m_nextHandle++;
  m_buffers[handle] = std::make_unique<CTimerEventBuffer>(capacity);
  return handle;
}

void CTimerLibrary::FreeBuffer(TBufferHandle handle) {
  bool playing = false;
  {
    std::lock_guard lock(m_mutex);
    playing = m_armed && m_timer.buffer == handle;
  }
  // Called without the lock, which StopTimer takes itself, and before the erase, so the timer is
  // no longer armed on the buffer when it goes.
  if (playing) StopTimer();
  std::lock_guard lock(m_mutex);
  m_buffers.erase(handle);
}

int CTimerLibrary::PutEvent(TBufferHandle handle, const TTimerEvent* record) {
  if (!record) return 0;
  std::lock_guard lock(m_mutex);
  CTimerEventBuffer* buffer = FindLocked(handle);
  // A full buffer refuses the record and keeps what it holds; the caller has to put it again
  // later.
  if (!buffer || !buffer->Put(*record)) return 0;
  if (m_armed && handle == m_timer.buffer) {
    m_endPosted = false;
    // The new record may be due before the thread's current deadline.
    m_clock.Wake();
  }
  return 1;
}

void CTimerLibrary::SetDirection(TBufferHandle handle, int direction) {
  std::lock_guard lock(m_mutex);
  CTimerEventBuffer* buffer = FindLocked(handle);
  if (!buffer) return;
  const int wanted = direction < 0 ? -1 : 1;
  buffer->direction = wanted;
  if (m_armed && handle == m_timer.buffer && m_state.direction != wanted) {
    const int64_t now = m_clock.Read().micros;
    // Must come before the flip: with the anchor at tick 0 and the clock at 100, reversing without
    // it would show -100.
    AnchorLocked(CurrentTickLocked(now), now);
    m_state.direction = wanted;
  }
}

// ----------------------------------------------------------------- devices

uint32_t CTimerLibrary::OutGetNumDevs() {
  // The timer thread sends through the same device object, so even queries take the lock.
  std::lock_guard lock(m_mutex);
  return m_devices.Refresh();
}

uint32_t CTimerLibrary::OutGetDevCaps(uint32_t id, TMidiOutCaps* caps, uint32_t size) {
  std::lock_guard lock(m_mutex);
  return m_devices.GetCaps(id, caps, size);
}
