#pragma once
// The timer and MIDI-output library: the playback clock, the circular
// buffers of timed records, the output devices, and the notices posted to
// the playback window. The program reaches it only through its exported
// functions (TimerLibraryExports.h) and the binding; one instance is current.
//
// How the clock runs
// - Play time is counted in ticks from an anchor (a tick and the microsecond
//   at which the clock stood on it): ticks = division / tempo per microsecond,
//   scaled by the tempo slider's factors (0x9d: fast / slow, 100 each at
//   rest). The thread wakes every millisecond, at each tick, and when the
//   next record falls due; it plays what is due and posts the notices.
// - 0x88 sets the division (ticks per quarter, the value above bit 10) and
//   re-anchors at the current time, so that play time never jumps.
// - 0x89 sets the tempo (microseconds per quarter). Sent as a message its
//   parameter is the play time from which the new rate counts, or -1 for "from
//   now" (a tempo set by hand); inside the play buffer it counts from the
//   record's own time. A tempo of 0 is ignored.
// - 0x96, only inside the play buffer: the loop jump. When the record falls
//   due the clock continues at the record's play time value from the moment
//   the record's own time was reached.
// - 0x98 resets the playing state: clock at tick 0 with 120 ticks per quarter
//   and 500000 microseconds per quarter, forward, slider factors at rest, the
//   notices' bookkeeping cleared.
// - Direction: CBufSetDir(-1) makes the clock count down; a record is due
//   once the clock has fallen to its time, and its backward message is sent.
//   GoToTime re-anchors the clock at the given time in either direction.
// - A record whose time has already passed is due at once: records are never
//   dropped, they play in buffer order.
// - SetTimerData arms the library without running the clock (follow mode and
//   the step before StartRecord): then every record plays as soon as it is
//   put. StartTimer also runs the clock from the start time.
//
// Other commands
// - 0x81 keeps each target's flags: bit 2 blocks pan (controller 10) and
//   bit 1 volume (controller 7) records of the play buffer on that target.
// - 0x82 keeps each target's sound number (0xfff: all targets); 0x83 to 0x85
//   each port's volumes, which a software device gets through its set-volume
//   routine; 0x93 the time signature.
// - 0x8a to 0x8f keep the metronome's port, channel, velocities and notes
//   (value in bits 8 to 23). While recording runs its clock, flags bit 1
//   (value 2) clicks the first beat of each bar and bit 2 (value 4) the
//   others, beats counted from the start time with the timer data's beat and
//   bar lengths; the count-in bars are the first bars of that count. 0x90 to
//   0x92 and 0x97 (count-in, record flags, record target) are only stored.
// - 0x9c moves the records still waiting from one target to another; 0x9e
//   sends its note at once to the devices of the parameter's mask.
//
// Output and input
// - A short message goes to the device of its top byte (port p is device
//   p - 1; port 0, the mapper, is the device the software routines open as
//   the Mapper, or the first software device while that is enabled) when
//   the mask has bit p: the timer data's mask for records, the parameter for
//   MidiMessage (0: the mask of EnableSound). EnableSound opens the devices of its mask and
//   closes the others.
// - Recording stamps each input message, and each 0x9e note, with the clock's
//   time into the record buffer, the input device in the top byte; with
//   start-on-first-message the clock waits for the first one; nothing past
//   the end tick is kept. Echo sends the echo inputs' messages to the echo
//   outputs.
//
// Notices
// - 1286 carries the clock's play time when it changed; 1287 the time and
//   first cookie of the latest record with a cookie that was played. Each
//   comes again only after the program cleared its pending mark; a 1287 held
//   back that way is posted with the latest record once the mark is clear.
// - 1288 when the play buffer ran empty, once until something is put again.
// - 1289 when input waits in the record buffer (pending rule as above).

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "playback/timer/MidiInDevices.h"
#include "playback/timer/MidiOutDevices.h"
#include "playback/timer/TimerClock.h"
#include "playback/timer/TimerEventBuffer.h"
#include "playback/timer/TimerMessages.h"

using TBufferHandle = uint32_t;

// The nine values of SetTimerData and StartTimer.
struct TTimerData {
  int32_t playFlag = 1;
  int32_t barMs = 0;
  int32_t beatMs = 0;
  int32_t reserved = -1;
  int32_t startTime = 0;
  TTimerWindow window = nullptr;
  TBufferHandle buffer = 0;
  uint32_t flags = 0;
  uint32_t outputMask = 0;
};

constexpr uint32_t kTimerPeriodMicros = 1000;
constexpr uint32_t kMaxBufferCapacity = 1u << 20;

class CTimerLibrary {
 public:
  CTimerLibrary(ITimerClock& clock, bool useAlsa);
  ~CTimerLibrary();
  CTimerLibrary(const CTimerLibrary&) = delete;
  CTimerLibrary& operator=(const CTimerLibrary&) = delete;

  // The instance the exported functions serve; null leaves them inert.
  static CTimerLibrary* Current();
  static void SetCurrent(CTimerLibrary* library);

  int Initialize(TTimerWindow window);
  // Stops the clock and recording and closes every device.
  void Shutdown();

  int SetTimerData(const TTimerData& data);
  int StartTimer(const TTimerData& data);
  void StopTimer();
  int GoToTime(int32_t time, TTimerWindow window, TBufferHandle buffer);

  void EnableSound(uint32_t mask);
  void DisableSound();
  void AllNotesOff();
  int MidiMessage(uint32_t word, uint32_t parameter);

  TBufferHandle AllocBuffer(uint32_t capacity);
  void FreeBuffer(TBufferHandle buffer);
  // Runs f on the buffer under the library's lock; returns fallback for an
  // unknown handle.
  template <typename R, typename F>
  R WithBuffer(TBufferHandle handle, R fallback, F&& f);
  int PutEvent(TBufferHandle buffer, const TTimerEvent* record);
  void SetDirection(TBufferHandle buffer, int direction);

  int StartRecord(int32_t playFlag, TTimerWindow window, TBufferHandle playBuffer, TBufferHandle recordBuffer,
                  int32_t startTime, int32_t endTick, int32_t startOnFirst, uint32_t inputMask);
  void StopRecord();
  int StartEcho(uint32_t inputMask, uint32_t outputMask);
  int StopEcho();

  uint32_t OutGetNumDevs();
  uint32_t OutGetDevCaps(uint32_t id, TMidiOutCaps* caps, uint32_t size);
  template <typename F>
  void WithDevices(F&& f) {
    std::lock_guard lock(m_mutex);
    f(m_devices);
  }

  // What the clock stands on now (for tests and the benchmark).
  int32_t ClockTime();
  bool IsRunning();
  // The microsecond at which the play buffer's first record falls due (the
  // clock's time when it is overdue, or when the clock stands and so plays
  // records as they are put); nothing while no record waits to be played.
  // A driver that steps the clock itself moves it straight there.
  std::optional<int64_t> NextDueMicros();

 private:
  struct TClockState {
    int64_t anchorMicros = 0;
    int64_t anchorTick = 0;
    int32_t division = 120;
    int32_t tempo = 500000;
    int32_t fast = 100;
    int32_t slow = 100;
    int direction = 1;
  };

  CTimerEventBuffer* FindLocked(TBufferHandle handle);
  int Arm(const TTimerData& data, bool run);
  int ArmLocked(const TTimerData& data, bool run);
  void StopThread();
  void ThreadMain();
  int64_t ServiceLocked(int64_t now);
  void PlayDueLocked(CTimerEventBuffer& buffer, int64_t now);
  void PlayRecordLocked(const TTimerEvent& record, int direction, int64_t now);
  void PostNoticesLocked(CTimerEventBuffer& buffer, int64_t now);
  int64_t NextDeadlineLocked(CTimerEventBuffer* buffer, int64_t now);
  void ApplyCommandLocked(uint32_t word, uint32_t parameter, int64_t now);
  void SendShortLocked(uint32_t word, uint32_t mask, bool fromBuffer);
  void SendToMaskLocked(uint32_t word, uint32_t mask);
  void OnInput(uint32_t device, uint32_t word);
  void ClickLocked(int64_t now);
  uint32_t KeptValueLocked(uint32_t command) const;
  void RecordInputLocked(uint32_t device, uint32_t word, int64_t now);
  void UpdateInputs();

  int64_t TickAtLocked(int64_t micros) const;
  int64_t CurrentTickLocked(int64_t now) const;
  int64_t MicrosAtTickLocked(int64_t tick) const;
  void AnchorLocked(int64_t tick, int64_t micros);
  void SetTempoFromLocked(int32_t tempo, int64_t fromTick, int64_t now);
  void ResetStateLocked(int64_t now);

  ITimerClock& m_clock;
  std::mutex m_mutex;
  CMidiOutDevices m_devices;
  std::map<TBufferHandle, std::unique_ptr<CTimerEventBuffer>> m_buffers;
  TBufferHandle m_nextHandle = 1;
  TTimerWindow m_window = nullptr;

  TTimerData m_timer;
  bool m_armed = false;    // timer data set: the thread serves the play buffer
  bool m_running = false;  // the clock moves
  bool m_stopThread = false;
  std::thread m_thread;
  TClockState m_state;

  int64_t m_lastPostedTick = INT64_MIN;
  bool m_takenWaiting = false;
  TTimerEvent m_lastTaken;
  bool m_endPosted = false;

  uint32_t m_enabledMask = 0;
  std::map<uint32_t, uint32_t> m_targetFlags;   // (port << 4 | channel) -> flags of 0x81
  std::map<uint32_t, uint32_t> m_targetSounds;  // the same for 0x82
  std::map<uint32_t, uint32_t> m_portVolumes;   // (command << 8 | port) -> value of 0x83 to 0x85
  std::map<uint32_t, uint32_t> m_keptCommands;  // command -> last value of 0x8a to 0x93, 0x97

  bool m_recording = false;
  int64_t m_lastClickBeat = -1;
  bool m_waitFirst = false;
  TBufferHandle m_recordBuffer = 0;
  int32_t m_recordEnd = -1;
  uint32_t m_recordInputs = 0;  // bit d: input device d
  bool m_echo = false;
  uint32_t m_echoInputs = 0;  // bit d: input device d
  uint32_t m_echoOutputs = 0;
  // Last: its RtMidi threads call into the members above until it is gone.
  std::unique_ptr<CMidiInDevices> m_inputs;
};

template <typename R, typename F>
R CTimerLibrary::WithBuffer(TBufferHandle handle, R fallback, F&& f) {
  std::lock_guard lock(m_mutex);
  CTimerEventBuffer* buffer = FindLocked(handle);
  return buffer ? f(*buffer) : fallback;
}
