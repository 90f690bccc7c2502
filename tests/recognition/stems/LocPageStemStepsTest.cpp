// The page stem steps that decide by themselves: the thin-stem test, the
// removal of stems in a stave's header and the sharing of stems that reach
// across the gap between two staves.

#include <gtest/gtest.h>

#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocFixtures.h"
#include "recognition/symbols/LocPage.h"

using locfixtures::Rect;

namespace {

// Stems of the given width, a spacing apart along stave n.
void AddStaveStems(CLocPage& page, int n, int count, int width, int top = 210, int bottom = 270) {
  CLocStave& stave = page.GetOrCreateStave(n);
  for (int i = 0; i < count; ++i) stave.AddStem(Rect(120 + 20 * i, top, 120 + 20 * i + width, bottom));
}

TEST(PageStemSteps, TheThinStemFlagFollowsEachPagesOwnStems) {
  struct TCase {
    int thin;
    int wide;
    int before;  // the flag the page before left
    int expected;
  };
  const TCase cases[] = {
      {10, 20, 0, 1},  // 10 * 1000 / 20 = 500
      {9, 20, 0, 0},   // 450
      {5, 0, 0, 1},    // no wide stem at all
      {0, 20, 1, 0},   // a page of wide stems clears what the page before set
      {20, 0, 1, 1},
  };
  for (const TCase& c : cases) {
    locfixtures::TStavePage staves({200, 400});
    CLocPage& page = staves.page;
    page.SetThinStems(static_cast<uint8_t>(c.before));
    // Thin stems are at most two pixels across, wide ones three or more.
    AddStaveStems(page, 0, c.thin, 1);
    AddStaveStems(page, 1, c.wide, 4, 410, 470);
    page.CheckStemHeights();
    EXPECT_EQ(page.GetThinStems(), c.expected) << c.thin << " thin, " << c.wide << " wide";
  }
  CLocPage empty(nullptr, nullptr, nullptr);
  empty.CheckStemHeights();
  EXPECT_EQ(empty.GetThinStems(), 1);
}

TEST(PageStemSteps, StemsLeftOfTheFirstZoneAreRemoved) {
  locfixtures::TStavePage staves({200, 400});
  CLocPage& page = staves.page;
  page.GetOrCreateStave(0).AddStem(Rect(150, 210, 152, 270));
  page.GetOrCreateStave(0).AddStem(Rect(149, 210, 151, 270));
  page.GetOrCreateStave(0).AddStem(Rect(120, 210, 122, 270));
  page.GetOrCreateStave(1).AddStem(Rect(120, 410, 122, 470));
  const int limits[] = {150, 100};
  page.DropStemsBeforeFirstMeasure(limits, 2);
  ASSERT_EQ(page.GetStave(0)->GetStemCount(), 1);
  EXPECT_EQ(page.GetStave(0)->GetStem(0)->stemRect.left, 150);
  EXPECT_EQ(page.GetStave(1)->GetStemCount(), 1);
  EXPECT_THROW(page.RemoveStem(5, 0), CLocExc_BadNumStave);
}

// Staves 0 and 1 of a page: lines 200 to 280 and 400 to 480, the gap's
// middle at row 340.
TEST(PageStemSteps, AStemReachingIntoTheStaveAboveIsSharedOnce) {
  struct TCase {
    RECT stem;
    int stave;     // where the stem was found
    int copiedTo;  // -1: nowhere
  };
  const TCase cases[] = {
      {Rect(300, 320, 302, 430), 1, 0},   // above the gap's middle, ending above stave 1's middle
      {Rect(300, 345, 302, 430), 1, -1},  // its top below the gap's middle
      {Rect(300, 319, 302, 460), 1, 0},   // down to stave 1's lower half, its top within half a stave of stave 0
      {Rect(300, 320, 302, 460), 1, -1},  // one row lower
      {Rect(300, 250, 302, 330), 0, 1},   // below 30 % of the gap under stave 0
      {Rect(300, 250, 302, 315), 0, -1},  // short of it
  };
  for (const TCase& c : cases) {
    locfixtures::TStavePage staves({200, 400});
    CLocPage& page = staves.page;
    page.GetOrCreateStave(c.stave).AddStem(c.stem);
    page.CheckStems();
    const CLocStave& own = *page.GetStave(c.stave);
    ASSERT_EQ(own.GetStemCount(), 1) << "the source stays alone in its stave";
    EXPECT_EQ(own.GetStem(0)->shared, c.copiedTo >= 0 ? 1 : 0);
    const CLocStave& other = *page.GetStave(1 - c.stave);
    if (c.copiedTo < 0) {
      EXPECT_EQ(other.GetStemCount(), 0);
      continue;
    }
    ASSERT_EQ(other.GetStemCount(), 1);
    EXPECT_EQ(other.GetStem(0)->shared, 1);
    EXPECT_EQ(other.GetStem(0)->stemRect, c.stem);
  }
}

TEST(PageStemSteps, AFullStaveAndAnExtraStaveBesideTheStemTakeNoCopy) {
  locfixtures::TStavePage full({200, 400});
  // 255 short stems well inside stave 0.
  AddStaveStems(full.page, 0, 255, 1, 210, 260);
  full.page.GetOrCreateStave(1).AddStem(Rect(300, 320, 302, 430));
  full.page.CheckStems();
  EXPECT_EQ(full.page.GetStave(0)->GetStemCount(), 255);

  // An extra stave between the two whose lines end left of the stem is
  // passed over; the stave above it takes the copy.
  locfixtures::TStavePage staves({100, 300, 500});
  staves.table->staves[1].ossiaMark = 1;
  staves.table->staves[1].samples[1].x = staves.table->staves[1].xEnd = 250;
  staves.page.GetOrCreateStave(2).AddStem(Rect(300, 150, 302, 530));
  staves.page.CheckStems();
  EXPECT_EQ(staves.page.GetStave(1)->GetStemCount(), 0);
  EXPECT_EQ(staves.page.GetStave(0)->GetStemCount(), 1);
}

}  // namespace
