#pragma once
// The time source of the library's clock thread. The steady clock serves the
// program; tests step a clock of their own and wait until the thread has
// served each step, so that what the clock did is known when Advance returns.

#include <condition_variable>
#include <cstdint>
#include <mutex>

// A time in microseconds with the step it was read at (always 0 for the
// steady clock), so that a stepped clock knows what the thread has served.
struct TClockReading {
  int64_t micros = 0;
  uint64_t step = 0;
};

class ITimerClock {
 public:
  virtual ~ITimerClock() = default;
  virtual TClockReading Read() = 0;
  // Blocks until the deadline (microseconds) or a Wake; may return early.
  virtual void WaitUntil(int64_t deadline, const TClockReading& served) = 0;
  // Ends the current or next wait at once.
  virtual void Wake() = 0;
  // A thread starts or stops waiting on this clock.
  virtual void Attach() {}
  virtual void Detach() {}
};

class CSteadyTimerClock : public ITimerClock {
 public:
  TClockReading Read() override;
  void WaitUntil(int64_t deadline, const TClockReading& served) override;
  void Wake() override;

 private:
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_woken = false;
};

// Time moves only by Advance, which returns once every attached thread has
// served the new time and waits again.
class CSteppedTimerClock : public ITimerClock {
 public:
  explicit CSteppedTimerClock(int64_t startMicros = 0) : m_now(startMicros) {}
  TClockReading Read() override;
  void WaitUntil(int64_t deadline, const TClockReading& served) override;
  void Wake() override;
  void Attach() override;
  void Detach() override;

  void Advance(int64_t micros);
  int64_t Now();

 private:
  bool AllServedLocked() const { return m_attached == m_idle && m_idleStep == m_step; }

  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::condition_variable m_served;
  int64_t m_now;
  uint64_t m_step = 1;
  uint64_t m_idleStep = 0;
  int m_attached = 0;
  int m_idle = 0;
  bool m_woken = false;
};
