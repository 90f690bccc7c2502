#pragma once
// One side of a transposition: the clef and key a measure is read (or
// written) under, the shift from the source side, and the alteration in
// force at every staff position of the measure as the notes pass. The job
// keeps a source and a target side and moves each note from one to the other.

#include <array>
#include <cstdint>

// Keys above 7 fifths come round again from the flat side; every other
// number stays.
int32_t NormaliseKey(int32_t key);

// Steps and semitones that a clef kind adds to a position and a pitch read
// under it, against the treble clef; no pitch clef adds nothing.
int32_t ClefStepOffset(int32_t clefKind);
int32_t ClefSemitoneOffset(int32_t clefKind);

struct TTransposeState {
  static constexpr int32_t kTableSize = 80;
  // Positions filled from the key; the rest of the table starts at 0.
  static constexpr int32_t kKeyFilled = 70;
  static constexpr int32_t kMaxFifths = 7;

  // Kinds of transposition.
  static constexpr int32_t kClefChange = 0;
  static constexpr int32_t kKeyChange = 1;
  static constexpr int32_t kPitchChange = 2;

  int32_t clef = 1;
  int32_t chordKey = 0;
  int32_t semiShift = 0;
  int32_t stepShift = 0;
  int32_t srcKey = 0;
  int32_t dstKey = 0;
  int32_t kind = 0;
  std::array<int8_t, kTableSize> alterations{};
  // Set when a position fell outside the table: the run cannot be trusted.
  uint8_t failed = 0;

  void Init();
  void ResetAlterations(int32_t key);

  static int32_t CodeToAlteration(int32_t code);
  static int32_t AlterationToCode(int32_t alteration);

  // The table index of a position under this side's clef; -1 outside.
  int32_t IndexOf(int32_t position) const;
  // The step letter of the position (0 = C); -1 outside the table.
  int32_t LetterOf(int32_t position) const;
  // Pitch with the alteration in force, and without it. Outside the table
  // both mark the side failed and answer 0.
  int32_t PitchAt(int32_t position);
  int32_t NaturalPitchAt(int32_t position);
  // The alteration in force; writing outside the table only marks failure.
  int32_t AlterationAt(int32_t position);
  void SetAlterationAt(int32_t position, int32_t alteration);

  // The target's semitone and step shift from the source, for the direction
  // type (0 keep, 1 up, -1 down, 2 closest) and the amount.
  static void ComputeInterval(TTransposeState& target, TTransposeState& source, int32_t type, int32_t amount);
  // The note value is accidental code × 256 + position byte; the answer is
  // the new position byte with the accidental to print (0: none) × 256.
  static int32_t TransposePosition(TTransposeState& target, int32_t value, TTransposeState& source,
                                   int32_t strategy);

 private:
  // Pitch of a position; with alterations the one in force is added.
  int32_t Pitch(int32_t position, bool altered);
};
