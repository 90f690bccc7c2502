// The two sides of a transposition: intervals between keys, clefs and
// pitches, and the alteration table's bounds.

#include <gtest/gtest.h>

#include "instruments/transpose/ChordRootTransposer.h"
#include "instruments/transpose/TransposeState.h"

namespace {

struct TIntervalCase {
  int32_t kind;
  int32_t srcKey;
  int32_t dstKey;
  int32_t type;
  int32_t amount;
  int32_t semis;
  int32_t steps;
};

}  // namespace

TEST(TransposeState, IntervalsOfKeysClefsAndPitches) {
  const TIntervalCase cases[] = {
      {1, 0, 2, 1, 2, 2, 1},       // C to D up
      {1, 0, -2, 2, -2, -2, -1},   // C to Bb closest: down
      {1, 0, -2, 1, -2, 10, 6},    // C to Bb up
      {1, 0, 2, -1, 2, -10, -6},   // C to D down
      {1, 0, 0, 1, 0, 12, 7},      // the same key an octave up
      {1, 0, 2, 0, 2, 0, 0},       // notes stay
      {2, 0, 0, 0, 3, 3, 2},       // pitch +3
      {2, 0, 0, 0, -7, -7, -4},    // pitch -7
      {1, 6, 9, 0, 3, 0, 0},       // key 9 comes round to -3
  };
  for (const TIntervalCase& c : cases) {
    TTransposeState source;
    TTransposeState target;
    source.Init();
    target.Init();
    source.kind = target.kind = c.kind;
    source.srcKey = target.srcKey = c.srcKey;
    source.dstKey = target.dstKey = c.dstKey;
    TTransposeState::ComputeInterval(target, source, c.type, c.amount);
    EXPECT_EQ(target.semiShift, c.semis) << c.srcKey << "->" << c.dstKey << " type " << c.type;
    EXPECT_EQ(target.stepShift, c.steps) << c.srcKey << "->" << c.dstKey << " type " << c.type;
  }
  TTransposeState keyNine;
  keyNine.dstKey = 9;
  TTransposeState other;
  TTransposeState::ComputeInterval(keyNine, other, 0, 3);
  EXPECT_EQ(keyNine.dstKey, -3);
  EXPECT_EQ(NormaliseKey(9), -3);
  EXPECT_EQ(NormaliseKey(-9), -9);

  // Treble to bass, no octaves: twelve steps up the staff, the same note.
  TTransposeState treble;
  TTransposeState bass;
  treble.Init();
  bass.Init();
  treble.kind = bass.kind = 0;
  bass.clef = 2;
  TTransposeState::ComputeInterval(bass, treble, 0, 0);
  EXPECT_EQ(bass.stepShift, 12);
  treble.ResetAlterations(0);
  bass.ResetAlterations(0);
  EXPECT_EQ(TTransposeState::TransposePosition(bass, 128, treble, 1), 140);
}

TEST(TransposeState, PositionsOutsideTheTableMarkFailureInsteadOfReading) {
  TTransposeState state;
  state.Init();
  state.ResetAlterations(1);
  EXPECT_EQ(state.PitchAt(126), 60);
  EXPECT_EQ(state.PitchAt(129), 66);  // F sharp
  for (int32_t position : {90, 171, 255, -40}) {
    TTransposeState probe = state;
    EXPECT_EQ(probe.PitchAt(position), 0) << position;
    probe.SetAlterationAt(position, 1);
    EXPECT_EQ(probe.failed, 1) << position;
    EXPECT_EQ(probe.alterations, state.alterations) << position;
  }
  // The last index of the table is still inside.
  TTransposeState edge = state;
  edge.SetAlterationAt(170, 2);
  EXPECT_EQ(edge.failed, 0);
  EXPECT_EQ(edge.alterations[79], 2);
  // A note far below the bass clef fails the target as well.
  TTransposeState source = state;
  TTransposeState target = state;
  target.stepShift = -60;
  EXPECT_EQ(TTransposeState::TransposePosition(target, 126, source, 1), 126);
  EXPECT_EQ(target.failed, 1);
}

TEST(TransposeState, AccidentalCodesAndChordRoots) {
  for (int32_t alteration = -2; alteration <= 2; ++alteration) {
    EXPECT_EQ(TTransposeState::CodeToAlteration(TTransposeState::AlterationToCode(alteration)), alteration);
  }
  EXPECT_EQ(TTransposeState::AlterationToCode(5), 5);
  EXPECT_EQ(TTransposeState::CodeToAlteration(132), 0);
  TChordRootTransposer up{2, 0, true};
  EXPECT_EQ(up.TransposeRoot(7 | 0x80, 1), 1);           // B flat to C
  EXPECT_EQ(up.TransposeRoot(3, 1), 4 | 0x40);           // E to F sharp
  EXPECT_EQ(up.TransposeRoot(3, -1), 5 | 0x80);          // E to G flat
  EXPECT_EQ(up.TransposeRoot(0, 1), 0);                  // no letter
  TChordRootTransposer down{-1, 0, true};
  EXPECT_EQ(down.TransposeRoot(1, 0), 7);                // C to B
}
