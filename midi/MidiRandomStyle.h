#pragma once
// The randomizer style: moves note starts and velocities of whole tracks by
// small random amounts, small ones more likely than large ones. It draws
// from a source of numbers in 0..32767 that tests replace.

#include <cstdint>
#include <functional>

#include "midi/MidiStyles.h"

class CMidiNote;

// Numbers in 0..32767.
using TMidiRandomSource = std::function<int32_t()>;
// The program's own source, seeded from the time of day.
TMidiRandomSource TimeSeededMidiRandomSource();

class CMidiRandomStyle : public CMidiStyle {
 public:
  static constexpr int32_t kKind = 21;
  // The ranges are percentages the settings offer; values from elsewhere
  // are held to them.
  static constexpr int32_t kMinRange = 1;
  static constexpr int32_t kMaxRange = 50;

  CMidiRandomStyle(int32_t timeRange, int32_t velocityRange,
                   TMidiRandomSource source = TimeSeededMidiRandomSource());
  int32_t GetTimeRange() const { return m_timeRange; }
  int32_t GetVelocityRange() const { return m_velocityRange; }
  void SetRanges(int32_t timeRange, int32_t velocityRange);

  void ApplyBeforeGroups(CMidiMeasure* measure) override;
  // A chord at either end of the bar has the neighbouring bar rebuilt too.
  void OnMeasureChanged(CMidiMeasure* measure) override;
  // Moves the note's start within its bar and changes its velocity; false
  // when a move would leave the bar (the note then stays as it was).
  bool Randomise(CMidiNote& note);

 private:
  // A real in [-1, 1).
  double Draw();
  void Rechain(CMidiNote& head);

  int32_t m_timeRange = 5;
  int32_t m_velocityRange = 15;
  TMidiRandomSource m_source;
};
