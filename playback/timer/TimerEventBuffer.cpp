/*
 * Holds records in arrival order in a ring of fixed size: with 4 slots, head 3 and count 2, the
 * next Put writes slot 1.
 */
#include "playback/timer/TimerEventBuffer.h"

bool CTimerEventBuffer::Put(const TTimerEvent& record) {
  if (IsFull()) return false;
  m_records[(m_head + m_count) % m_records.size()] = record;
  ++m_count;
  m_lastPut = record;
  m_hasLastPut = true;
  return true;
}

bool CTimerEventBuffer::Take(TTimerEvent& out) {
  if (IsEmpty()) return false;
  out = m_records[m_head];
  m_head = (m_head + 1) % m_records.size();
  --m_count;
  return true;
}

void CTimerEventBuffer::Clear() {
  m_head = 0;
  m_count = 0;
  m_hasLastPut = false;
}
