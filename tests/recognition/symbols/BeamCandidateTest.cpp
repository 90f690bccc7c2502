// Beam candidates: their stem lists, the stave that owns them, the stems
// they accept and the runs of stems one of their lines joins.

#include <gtest/gtest.h>

#include "recognition/beams/BeamFixtures.h"
#include "recognition/symbols/BeamCandidate.h"
#include "recognition/symbols/LocExc.h"

namespace {

using beampages::LevelLine;
using beampages::TBeamStavePage;

TEST(BeamCandidate, AFullCandidateRefusesAStemAndStaysAsItWas) {
  CLocBeamPage beam;
  for (int k = 0; k < CLocBeamPage::kMaxStems; ++k) ASSERT_EQ(beam.AddStem(0, k, k % 2), k);
  const CLocBeamPage before = beam;
  EXPECT_EQ(beam.AddStem(1, 40, 0), -1);
  EXPECT_EQ(beam.GetStemCount(), CLocBeamPage::kMaxStems);
  EXPECT_EQ(beam.HasStem(1, 40), 0);
  for (int k = 0; k < CLocBeamPage::kMaxStems; ++k) {
    EXPECT_EQ(beam.stems[static_cast<size_t>(k)].stem, before.stems[static_cast<size_t>(k)].stem);
  }
  EXPECT_THROW(beam.GetStemRecord(32), CLocExc_BadNumStem);
  EXPECT_THROW(beam.RemoveStem(-1), CLocExc_BadNumStem);
}

TEST(BeamCandidate, StemListsMergeSortAndLoseEntries) {
  CLocBeamPage a, b;
  a.AddStem(1, 4, 0);
  a.AddStem(0, 2, 0);
  b.AddStem(1, 4, 1);  // held by a already, by the other end
  b.AddStem(0, 7, 0);
  b.AddStem(1, 9, 0);
  a.MergeStems(b);
  ASSERT_EQ(a.GetStemCount(), 4);
  EXPECT_EQ(a.FindStem(1, 4, 1), -1);
  EXPECT_EQ(a.FindStem(1, 4, 0), 0);
  a.SortStems();
  int stave = 0, stem = 0, end = 0;
  const int want[4][2] = {{0, 7}, {0, 2}, {1, 9}, {1, 4}};
  for (int n = 0; n < 4; ++n) {
    a.GetStemRef(n, stave, stem, end);
    EXPECT_EQ(stave, want[n][0]) << n;
    EXPECT_EQ(stem, want[n][1]) << n;
  }
  a.RemoveStem(0);
  EXPECT_EQ(a.GetStemCount(), 3);
  EXPECT_EQ(a.stems[0].stem, 2);
  EXPECT_EQ(a.stems[3].stave, -1);
  EXPECT_EQ(a.stems[3].stem, -1);
}

TEST(BeamCandidate, TheMajorityStaveIsTheCommonestAndTheMajorityEndWinsTies) {
  CLocBeamPage beam;
  int stave = -1, end = -1;
  EXPECT_THROW(beam.GetMajorityStaveAndEnd(stave, end), CLocExc_NoStemsInBeam);
  beam.AddStem(2, 0, 0);
  beam.AddStem(3, 0, 1);
  EXPECT_EQ(beam.GetMajorityStaveAndEnd(stave, end), 1);
  EXPECT_EQ(stave, 2);  // a tie: the stave of the first entry
  beam.AddStem(3, 1, 0);
  beam.GetMajorityStaveAndEnd(stave, end);
  EXPECT_EQ(stave, 3);
  EXPECT_EQ(end, 0);
}

TEST(BeamCandidate, TheCrossStaveRuleAppliesOnlyWhileAFlagIsClear) {
  CLocBeamPage beam;
  beam.AddStem(2, 0, 0);
  beam.AddStem(4, 0, 0);
  beam.AddStem(3, 0, 0);
  EXPECT_GE(beam.AddStem(5, 0, 0), 0);
  beam.RemoveStem(3);
  beam.crossStaveFlags = {1, 0};
  // Staves 2 .. 4 with 3 between them: nothing from outside.
  EXPECT_EQ(beam.AddStem(5, 1, 0), -1);
  EXPECT_GE(beam.AddStem(2, 1, 0), 0);
  beam.crossStaveFlags = {0, 1};
  EXPECT_EQ(beam.AddStem(4, 1, 0), -1);
  EXPECT_GE(beam.AddStem(3, 1, 0), 0);
}

TEST(BeamCandidate, TheOwnerStaveFollowsWhereTheBoundaryCutsTheBeam) {
  // Lines of stave 0 at 60 .. 140, of stave 1 at 260 .. 340: the boundary
  // lies at row 200.
  struct TCase {
    int top, bottom, owner;
  };
  // (200 - top - 1) * 1000 / 100 is 700, 500 and 200.
  for (const TCase& c : {TCase{129, 229, 0}, TCase{149, 249, -1}, TCase{179, 279, 1}, TCase{80, 190, 0}}) {
    SCOPED_TRACE(c.top);
    TBeamStavePage t(1200, 900, {60, 260});
    CLocPage& page = t.Page();
    const int k = t.AddStem(0, 500, c.top, 503, c.bottom);
    CLocBeamPage beam(&page);
    // A level line has an empty box: only the stem counts.
    beam.SetLine(LevelLine(&page, 450, 600, c.top));
    beam.AddStem(0, k, 0);
    EXPECT_EQ(beam.FindOwnerStave(), c.owner);
  }
  TBeamStavePage single(600, 400, {100});
  CLocBeamPage alone(&single.Page());
  EXPECT_EQ(alone.FindOwnerStave(), 0);
}

TEST(BeamCandidate, AStemBelongsWhenItsEndMeetsTheLineOrIsJoinedToItByBlack) {
  struct TCase {
    const char* name;
    RECT stem;
    RECT ink;       // drawn before the test, empty for none
    int heldEnds;   // 0: entries at the top end, 1: at the bottom, 2: both
    int accepted;
    int end;
  };
  // The line: rows 60 .. 66 from x 200 to 400, so u = 3; the stave is 80
  // high, and so is each stem but the short one.
  const TCase cases[] = {
      {"top u above the line", {300, 57, 303, 137}, {}, 0, 1, 0},
      {"top at the last row of the top-end reach", {300, 69, 303, 149}, {}, 0, 1, 0},
      {"top below the reach, white between", {300, 70, 303, 150}, {}, 0, 0, 0},
      {"top below the reach, joined by black", {300, 70, 303, 150}, {300, 60, 303, 70}, 0, 1, 0},
      {"ends just above the line among top-end stems", {300, 0, 303, 58}, {}, 0, 0, 0},
      {"ends just above the line among bottom-end stems", {300, 0, 303, 58}, {}, 1, 1, 1},
      {"ends just above the line among stems of both ends", {300, 0, 303, 58}, {}, 2, 1, 1},
      {"beyond the line's end across white", {420, 57, 423, 137}, {}, 0, 0, 0},
      {"beyond the line's end across black", {420, 57, 423, 137}, {401, 60, 420, 66}, 0, 1, 0},
      {"short stem: its top-end reach doubles", {300, 72, 303, 130}, {}, 0, 1, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TBeamStavePage t(600, 400, {100});
    if (c.ink.right > c.ink.left) t.Fill(c.ink.left, c.ink.top, c.ink.right, c.ink.bottom);
    CLocPage& page = t.Page();
    CLocBeamPage beam(&page);
    beam.SetLine(LevelLine(&page, 200, 400, 60));
    beam.AddStem(0, 0, c.heldEnds == 1 ? 1 : 0);
    if (c.heldEnds == 2) beam.AddStem(0, 1, 1);
    int end = -1;
    EXPECT_EQ(beam.TestStem(c.stem, 20, &page.GetStave(0)->GetParams(), end), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(end, c.end);
    }
  }
}

// Stems of stave 0 whose top ends carry beam lines (left, right counts).
struct TGroupPage {
  explicit TGroupPage(std::initializer_list<std::array<int, 3>> stems) : t(600, 400, {100}) {
    CLocPage& page = t.Page();
    beam = CLocBeamPage(&page);
    beam.SetLine(LevelLine(&page, 150, 450, 60));
    // Added from the right, so each goes to the end of the table.
    std::vector<std::array<int, 3>> list(stems);
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      const int left = (*it)[0];
      const int k = t.AddStem(0, left, 60, left + 3, 140);
      t.Stem(0, k).endInfo[0] = TLocStemEnd{(*it)[1], (*it)[2], 60, 60 + 6 * (*it)[1], 60 + 6 * (*it)[2], 6, 0.0};
      beam.AddStem(0, k, 0);
    }
  }
  TBeamStavePage t;
  CLocBeamPage beam;
};

TEST(BeamGroup, TheOuterLineMakesOneRunFromTheFirstStemsRightEdgeToTheLastsLeftEdge) {
  TGroupPage g({{200, 0, 1}, {300, 1, 0}});
  TLocBeamGroup group = g.beam.BeginGroups(0);
  const TLocBeamGroup end = TLocBeamGroup::MakeEnd(group);
  EXPECT_EQ(&group.GetStems(), &end.GetStems());
  ASSERT_TRUE(group != end);
  const TLocSegment s = group.GetSegment();
  EXPECT_EQ(s.x0, 203);
  EXPECT_EQ(s.x1, 300);
  EXPECT_EQ(s.y0, 60);
  EXPECT_EQ(s.y1, 60);
  EXPECT_EQ(s.thickness, 6);
  group.Next();
  EXPECT_FALSE(group != end);
}

TEST(BeamGroup, ASecondLineMakesARunOverTheStemsItJoins) {
  // Eighth, sixteenth, sixteenth: line 1 joins the last two.
  TGroupPage g({{200, 0, 1}, {300, 1, 2}, {400, 2, 0}});
  TLocBeamGroup group = g.beam.BeginGroups(1);
  const TLocBeamGroup end = TLocBeamGroup::MakeEnd(group);
  ASSERT_TRUE(group != end);
  EXPECT_EQ(group.GetFirst(), 1);
  EXPECT_EQ(group.GetLast(), 3);
  const TLocSegment s = group.GetSegment();
  EXPECT_EQ(s.x0, 303);
  EXPECT_EQ(s.x1, 400);
  EXPECT_EQ(s.y0, 66);
  group.Next();
  EXPECT_FALSE(group != end);
  // Stems above the line hold it by their bottom end: none here.
  TLocBeamGroup below = g.beam.BeginGroups(-1);
  EXPECT_TRUE(below.GetStems().empty());
  EXPECT_FALSE(below != TLocBeamGroup::MakeEnd(below));
}

TEST(BeamGroup, ABeamletLeavingTheFirstStemLeftwardsReachesASpacingBeyondIt) {
  TGroupPage g({{200, 1, 1}, {300, 1, 0}});
  TLocBeamGroup group = g.beam.BeginGroups(0);
  const TLocSegment s = group.GetSegment();
  EXPECT_EQ(s.x0, 200 - 20);
  EXPECT_EQ(s.x1, 300);
}

}  // namespace
