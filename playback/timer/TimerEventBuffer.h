#pragma once
// The library's circular buffer of timed records, with the direction in which
// it is played and the pending marks of the notices that concern it.

#include <cstdint>
#include <vector>

// One record, five 32-bit words as callers pack them. The cookies are keys of
// the caller's, handed back in notices and never read.
struct TTimerEvent {
  uint32_t time = 0;
  uint32_t forward = 0;
  uint32_t backward = 0;
  uint32_t cookie = 0;
  uint32_t cookie2 = 0;
  bool operator==(const TTimerEvent&) const = default;
};
static_assert(sizeof(TTimerEvent) == 20);

class CTimerEventBuffer {
 public:
  explicit CTimerEventBuffer(uint32_t capacity) : m_records(capacity) {}

  uint32_t Capacity() const { return static_cast<uint32_t>(m_records.size()); }
  uint32_t Count() const { return m_count; }
  bool IsFull() const { return m_count == m_records.size(); }
  bool IsEmpty() const { return m_count == 0; }

  bool Put(const TTimerEvent& record);
  bool Take(TTimerEvent& out);
  const TTimerEvent* Front() const { return m_count ? &m_records[m_head] : nullptr; }
  const TTimerEvent* LastPut() const { return m_hasLastPut ? &m_lastPut : nullptr; }
  void Clear();
  // Calls f on every record still waiting, oldest first; f may change it.
  template <typename F>
  void ForEach(F&& f) {
    for (uint32_t k = 0; k < m_count; ++k) f(m_records[(m_head + k) % m_records.size()]);
  }

  int direction = 1;  // 1: forward messages in rising time; -1: backward in falling time
  bool periodPending = false;
  bool takenPending = false;
  bool inputPending = false;

 private:
  std::vector<TTimerEvent> m_records;
  uint32_t m_head = 0;
  uint32_t m_count = 0;
  TTimerEvent m_lastPut;
  bool m_hasLastPut = false;
};
