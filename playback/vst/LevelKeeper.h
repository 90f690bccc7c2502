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
  // How slowly the measured level falls after the music grew quieter, in
  // seconds, so that the tail of a chord is not lifted. It rises with a
  // louder block at once, by at most kMostRise a block: each note is
  // measured by its own entry, the first note of a play as the same note
  // later, while a single loud block (a stroke, a click) cannot hold the
  // music down for long.
  static constexpr double kFallTime = 2.0;
  static constexpr double kMostRise = 4.0;  // in mean square: +6 dB
  // For this long after a fresh sound the measure rises without bound: the
  // first block holds only the start of the first note.
  static constexpr double kFirstNoteSeconds = 0.1;
  // After a peak was held down the gain comes back at most this fast.
  static constexpr double kRiseDbPerSecond = 20.0;
  // A gain brought down goes down over this long at the block's start, so
  // that the entry that asked for it is not played louder than it.
  static constexpr double kLowerSeconds = 0.001;
  // A sound after this long a silence is measured afresh, so that a new play
  // starts at its own level.
  static constexpr double kFreshAfterSeconds = 3.0;
  // A fresh sound that begins this far into its block is measured from its
  // first audible sample: measured with the silence before it, a note that
  // starts late in a block would be lifted as if it were that quiet.
  static constexpr double kLateStartSeconds = 0.001;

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
  // The mean square of the block, and of its part from its first audible
  // sample on.
  void Measure(double meanSquare, double soundingMeanSquare, uint32_t frames);

  double m_sampleRate;
  bool m_heard = false;
  double m_meanSquare = 0.0;
  double m_quietFrames = 0.0;
  // Frames heard since the sound was measured afresh.
  double m_heardFrames = 0.0;
  double m_gain = 1.0;
};
