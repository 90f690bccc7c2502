#pragma once
// Stand-in for the player's shuttle until the player scrubs by itself: it
// keeps whether a model is being scrubbed and where the scrubbing stands, so
// that a drag over the grid moves the position the player will resume at.

#include <cstdint>

class CMidi;

class CMidiShuttleStandIn {
 public:
  bool IsShuttling(const CMidi* midi) const { return midi && midi == m_midi; }
  void StartShuttle(CMidi* midi);
  void Stop() { m_midi = nullptr; }
  void SetPosition(int32_t tick) { m_tick = tick; }
  // One step of the scrub, to the tick.
  void ShuttleTo(int32_t tick);
  int32_t GetCurrentTick() const { return m_tick; }
  int32_t GetStepCount() const { return m_steps; }

 private:
  CMidi* m_midi = nullptr;
  int32_t m_tick = 0;
  int32_t m_steps = 0;
};
