#pragma once
// Where a MIDI view that scrolled now stands, for the other views of the
// same part while every view shows the same time range.

#include <cstdint>

#include "midi/MidiHints.h"

class CMidiSynchronizeHint : public CMidiUpdateHint {
 public:
  CMidiSynchronizeHint(int partIndex, int32_t tick) : m_partIndex(partIndex), m_tick(tick) {}
  int GetPartIndex() const { return m_partIndex; }
  int32_t GetTick() const { return m_tick; }

 private:
  int m_partIndex;
  int32_t m_tick;
};
