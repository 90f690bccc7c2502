#pragma once
// The mix-in of measure symbols that change the tempo of the performance
// (metronome marks, tempo words). The MIDI model reads and changes their
// tempo through it and moves them in time; each keeps a tempo event as its
// MIDI twin, which the builder of the MIDI twin places and sets.

#include <cstdint>

class CEditTransaction;
class CMidiSystem;

class ITempoChange {
 public:
  ITempoChange() = default;
  ITempoChange(const ITempoChange&) = delete;
  ITempoChange& operator=(const ITempoChange&) = delete;
  virtual ~ITempoChange() = default;

  // Quarter notes per minute.
  virtual int32_t GetTempo() const = 0;
  // The tempo the change plays: that of its quarters a minute, unless it
  // keeps an exact one.
  virtual int32_t GetMicrosecondsPerQuarter() const {
    const int32_t quarters = GetTempo();
    return quarters > 0 ? 60000000 / quarters : 0;
  }
  virtual void SetTempo(CEditTransaction& transaction, int32_t quartersPerMinute) = 0;
  // Score time inside the measure.
  virtual int32_t GetTime() const = 0;
  virtual void MoveToTime(CEditTransaction& transaction, CMidiSystem* bar, int32_t time) = 0;
};
