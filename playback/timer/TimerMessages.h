#pragma once
// The notices the timer library posts to the playback window. The window is a
// thread-safe queue: the clock thread posts, the window's owner drains.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

constexpr uint32_t kWmUser = 0x400;
constexpr uint32_t WM_PERIOD = kWmUser + 262;      // 1286: clock tick, lParam = clock time
constexpr uint32_t WM_TAKENEVENT = kWmUser + 263;  // 1287: wParam = record time, lParam = its cookie
constexpr uint32_t WM_ENDOFPLAY = kWmUser + 264;   // 1288: nothing left to play
constexpr uint32_t WM_INPUTEVENT = kWmUser + 265;  // 1289: input waits in the record buffer

struct TTimerMessage {
  uint32_t message = 0;
  uint32_t wParam = 0;
  int32_t lParam = 0;
  bool operator==(const TTimerMessage&) const = default;
};

class CTimerMessageQueue {
 public:
  // Takes each notice as it is posted, on the poster's thread, in place of
  // the queue (the application hands them to its event loop); null keeps
  // them in the queue again.
  using Forwarder = std::function<void(const TTimerMessage&)>;
  void SetForwarder(Forwarder forwarder);

  void Post(uint32_t message, uint32_t wParam, int32_t lParam);
  // The oldest notice, without waiting; false when none waits.
  bool TryPop(TTimerMessage& out);
  // Waits up to the timeout for a notice.
  bool WaitPop(TTimerMessage& out, std::chrono::milliseconds timeout);
  std::vector<TTimerMessage> Drain();

 private:
  std::mutex m_mutex;
  std::condition_variable m_posted;
  std::deque<TTimerMessage> m_messages;
  Forwarder m_forwarder;
};

// The playback window as the library knows it. The queue must outlive the
// library's use of it: stop the timer and recording before it goes.
using TTimerWindow = CTimerMessageQueue*;
