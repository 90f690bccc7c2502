/*
 * Tracks scrubbing: starting resets the step count but keeps the tick.
 */
#include "midiui/MidiShuttleStandIn.h"

void CMidiShuttleStandIn::StartShuttle(CMidi* midi) {
  m_midi = midi;
  m_steps = 0;
}

void CMidiShuttleStandIn::ShuttleTo(int32_t tick) {
  m_tick = tick;
  ++m_steps;
}
