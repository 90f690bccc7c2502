// The chord rules of a stem and of two stems side by side: the chord layout
// check, heads shared by two stems, the split of two voices on one line and
// the steps a shared copy takes from its neighbour.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "recognition/pipeline/StaveFixtures.h"
#include "recognition/symbols/LocStem.h"
#include "recognition/symbols/StaveParams.h"

namespace {

// Heads 16 rows high, 14 wide, a half spacing (10 rows) a step, step 128
// centred on row 140; left or right of a stem whose left edge is x.
CLocNote ChordHead(int step, bool left, int x = 100, bool filled = true) {
  CLocNote head;
  head.valid = 1;
  head.step = step;
  head.leftOfStem = left ? 1 : 0;
  const int centre = 140 - (step - 128) * 10;
  head.rect = left ? RECT{x - 14, centre - 8, x, centre + 8} : RECT{x + 2, centre - 8, x + 16, centre + 8};
  head.filled = filled ? 1 : 0;
  return head;
}

// The heads in slot order: the left ones first, each side from the highest
// step down, as the head search leaves them.
CLocStem ChordStemOf(const std::vector<CLocNote>& heads, int direction, RECT stem = RECT{100, 20, 102, 200}) {
  CLocStem s;
  s.stemRect = s.bounds = stem;
  s.direction = direction;
  for (bool left : {true, false}) {
    std::vector<CLocNote> side;
    for (const CLocNote& h : heads) {
      if ((h.leftOfStem == 1) == left) side.push_back(h);
    }
    std::sort(side.begin(), side.end(), [](const CLocNote& a, const CLocNote& b) { return a.step > b.step; });
    for (const CLocNote& h : side) s.AppendNote(h, false);
  }
  s.OrderNotes();
  s.UpdateHeadRects();
  return s;
}

std::vector<int> ChordSteps(const CLocStem& stem) {
  std::vector<int> steps;
  for (int i = 0; i < stem.noteCount; ++i) steps.push_back(stem.notes[static_cast<size_t>(i)].step);
  std::sort(steps.begin(), steps.end());
  return steps;
}

struct TChordStave {
  TChordStave() : lines(fixtures::MakeStave(40, 5, 20)) { params.Init(&lines, nullptr, 14, 16, 0); }
  TStaveRecord lines;
  CStaveParams params;  // height 80, lines 40 to 120 from x 100
};

TEST(StemChords, TheChordCheckKeepsTheLayoutOfAChord) {
  const auto L = [](int step) { return ChordHead(step, true); };
  const auto R = [](int step) { return ChordHead(step, false); };
  struct TCase {
    const char* what;
    std::vector<CLocNote> heads;
    int direction;
    std::vector<int> flags;  // empty: none given
    int removed;
    std::vector<int> kept;
  };
  const std::vector<TCase> cases = {
      {"a lone head on the wrong side", {R(130)}, 0, {}, 1, {}},
      {"a lone head on the normal side", {L(130)}, 0, {}, 0, {130}},
      {"a lone head right of a stem pointing down", {R(130)}, 1, {}, 0, {130}},
      {"seconds on alternating sides", {L(130), R(131), L(132)}, 0, {}, 0, {130, 131, 132}},
      {"three seconds on the normal side", {L(130), L(131), L(132)}, 0, {}, 1, {130, 132}},
      {"the same downwards", {R(130), R(131), R(132)}, 1, {}, 1, {130, 132}},
      {"a head before the first on the normal side", {R(130), L(132)}, 0, {}, 1, {132}},
      // Slots: 132, 131, 130 (all left); only the middle one is in a stem
      // overlap.
      {"flags spare the unflagged", {L(130), L(131), L(132)}, 0, {0, 0, 0}, 0, {130, 131, 132}},
      {"flags name the heads that may go", {L(130), L(131), L(132)}, 0, {0, 1, 0}, 1, {130, 132}},
  };
  for (const TCase& c : cases) {
    CLocStem stem = ChordStemOf(c.heads, c.direction);
    std::vector<int> flags = c.flags;
    flags.resize(CLocStem::kMaxNotes, 0);
    EXPECT_EQ(stem.CheckChordSequence(c.flags.empty() ? nullptr : flags.data()), c.removed) << c.what;
    EXPECT_EQ(ChordSteps(stem), c.kept) << c.what;
  }
}

TEST(StemChords, TwoVoicesOnOneLineSplitAtTheGapBetweenTheirHeads) {
  TChordStave stave;
  CLocStem line = ChordStemOf({ChordHead(134, true), ChordHead(129, false)}, 0);
  line.endInfo[0].leftBeams = 1;
  line.endInfo[1].rightBeams = 2;
  line.endSegment[1].SetEnds(102, 200, 160, 200, 6);
  ASSERT_TRUE(line.NeedsSplit(&stave.params));
  CLocStem lower;
  line.Split(lower);
  // Head centres 80 and 130: the line is cut halfway.
  EXPECT_EQ(line.stemRect.bottom, 105);
  EXPECT_EQ(lower.stemRect, (RECT{100, 106, 102, 200}));
  EXPECT_EQ(line.direction, 0);
  EXPECT_EQ(lower.direction, 1);
  EXPECT_EQ(lower.done, 1);
  EXPECT_EQ(ChordSteps(line), std::vector<int>{134});
  EXPECT_EQ(ChordSteps(lower), std::vector<int>{129});
  EXPECT_EQ(line.endInfo[0].leftBeams, 1);
  EXPECT_EQ(line.endInfo[1].rightBeams, 0);
  EXPECT_EQ(line.endSegment[1].valid, 0);
  EXPECT_EQ(lower.endInfo[1].rightBeams, 2);
  EXPECT_EQ(lower.endSegment[1].valid, 1);
  // One head, or heads on one side only with no beams, stay one stem.
  EXPECT_FALSE(ChordStemOf({ChordHead(134, true)}, 0).NeedsSplit(&stave.params));
  EXPECT_FALSE(ChordStemOf({ChordHead(134, true), ChordHead(129, true)}, 0).NeedsSplit(&stave.params));
}

TEST(StemChords, FilledAndHollowHeadsOnOneLineSplitByKind) {
  CLocStem line = ChordStemOf(
      {ChordHead(134, true, 100, true), ChordHead(133, false, 100, false), ChordHead(131, true, 100, true)}, 0);
  CLocStem lower;
  line.Split(lower);
  ASSERT_EQ(line.noteCount, 2);
  ASSERT_EQ(lower.noteCount, 1);
  for (int i = 0; i < line.noteCount; ++i) EXPECT_EQ(line.notes[static_cast<size_t>(i)].filled, 1);
  EXPECT_EQ(lower.notes[0].filled, 0);
  // The filled box ends at row 118, the hollow one starts at row 82; heads
  // are 16 rows high.
  EXPECT_EQ(line.stemRect.bottom, 118 - 8);
  EXPECT_EQ(lower.stemRect.top, 82 + 8);
  EXPECT_EQ(line.direction, 0);
  EXPECT_EQ(lower.direction, 1);
}

TEST(StemChords, OfTwoStemsSharingAHeadTheWeakerDropsItsWrongSide) {
  TChordStave stave;
  // A long stem with one head at its foot, and a short one beside it whose
  // left head is that head again.
  CLocStem strong = ChordStemOf({ChordHead(128, true, 104)}, 0, RECT{104, 20, 106, 148});
  CLocStem weak = ChordStemOf({ChordHead(128, true, 115), ChordHead(129, false, 115)}, 0, RECT{115, 110, 117, 148});
  EXPECT_EQ(strong.StemEvidence(&stave.params, weak), 2);
  EXPECT_EQ(weak.StemEvidence(&stave.params, strong), 0);
  int loser = -1;
  EXPECT_EQ(strong.ResolveSharedHeads(weak, loser, &stave.params), 0);
  EXPECT_EQ(loser, 0);
  EXPECT_EQ(ChordSteps(weak), std::vector<int>{128});
  EXPECT_EQ(weak.rightCount, 0);
  EXPECT_EQ(ChordSteps(strong), std::vector<int>{128});
}

TEST(StemChords, ACopyOnTheNeighboursLinesTakesTheNeighboursSteps) {
  TChordStave stave;
  // Heads at rows 50 (in a space of the neighbour's stave), 150 (below it)
  // and 190; the neighbour's first head lies over the first.
  CLocStem copy;
  copy.stemRect = RECT{100, 40, 102, 200};
  for (int row : {50, 150, 190}) {
    CLocNote head;
    head.valid = 1, head.leftOfStem = 1, head.step = 200 - row;
    head.rect = RECT{86, row - 8, 100, row + 8};
    copy.AppendNote(head, false);
  }
  CLocStem neighbour;
  CLocNote over;
  over.step = 135, over.rect = RECT{88, 44, 100, 58};
  neighbour.AppendNote(over, false);
  neighbour.AppendNote(over, false);
  neighbour.notes[1].step = 99;  // its last head never gives a step
  copy.AssignStepsFromNeighbour(neighbour, &stave.params, 1);
  EXPECT_EQ(copy.notes[0].step, 135);
  EXPECT_EQ(copy.notes[0].placement, -1);
  EXPECT_EQ(copy.notes[1].step, 50);  // off the lines: unchanged
  EXPECT_EQ(copy.notes[1].placement, 0);

  // Without an overlapping head the step is read off the lines: row 50 is
  // the space under the top line.
  CLocStem alone = copy;
  alone.notes[0].step = 0;
  alone.AssignStepsFromNeighbour(CLocStem(), &stave.params, 1);
  EXPECT_EQ(alone.notes[0].step, 135);
}

TEST(StemChords, AStemCutByItsNeighboursAccidentalKeepsWhatLiesOnIt) {
  TChordStave stave;
  struct TCase {
    const char* what;
    RECT accidental;
    int result;
    int bottom;  // of the left stem afterwards
    int heads;
  };
  const TCase cases[] = {
      {"cut above its only head", RECT{96, 100, 110, 130}, 1, 100, 0},
      {"cut below its head", RECT{96, 150, 110, 170}, 0, 150, 1},
      {"cut too short", RECT{96, 40, 110, 70}, 1, 40, 1},
      {"not reaching the stem", RECT{104, 100, 110, 130}, 0, 200, 1},
  };
  for (const TCase& c : cases) {
    CLocStem left = ChordStemOf({ChordHead(128, true)}, 0);
    CLocNote sharp = ChordHead(131, true, 130);
    sharp.accidentalKind = 128, sharp.accidentalRect = c.accidental;
    CLocStem right = ChordStemOf({sharp}, 0, RECT{130, 20, 132, 200});
    int loser = -1;
    EXPECT_EQ(right.ResolveAccidentalCut(left, loser, &stave.params), c.result) << c.what;
    EXPECT_EQ(loser, 0) << c.what;
    EXPECT_EQ(left.stemRect.bottom, c.bottom) << c.what;
    EXPECT_EQ(left.noteCount, c.heads) << c.what;
  }
  // The left stem's flags where the "accidental" lies: the head loses the
  // accidental and the stem keeps its length and head.
  {
    CLocStem left = ChordStemOf({ChordHead(128, true)}, 0);
    left.flagCount = 1;
    left.flagsRect = RECT{96, 20, 112, 80};
    CLocNote sharp = ChordHead(131, true, 130);
    sharp.accidentalKind = 128, sharp.accidentalRect = RECT{96, 40, 110, 70};
    CLocStem right = ChordStemOf({sharp}, 0, RECT{130, 20, 132, 200});
    int loser = -1;
    EXPECT_EQ(right.ResolveAccidentalCut(left, loser, &stave.params), 0);
    EXPECT_EQ(left.stemRect.bottom, 200);
    EXPECT_EQ(left.noteCount, 1);
    EXPECT_EQ(right.notes[0].accidentalKind, -1);
  }
  // Stems side by side in x are no cut.
  CLocStem a = ChordStemOf({ChordHead(128, true)}, 0),
           b = ChordStemOf({ChordHead(130, true)}, 0, RECT{101, 20, 103, 200});
  int loser = -1;
  EXPECT_EQ(a.ResolveAccidentalCut(b, loser, &stave.params), 0);
  EXPECT_EQ(loser, -1);
}

TEST(StemChords, FlagsOverTheNeighboursHeads) {
  TChordStave stave;
  CLocStem flagged = ChordStemOf({ChordHead(128, true)}, 0, RECT{100, 20, 102, 140});
  flagged.flagCount = 1;
  flagged.flagsRect = RECT{102, 20, 120, 60};
  // A hollow head of a stem pointing down under the flags goes, and its
  // stem with it.
  CLocStem down = ChordStemOf({ChordHead(138, false, 90, false)}, 1, RECT{90, 30, 92, 160});
  int loser = -1;
  EXPECT_EQ(flagged.ResolveFlagConflict(down, loser, &stave.params), 1);
  EXPECT_EQ(loser, 0);
  EXPECT_EQ(down.noteCount, 0);
  // A filled one stays.
  CLocStem filled = ChordStemOf({ChordHead(138, false, 90, true)}, 1, RECT{90, 30, 92, 160});
  loser = -1;
  EXPECT_EQ(filled.ResolveFlagConflict(flagged, loser, &stave.params), 0);
  EXPECT_EQ(filled.noteCount, 1);
  // A stem of the same direction just right of the flagged one, with no head
  // right of it, is the flag's own stroke.
  CLocStem beside = ChordStemOf({ChordHead(131, true, 104)}, 0, RECT{104, 60, 106, 140});
  loser = -1;
  EXPECT_EQ(flagged.ResolveFlagConflict(beside, loser, &stave.params), 1);
  EXPECT_EQ(loser, 0);
}

TEST(StemChords, StemsOfOppositeDirectionsOnOneHeadWeighTheirEvidence) {
  TChordStave stave;
  struct TCase {
    const char* what;
    int downBottom;  // the stem pointing down hangs from the head's top row
    int downStep;
    int result;
    int downHeads;
  };
  const TCase cases[] = {
      {"a short stem pointing down gives the head up", 170, 128, 1, 0},
      {"two good stems share the head", 220, 128, 0, 1},
      {"two good stems read the head apart: the shorter goes", 220, 129, 1, 1},
  };
  for (const TCase& c : cases) {
    CLocStem up = ChordStemOf({ChordHead(128, true)}, 0, RECT{100, 20, 102, 148});
    CLocNote head = ChordHead(128, false, 84);
    head.step = c.downStep;
    CLocStem down = ChordStemOf({head}, 1, RECT{84, 132, 86, c.downBottom});
    int loser = -1;
    EXPECT_EQ(up.ResolveSharedHeads(down, loser, &stave.params), c.result) << c.what;
    if (c.result == 1) {
      EXPECT_EQ(loser, 0) << c.what;
    }
    EXPECT_EQ(down.noteCount, c.downHeads) << c.what;
    EXPECT_EQ(up.noteCount, 1) << c.what;
  }
}

}  // namespace
