/*
 * Checks the tables, stroke and stem patterns and candidate records behind key signature reading,
 * mostly by calling them without a page. The step table comes first, because the flat recogniser
 * takes its steps from it. Later cases fill candidate records by hand to check their bounding box
 * and how overlapping ones are dropped. The last case paints two sharps, loads the page and runs
 * the treble sharp recogniser over it.
 */
#include "recognition/signatures/KeySignatureRecognizer.h"

#include <gtest/gtest.h>

#include <vector>

#include "recognition/signatures/AccidentalFixtures.h"
#include "recognition/signatures/SharpSignatureRecognizer.h"
#include "recognition/symbols/LocPage.h"

namespace {

// Steps from the top line; the pitch of a step repeats every 7.
int PitchClass(int step) { return ((step % 7) + 7) % 7; }

// Signs start step columns apart and share top and height, so records differ only in place, count
// and widths: Naturals(100, {8, 14, 10}) has lefts 100, 114 and 128 and ends at 138.
TKeySigCandidate Naturals(int left, std::initializer_list<int> widths, int step = 14) {
  TKeySigCandidate c;
  c.Init(0, 0, 2, 0);
  for (int w : widths) {
    c.rects[static_cast<size_t>(c.count)] = {left + c.count * step, 200, w, 40};
    ++c.count;
  }
  return c;
}

}  // namespace

// Every clef's key stands where the treble's does, moved by the clef's
// distance from it: the same notes, an octave up or down at most.
TEST(KeySignatureRecognizer, AccidentalStepsAreTheTrebleKeysMovedByTheClef) {
  struct Case {
    int kind;
    int clef;
    int shift;  // steps from the treble's
  };
  const std::array<int, 7> trebleFlats = GetAccidentalSteps(1, 0);
  // Written out because GetAccidentalSteps has no places for sharps at clef 0, as the end of this
  // test checks.
  const std::array<int, 7> trebleSharps{0, 3, -1, 2, 5, 1, 4};
  for (const Case& c : {Case{1, 1, 2}, Case{1, 2, -1}, Case{1, 3, 1}, Case{1, 5, -2}, Case{0, 2, 6}, Case{0, 3, 1},
                        Case{0, 5, 5}}) {
    const std::array<int, 7> steps = GetAccidentalSteps(c.kind, c.clef);
    const std::array<int, 7>& treble = c.kind == 1 ? trebleFlats : trebleSharps;
    for (size_t i = 0; i < 7; ++i) {
      // -1 can mean that there is no place, so it is not compared here; the two entries that
      // matter are pinned after the loop.
      if (steps[i] == -1) continue;
      // Compared modulo 7 because a sign may move by an octave: for sharps at clef 5 the second is
      // 3 + 5 = 8, and steps 8 and 1 both pass.
      EXPECT_EQ(PitchClass(steps[i]), PitchClass(treble[i] + c.shift)) << c.kind << " " << c.clef << " " << i;
      EXPECT_GE(steps[i], -1);
      EXPECT_LE(steps[i], 9);
    }
  }
  EXPECT_EQ(trebleFlats, (std::array<int, 7>{4, 1, 5, 2, 6, 3, 7}));
  // The seventh flat would belong at 7 + 2 = 9, which is not the note of -1, so -1 means no place
  // here. The sixth sharp below belongs at 1 + 5 = 6, and -1 is that same note an octave up.
  EXPECT_EQ(GetAccidentalSteps(1, 1)[6], -1);
  EXPECT_EQ(GetAccidentalSteps(0, 5)[5], -1);
  for (int kind : {0, 1}) {
    for (int step : GetAccidentalSteps(kind, 4)) EXPECT_EQ(step, -1);
  }
  for (int step : GetAccidentalSteps(0, 0)) EXPECT_EQ(step, -1);
}

TEST(KeySignatureRecognizer, FlatPatternsExistForTheFourClefKindsOnly) {
  for (int clef = 0; clef <= 5; ++clef) {
    const FlatSignatureRecognizer recogniser(nullptr, clef);
    const bool patterned = clef == 1 || clef == 2 || clef == 3 || clef == 5;
    for (const TStrokePattern& p : recogniser.Patterns()) {
      EXPECT_EQ(p.aCount > 0, patterned) << clef;
      EXPECT_LE(p.aCount, 10);
      EXPECT_LE(p.bCount, 11);
      for (int i = 0; i < p.aCount; ++i) EXPECT_LE(p.a[static_cast<size_t>(i)].test, 1);
    }
    EXPECT_EQ(recogniser.Steps(), GetAccidentalSteps(1, clef));
  }
  // The first flat's stem of clef kind 1 must cover steps 3, 5 and 7 and
  // leave -1 and 9 free.
  const FlatSignatureRecognizer bass(nullptr, 1);
  const TStrokePattern& first = bass.Patterns()[0];
  ASSERT_EQ(first.aCount, 6);
  EXPECT_EQ(first.a[2].step, 3);
  EXPECT_EQ(first.a[2].expected, 1);
  EXPECT_EQ(first.a[5].step, 9);
  EXPECT_EQ(first.a[5].expected, 0);
}

TEST(KeySignatureRecognizer, ACandidatesBoxIsTheUnionOfItsCountedSigns) {
  TKeySigCandidate c;
  c.Init(3, 0, 1, 0);
  EXPECT_TRUE(c.GetBoundingRect().IsEmpty());
  c.rects[0] = {100, 210, 10, 30};
  c.rects[1] = {114, 200, 10, 30};
  // Lies beyond count, so it must not stretch the box; the two counted signs span columns 100 to
  // 124 and rows 200 to 240.
  c.rects[2] = {500, 0, 10, 10};
  c.count = 2;
  EXPECT_EQ(c.GetBoundingRect(), (TLocRect{100, 200, 24, 40}));
}

TEST(KeySignatureRecognizer, StemPatternsAreDarkAtTheStepAndLightFarFromIt) {
  struct Case {
    int step;
    std::vector<TColumnEntry> entries;
  };
  const Case cases[] = {
      {4, {{3, 600, 1}, {5, 600, 1}, {-1, 350, 0}, {9, 350, 0}}},
      {3, {{3, 750, 1}, {-1, 400, 0}, {7, 400, 0}, {9, 350, 0}}},
      {-1, {{-1, 750, 1}, {3, 400, 0}, {5, 350, 0}, {7, 350, 0}, {9, 350, 0}}},
  };
  for (const Case& c : cases) {
    const TColumnPattern p = BuildStemPattern(c.step);
    EXPECT_EQ(p.step, c.step);
    ASSERT_EQ(p.count, static_cast<int>(c.entries.size())) << c.step;
    for (size_t i = 0; i < c.entries.size(); ++i) {
      EXPECT_EQ(p.entries[i].step, c.entries[i].step) << c.step << " " << i;
      EXPECT_EQ(p.entries[i].weight, c.entries[i].weight);
      EXPECT_EQ(p.entries[i].dark, c.entries[i].dark);
    }
  }
  // One-sided: the light entries only below (side 0) or above (side 1).
  const TColumnPattern below = NaturalSignatureRecognizer::BuildStemPattern(3, 0, true);
  const TColumnPattern above = NaturalSignatureRecognizer::BuildStemPattern(3, 1, true);
  // Steps grow downwards, so below step 3 there are 7 and 9 and above it only -1; with the dark
  // entry that makes three and two, and the two-sided pattern has all four.
  ASSERT_EQ(below.count, 3);
  EXPECT_EQ(below.entries[1].step, 7);
  ASSERT_EQ(above.count, 2);
  EXPECT_EQ(above.entries[1].step, -1);
  EXPECT_EQ(NaturalSignatureRecognizer::BuildStemPattern(3, 0, false).count, 4);
}

TEST(KeySignatureRecognizer, OfOverlappingNaturalRecordsTheFullerOrMoreEvenStays) {
  struct Case {
    TKeySigCandidate a;
    TKeySigCandidate b;
    int kept;       // records left
    int keptCount;  // the first one's naturals
    int keptWidth;  // its first sign's width
  };
  // More naturals win first. With equal counts the even widths 11, 11, 11 beat 8, 14, 10, tried in
  // both orders so that position cannot decide. Records that lie apart both stay.
  const Case cases[] = {
      {Naturals(100, {10, 10}), Naturals(100, {10, 10, 10}), 1, 3, 10},
      {Naturals(100, {10, 10, 10}), Naturals(104, {10, 10}), 1, 3, 10},
      {Naturals(100, {8, 14, 10}), Naturals(102, {11, 11, 11}), 1, 3, 11},
      {Naturals(102, {11, 11, 11}), Naturals(100, {8, 14, 10}), 1, 3, 11},
      {Naturals(100, {10, 10}), Naturals(300, {10, 10}), 2, 2, 10},
  };
  for (const Case& c : cases) {
    std::vector<TKeySigCandidate> records{c.a, c.b};
    const int n = NaturalSignatureRecognizer::RemoveOverlaps(records, 0, 2);
    EXPECT_EQ(n, c.kept);
    // The survivor must be in the first slot even when it was passed second.
    EXPECT_EQ(records[0].count, c.keptCount);
    EXPECT_EQ(records[0].rects[0].width, c.keptWidth);
  }
}

// Two drawn sharps at the treble key's first two places (spacing 20):
// centres closer than (3 * 20 + 2) / 4 = 15 or further than (3 * 20 + 1) / 2
// = 30 columns apart are no key. Without an engine the geometry alone
// decides.
TEST(KeySignatureRecognizer, TwoSharpsAreAKeyOnlyAtAKeysSpacing) {
  struct Case {
    int distance;
    int keys;
  };
  // Both sharps are painted alike, so the distance of their left edges is that of their centres:
  // 22 lies within 15 to 30, 12 and 40 outside.
  for (const Case& c : {Case{22, 1}, Case{12, 0}, Case{40, 0}}) {
    accidentals::AccidentalPage page;
    page.Sharp(300, accidentals::StepRow(0));
    page.Sharp(300 + c.distance, accidentals::StepRow(3));
    TPageState& state = page.Load();
    CLocPage& locPage = *state.locPage;
    locPage.InitStaveParams(0, &state.staveTable->staves[0], &state.bitmap, 22,
                            23, 0);
    std::vector<TKeySigCandidate> records(kMaxKeySigCandidates);
    TrebleSharpSignatureRecognizer sharps(&locPage);
    const int n = sharps.Run(records);
    EXPECT_EQ(n, c.keys) << c.distance;
    // With no key found the records hold no result to check.
    if (n > 0) {
      EXPECT_EQ(records[0].count, 2);
      EXPECT_EQ(records[0].accidentalKind, 0);
    }
  }
}
