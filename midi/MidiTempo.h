#pragma once
// A tempo meta event: microseconds per quarter note.

#include <cstdint>

#include "midi/MidiTrackEvent.h"

class CMidiTempo : public CMidiTrackEvent {
 public:
  static constexpr int32_t kDefaultTempo = 500000;

  explicit CMidiTempo(uint32_t id) : CMidiTrackEvent(id) {}

  int32_t GetTempo() const { return m_tempo; }
  void SetTempo(int32_t microseconds) { m_tempo = microseconds; }
  // 60000000 / quarters per minute; 0 for a rate that is not positive.
  void SetBeatsPerMinute(int32_t quartersPerMinute) {
    m_tempo = quartersPerMinute > 0 ? 60000000 / quartersPerMinute : 0;
  }

 private:
  int32_t m_tempo = kDefaultTempo;
};
