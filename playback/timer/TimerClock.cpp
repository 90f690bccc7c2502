/*
 * Gives the timer thread its time and its sleep, from the system's steady clock or from one that
 * is stepped by hand. The thread loops over Read, its work and WaitUntil; for the stepped clock,
 * the reading handed back shows which step that work covered. Wake sets a flag under the mutex, so
 * one sent before the wait starts is not lost.
 */
#include "playback/timer/TimerClock.h"

#include <chrono>

TClockReading CSteadyTimerClock::Read() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return {std::chrono::duration_cast<std::chrono::microseconds>(since).count(), 0};
}

void CSteadyTimerClock::WaitUntil(int64_t deadline, const TClockReading&) {
  const std::chrono::steady_clock::time_point until{std::chrono::microseconds(deadline)};
  std::unique_lock lock(m_mutex);
  m_wake.wait_until(lock, until, [&] { return m_woken; });
  m_woken = false;
}

void CSteadyTimerClock::Wake() {
  {
    std::lock_guard lock(m_mutex);
    m_woken = true;
  }
  m_wake.notify_all();
}

TClockReading CSteppedTimerClock::Read() {
  std::lock_guard lock(m_mutex);
  return {m_now, m_step};
}

int64_t CSteppedTimerClock::Now() {
  std::lock_guard lock(m_mutex);
  return m_now;
}

void CSteppedTimerClock::WaitUntil(int64_t, const TClockReading& served) {
  std::unique_lock lock(m_mutex);
  // A step made since served was read has yet to be worked on, so the caller must read again
  // instead of counting as idle.
  if (m_woken || served.step != m_step) {
    m_woken = false;
    return;
  }
  ++m_idle;
  m_idleStep = served.step;
  m_served.notify_all();
  m_changed.wait(lock, [&] { return m_woken || m_step != served.step; });
  --m_idle;
  m_woken = false;
}

void CSteppedTimerClock::Wake() {
  {
    std::lock_guard lock(m_mutex);
    m_woken = true;
  }
  m_changed.notify_all();
}

void CSteppedTimerClock::Attach() {
  std::lock_guard lock(m_mutex);
  ++m_attached;
}

void CSteppedTimerClock::Detach() {
  {
    std::lock_guard lock(m_mutex);
    --m_attached;
  }
  m_served.notify_all();
}

void CSteppedTimerClock::Advance(int64_t micros) {
  std::unique_lock lock(m_mutex);
  m_now += micros;
  ++m_step;
  m_changed.notify_all();
  m_served.wait(lock, [&] { return m_attached == 0 || AllServedLocked(); });
}
