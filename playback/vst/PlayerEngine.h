#pragma once
// The sound render engine: MIDI messages queued from any thread are handed,
// with their frame offsets, to the plug-in chain once a block; the chain's
// output goes to the wave device as 16-bit stereo. A timer asks a render
// thread for a block every period of its clock.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "playback/vst/LevelKeeper.h"
#include "playback/vst/PlayerEngineClock.h"
#include "playback/vst/VstInterface.h"
#include "playback/vst/VstOutWaveDevice.h"

class CPlayerEngine;
class CVstEffect;
class CVstHost;

class CPlayerEngineTimer {
 public:
  explicit CPlayerEngineTimer(IPlayerEngineClock& clock) : m_clock(clock) {}
  virtual ~CPlayerEngineTimer();
  CPlayerEngineTimer(const CPlayerEngineTimer&) = delete;
  CPlayerEngineTimer& operator=(const CPlayerEngineTimer&) = delete;

  void Prepare(CPlayerEngine* engine);
  bool Start(uint32_t period);
  bool Stop();
  // Requests a block when more than a period has passed since the last one.
  virtual void Tick();

  uint32_t GetPeriod() const { return m_period; }
  uint32_t GetCarry() const { return m_carry; }
  uint32_t GetInterval() const { return m_interval; }

  static constexpr uint32_t kMinimumPeriod = 1;

 private:
  void Run();

  IPlayerEngineClock& m_clock;
  CPlayerEngine* m_engine = nullptr;
  uint32_t m_period = 0;
  uint32_t m_carry = 0;
  uint32_t m_base = 0;
  uint32_t m_last = 0;
  uint32_t m_interval = 0;
  std::thread m_thread;
  std::mutex m_stopLock;
  std::condition_variable m_stopWake;
  bool m_stop = false;
};

class CPlayerEngineThread {
 public:
  CPlayerEngineThread() = default;
  ~CPlayerEngineThread();
  CPlayerEngineThread(const CPlayerEngineThread&) = delete;
  CPlayerEngineThread& operator=(const CPlayerEngineThread&) = delete;

  bool Start(CPlayerEngine* engine);
  // Ends the thread and waits for it; true when nothing was running too.
  bool Stop();
  // False, and the block is dropped, while the previous one still renders.
  bool Request(float** inputs, uint32_t frames, uint32_t stamp, uint32_t channels);
  bool IsBusy();
  bool IsStarted() const { return m_thread.joinable(); }

 private:
  void Loop();
  bool SetBusy(bool busy);

  CPlayerEngine* m_engine = nullptr;
  std::thread m_thread;
  std::mutex m_eventLock;
  std::condition_variable m_event;
  bool m_signalled = false;
  bool m_stop = false;
  float** m_inputs = nullptr;
  uint32_t m_frames = 0;
  uint32_t m_stamp = 0;
  uint32_t m_channels = 0;
  std::timed_mutex m_mutex;
  bool m_busy = false;
};

class CPlayerEngine {
 public:
  static constexpr double kSampleRate = 44100.0;
  static constexpr uint32_t kBlockSize = 4410;
  static constexpr uint32_t kQueueWords = 4000;
  static constexpr uint32_t kQueueLimit = 2000;

  // The sound card and the system clock unless others are given.
  explicit CPlayerEngine(std::unique_ptr<CVstOutWaveDevice> device = nullptr,
                         std::shared_ptr<IPlayerEngineClock> clock = nullptr);
  ~CPlayerEngine();
  CPlayerEngine(const CPlayerEngine&) = delete;
  CPlayerEngine& operator=(const CPlayerEngine&) = delete;

  bool Start(CVstHost* host);
  bool Stop();
  bool StartTimer();
  bool StopTimer();
  bool Push(uint32_t message);
  void Render(float** inputs, uint32_t frames, uint32_t channels, uint32_t stamp);

  bool IsRunning() const { return m_running; }
  TVstTimeInfo* GetTimeInfo() { return &m_timeInfo; }
  CPlayerEngineTimer& GetTimer() { return m_timer; }
  CPlayerEngineThread& GetThread() { return m_thread; }
  CVstOutWaveDevice& GetWaveDevice() { return *m_device; }
  IPlayerEngineClock& GetClock() { return *m_clock; }
  float** GetInputTable() { return m_inputTable; }
  uint32_t CountQueuedMessages();
  // The stamp a message gets, and a block's: the clock's milliseconds.
  uint32_t Now() { return m_clock->Now(); }
  // Where in a block of the frames stamped blockStamp a message stamped
  // messageStamp starts: one stamped at the block's time or later by its
  // distance from it (the last frame at most), one stamped before it at a
  // fixed latency of one block.
  static int32_t FrameOffset(uint32_t messageStamp, uint32_t blockStamp, uint32_t frames);

 private:
  void ResetTimeInfo();
  [[nodiscard]] bool OpenWaveDevice();
  void ProcessEffect(CVstEffect& effect, float** inputs, uint32_t frames, uint32_t channels, TVstEvents* events);
  void Mix(CVstEffect* last, uint32_t frames);

  std::shared_ptr<IPlayerEngineClock> m_clock;
  CVstHost* m_host = nullptr;
  std::vector<CVstEffect*> m_effects;
  std::atomic<bool> m_running = false;
  CPlayerEngineThread m_thread;
  std::mutex m_queueLock;
  CPlayerEngineTimer m_timer;
  TVstTimeInfo m_timeInfo;
  std::vector<uint32_t> m_queue;
  uint32_t m_queueCount = 0;
  std::vector<float> m_input[2];
  std::vector<float> m_output[2];
  float* m_inputTable[2] = {};
  std::unique_ptr<CVstOutWaveDevice> m_device;
  CLevelKeeper m_level{kSampleRate};
};
