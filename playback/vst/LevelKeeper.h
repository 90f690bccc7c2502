#pragma once
// The level of the mixed output. Instruments sound as loud as their notes
// ask, so a lone melody comes out some 20 dB below a full orchestra, and a
// dozen channels at full volume run past full scale. The keeper lifts quiet
// music towards a steady floor, slowly, so that the dynamics within a phrase
// stay; it brings music that runs loud down to a top level as slowly, and
// holds every peak under full scale at once, so that no sample clips. Music
// between the floor and the top whose peaks stay under the ceiling passes
// unchanged.

#include <cstdint>

class CLevelKeeper {
 public:
  // The level quiet music is lifted to and the one loud music is brought
  // down to: the root mean square of both channels, full scale 1 (-15 and
  // -12.5 dBFS). Rests and the tails of notes lie below the floor, so that a
  // whole sparse piece lands a few decibels under it.
  static constexpr double kFloorLevel = 0.177828;
  static constexpr double kTopLevel = 0.237137;
  // No sample comes out louder (-1 dBFS), which leaves the conversion to
  // 16 bits its rounding.
  static constexpr double kCeiling = 0.891251;
  // Music is lifted by at most this factor (+24 dB).
  static constexpr double kMostLift = 15.848932;
  // Blocks quieter than this (-60 dBFS) are rests and tails: they leave the
  // measured level as it was.
  static constexpr double kGateLevel = 0.001;
  // How slowly the measured level follows the music, in seconds: it rises
  // soon, so that a loud entry is brought down within its first notes, and
  // falls slowly, so that the tail of a chord is not lifted.
  static constexpr double kRiseTime = 0.5;
  static constexpr double kFallTime = 2.0;
  // After a peak was held down the gain comes back at most this fast.
  static constexpr double kRiseDbPerSecond = 20.0;
  // A sound after this long a silence is measured afresh, so that a new play
  // starts at its own level.
  static constexpr double kFreshAfterSeconds = 3.0;

  explicit CLevelKeeper(double sampleRate) : m_sampleRate(sampleRate) {}

  // Forgets all that was heard: the next sound is measured afresh.
  void Reset();
  // Brings a block of the two channels to its level, in place.
  void Apply(float* left, float* right, uint32_t frames);

  // The gain the last block ended with.
  double GetGain() const { return m_gain; }

 private:
  // The gain the measured level asks for, 1 while nothing was heard.
  double Lift() const;
  void Measure(double meanSquare, uint32_t frames);

  double m_sampleRate;
  bool m_heard = false;
  double m_meanSquare = 0.0;
  double m_quietFrames = 0.0;
  double m_gain = 1.0;
};
