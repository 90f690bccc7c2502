// The late stem lists on a page of one stave: how head groups join the
// collected stems, how many ledger lines a head looks for, and how the
// collected stems reach the stave.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "recognition/localise/LateStemLists.h"
#include "recognition/localise/LocPage.h"
#include "recognition/pipeline/StaveFixtures.h"
#include "recognition/pipeline/StaveTable.h"
#include "recognition/pipeline/SystemPage.h"
#include "recognition/recognisers/LocMgrBeam.h"
#include "recognition/recognisers/LocStem.h"
#include "MarksFixtures.h"

namespace {

constexpr int kHead = 24;  // head width

// Lines 400 to 480 on a blank page.
struct TLatePage {
  TLatePage() : drawn(1000, 900) {
    table.count = 1;
    table.staves[0] = fixtures::MakeStave(400, 5, 20, 100, 900);
  }
  // Goes before building a TLateStemLists: it loads the drawn page with the table and gives stave
  // 0 its parameters. The page returned belongs to the recogniser in drawn, so this fixture must
  // outlive it.
  CLocPage& Load() {
    TStaveTable& loaded = drawn.Load(table);
    CLocPage& page = drawn.recogniser.GetLocPage();
    page.InitStaveParams(0, &loaded.staves[0], &drawn.page.Bitmap(), 10, 12, 0);
    return page;
  }
  SystemPage drawn;
  TStaveTable table;
};

// The box is 24 columns by 18 rows from its top left corner. Positions rise by one for each half
// space upwards: 132 is the middle line, 128 the bottom line and 136 the top one, so even
// positions lie on lines.
TLateHead Head(int x, int y, int position) { return {RECT{x, y, x + kHead, y + 18}, position}; }

TEST(LateStemLists, GroupsJoinTheCollectedStemAtTheirColumnOrStartANewOne) {
  struct TCase {
    const char* name;
    int secondX;
    int secondPosition;
    int stems;
    int headsOfFirst;
  };
  // The second group sits 0, 36 or 60 columns from the first; up to 36 it joins the stem, at 60 it
  // starts another. In the first case the heads are 20 rows apart but share position 131, and
  // still count as one head.
  const TCase cases[] = {
      {"the same head found twice", 300, 131, 1, 1},
      {"another step at the same column", 300, 133, 1, 2},
      {"one and a half head widths on", 300 + 3 * kHead / 2, 133, 1, 2},
      {"two and a half head widths on", 300 + 5 * kHead / 2, 133, 2, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TLatePage drawn;
    CLocPage& page = drawn.Load();
    TLateStemLists lists(0, &page);
    ASSERT_TRUE(lists.AddNoteGroup(0, {Head(300, 440, 131)}));
    ASSERT_TRUE(lists.AddNoteGroup(0, {Head(c.secondX, 420, c.secondPosition)}));
    ASSERT_EQ(lists.GetStemCount(0), c.stems);
    EXPECT_EQ(lists.GetStem(0, 0).noteCount, c.headsOfFirst);
  }
}

TEST(LateStemLists, AnEmptyGroupOrAStaveOutsideThePageIsNotTaken) {
  TLatePage drawn;
  CLocPage& page = drawn.Load();
  TLateStemLists lists(0, &page);
  // Stave 1 is just past the table's single stave. A refused group must leave stave 0 untouched,
  // hence the count of 0 at the end.
  EXPECT_FALSE(lists.AddNoteGroup(0, {}));
  EXPECT_FALSE(lists.AddNoteGroup(1, {Head(300, 440, 131)}));
  EXPECT_FALSE(lists.AddNoteGroup(-1, {Head(300, 440, 131)}));
  EXPECT_EQ(lists.GetStemCount(0), 0);
}

TEST(LateStemLists, HeadsFartherOutLookForMoreLedgerLinesUpToTwenty) {
  // The values follow half the distance from the nearer outer line, rounded down, plus two: 141 is
  // 5 steps above 136 and gives 2 + 2 = 4, and 120 is 8 below 128 and gives 6. Position 200 would
  // give 34 and is held at 20.
  const int cases[][2] = {{128, 0}, {132, 0}, {136, 0}, {137, 2}, {141, 4}, {120, 6}, {170, 19}, {172, 20}, {200, 20},
                          {90, 20}};
  for (const auto& c : cases) EXPECT_EQ(TLateStemLists::LedgerLinesSought(c[0]), c[1]) << c[0];
}

TEST(LateStemLists, LedgerLinesBeyondTheStaveAreCounted) {
  struct TCase {
    const char* name;
    std::vector<int> ledgers;  // rows of three-row lines
    TLateHead head;
    int reach;
  };
  // Lines 200 to 280; heads as wide as the ledger finder's window.
  const auto head = [](int top, int position) { return TLateHead{RECT{300, top, 332, top + 18}, position}; };
  const TCase cases[] = {
      {"a head on the second line above", {180, 160}, head(151, 140), 2},
      {"a head above the first line above", {180}, head(161, 139), 1},
      {"a head on the second line below", {300, 320}, head(311, 124), 2},
      {"a head in the stave", {}, head(231, 132), 0},
  };
  for (const TCase& c : cases) {
    marksfixtures::TMarksPage drawn({200});
    for (int y : c.ledgers) drawn.Fill(292, y - 1, 340, y + 2);
    drawn.Load();
    TLateStemLists lists(0, &drawn.drawn.recogniser.GetLocPage());
    ASSERT_TRUE(lists.AddNoteGroup(0, {c.head}));
    EXPECT_EQ(lists.GetLedgerReach(0, 0), c.reach) << c.name;
  }
}

TEST(LateStemLists, OfTwoHeadsAStepApartAtOneHeightTheOneOnALineGoes) {
  struct TCase {
    int first, later;
    int laterTop;
    std::vector<int> kept;
  };
  // The first two cases swap the order of adding, so the outcome must depend on the position and
  // not on which head came first.
  const TCase cases[] = {
      {131, 132, 440, {131}},
      {132, 131, 440, {131}},
      {131, 132, 430, {131, 132}},  // apart by more than a quarter of a head
      {131, 133, 440, {131, 133}},  // not neighbours
  };
  for (const TCase& c : cases) {
    CLocStem stem(nullptr, false);
    stem.AddNote(c.first, RECT{300, 440, 300 + kHead, 458});
    stem.AddNote(c.later, RECT{300, c.laterTop, 300 + kHead, c.laterTop + 18});
    TLateStemLists::RemoveDoubledSeconds(stem);
    std::vector<int> kept;
    for (int i = 0; i < stem.noteCount; ++i) kept.push_back(stem.GetNote(i)->step);
    EXPECT_EQ(kept, c.kept) << c.first << " " << c.later;
  }
}

TEST(LateStemLists, MergedStemsTakeTheirPlaceInTheStaveByLeftEdge) {
  TLatePage drawn;
  CLocPage& page = drawn.Load();
  CLocStave& stave = page.GetOrCreateStave(0);
  const int before = stave.GetStemCount();
  TLateStemLists lists(0, &page);
  // Two heads at one column, neighbours in position and 2 rows apart: the merge must drop 130,
  // which is on a line, and keep 131.
  ASSERT_TRUE(lists.AddNoteGroup(0, {Head(600, 440, 131), Head(600, 442, 130)}));
  ASSERT_TRUE(lists.AddNoteGroup(0, {Head(200, 430, 133)}));
  // The result is 1 although two stems are added, so it is no count of stems.
  EXPECT_EQ(lists.MergeIntoStaves(), 1);
  ASSERT_EQ(stave.GetStemCount(), before + 2);
  // Stems are kept from right to left, so left edges never grow with the index.
  for (int i = 0; i + 1 < stave.GetStemCount(); ++i) {
    EXPECT_GE(stave.GetStem(i)->stemRect.left, stave.GetStem(i + 1)->stemRect.left);
  }
  bool seconds = false;
  for (int i = 0; i < stave.GetStemCount(); ++i) {
    const CLocStem& s = *stave.GetStem(i);
    if (s.stemRect.left >= 600 && s.noteCount == 1 && s.GetNote(0)->step == 131) seconds = true;
  }
  EXPECT_TRUE(seconds);
}

// A late stem merged right after a stem that a beam holds by its lower end
// (stems down) or its upper end: the beam keeps holding the stems it held,
// whichever side of them the late stem lands on.
TEST(LateStemLists, BeamsKeepTheirStemsWhenALateStemIsMergedBesideThem) {
  for (const int end : {0, 1}) {
    // The late stem lands left of both beamed stems, between them, or right of both. As stems are
    // stored from right to left, it shifts the index of neither, of the left one, or of both.
    for (const int lateX : {200, 520, 800}) {
      TLatePage drawn;
      CLocPage& page = drawn.Load();
      CLocStave& stave = page.GetOrCreateStave(0);
      // The right stem goes in first, which matches the stored order and keeps both returned
      // indexes valid for the beam below.
      const int right = stave.AddStem(RECT{600, 380, 602, 470});
      const int left = stave.AddStem(RECT{450, 380, 452, 470});
      TLocBeamLine line(&page);
      const int y = end == 0 ? 380 : 470;
      line.SetEnds(450, y, 602, y, 6);
      page.beams.AddBeam(line, 0, left, end);
      page.beams.GetBeam(0).AddStem(0, right, end);
      TLateStemLists lists(0, &page);
      ASSERT_TRUE(lists.AddNoteGroup(0, {Head(lateX, 430, 133)}));
      lists.MergeIntoStaves();
      // The beam's stems are compared by left edge because the merge may change their indexes, and
      // sorted because the order in which the beam lists them does not matter.
      std::vector<long> held;
      const CLocBeamPage& beam = page.beams.GetBeam(0);
      for (int n = 0; n < beam.GetStemCount(); ++n) held.push_back(beam.GetLocStem(n)->stemRect.left);
      std::sort(held.begin(), held.end());
      EXPECT_EQ(held, (std::vector<long>{450, 600})) << "end " << end << ", late stem at " << lateX;
    }
  }
}

}  // namespace
