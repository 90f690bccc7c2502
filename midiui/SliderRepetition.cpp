/*
 * Counts timer ticks into repeats that speed up, from StartCounting until StopCounting.
 */
#include "midiui/SliderRepetition.h"

#include <algorithm>

void CMCRepetition::StartCounting() {
  m_totalTicks = 0;
  m_repeats = 0;
  m_sinceRepeat = 0;
  m_interval = 7;
  m_inside = true;
  m_active = true;
}

bool CMCRepetition::OnTimerTick() {
  if (!m_active || !m_inside) return false;
  ++m_totalTicks;
  if (++m_sinceRepeat < m_interval) return false;
  OnRepeat();
  ++m_repeats;
  m_sinceRepeat = 0;
  // From 7 the wait drops by 4 to 3, then by 2 to 1, where max holds it.
  m_interval = std::max(1, m_interval - (m_interval + 1) / 2);
  return true;
}

bool CMCRepetition::StopCounting() {
  if (!m_active) return false;
  m_active = false;
  return true;
}
