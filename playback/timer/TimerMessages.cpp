/*
 * Carries notices between threads: Post either hands one to the forwarder or queues it for the
 * popping methods, with one mutex guarding both.
 */
#include "playback/timer/TimerMessages.h"

void CTimerMessageQueue::SetForwarder(Forwarder forwarder) {
  std::lock_guard lock(m_mutex);
  m_forwarder = std::move(forwarder);
}

void CTimerMessageQueue::Post(uint32_t message, uint32_t wParam, int32_t lParam) {
  // Called through a copy after the lock is released, so a forwarder may use this queue without
  // deadlock.
  Forwarder forwarder;
  {
    std::lock_guard lock(m_mutex);
    if (m_forwarder) forwarder = m_forwarder;
    else m_messages.push_back({message, wParam, lParam});
  }
  if (forwarder) {
    forwarder({message, wParam, lParam});
    return;
  }
  m_posted.notify_all();
}

bool CTimerMessageQueue::TryPop(TTimerMessage& out) {
  std::lock_guard lock(m_mutex);
  if (m_messages.empty()) return false;
  out = m_messages.front();
  m_messages.pop_front();
  return true;
}

bool CTimerMessageQueue::WaitPop(TTimerMessage& out, std::chrono::milliseconds timeout) {
  std::unique_lock lock(m_mutex);
  // The condition is tested under the lock, so earlier notices and spurious wake-ups are handled.
  if (!m_posted.wait_for(lock, timeout, [&] { return !m_messages.empty(); })) return false;
  out = m_messages.front();
  m_messages.pop_front();
  return true;
}

std::vector<TTimerMessage> CTimerMessageQueue::Drain() {
  std::lock_guard lock(m_mutex);
  std::vector<TTimerMessage> all(m_messages.begin(), m_messages.end());
  m_messages.clear();
  return all;
}
