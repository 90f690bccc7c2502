// The page stem steps that decide by themselves: the thin-stem test, the
// removal of stems in a stave's header, the sharing of stems that reach
// across the gap between two staves and the arpeggio strokes taken from the
// stems.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/StaveFixtures.h"
#include "recognition/pipeline/SystemPage.h"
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

// A stave (lines from row 200, 20 apart) drawn with an arpeggio's wavy
// line at column 300 and a straight stem at column 400, both from above the
// top line to below the bottom one, each taken for a stem as the stem search
// takes them; a second wavy line at column 500 carries a beam.
struct TArpeggioStemPage {
  TArpeggioStemPage() : record(fixtures::MakeStave(200, 5, 20, 100, 900)) {
    for (int l = 0; l < 5; ++l) drawn.page.FillRect(100, 200 + 20 * l, 900, 202 + 20 * l);
    for (const int x : {300, 500}) {
      for (int y = 190; y < 292; ++y) {
        const double centre = x + 3.5 * std::sin(2 * 3.14159265358979323846 * (y - 190) / 20.0);
        drawn.page.FillRect(static_cast<int>(centre) - 3, y, static_cast<int>(centre) + 3, y + 1);
      }
    }
    drawn.page.FillRect(400, 190, 403, 292);
    drawn.Load(TStaveTable{});
    page = std::make_unique<CLocPage>(&drawn.pageRun.State().rleImage, nullptr, &drawn.pageRun.State());
    page->InitStaveParams(0, &record, nullptr, 24, 26, 0);
    CLocStave& stave = *page->GetStave(0);
    stave.AddStem(Rect(298, 190, 302, 292));
    stave.AddStem(Rect(400, 190, 403, 292));
    const int beamed = stave.AddStem(Rect(498, 190, 502, 292));
    stave.GetStem(beamed)->endInfo[0].rightBeams = 1;
  }
  SystemPage drawn{1000, 500};
  TStaveRecord record;
  std::unique_ptr<CLocPage> page;
};

// The white of an arpeggio's loops beside the stroke the stem search took
// for a stem passed for hollow heads, a half chord before every arpeggiated
// chord; refused heads, the headless stroke became a barline candidate and
// split the bar. The stroke leaves the stems for the arpeggio table before
// any head is sought, and no barline candidate is made of it.
TEST(PageStemSteps, AWavyStemIsAnArpeggioAndNeitherStemNorBarline) {
  TArpeggioStemPage p;
  CLocPage& page = *p.page;
  page.TakeArpeggioStems();
  const CLocStave& stave = *page.GetStave(0);
  // The straight stem stays, and so does the wavy one that carries a beam.
  std::vector<int> lefts;
  for (int j = 0; j < stave.GetStemCount(); ++j) lefts.push_back(stave.GetStem(j)->stemRect.left);
  std::sort(lefts.begin(), lefts.end());
  EXPECT_EQ(lefts, (std::vector<int>{400, 498}));
  ASSERT_EQ(page.arpeggios.GetCount(), 1);
  const RECT arpeggio = page.arpeggios.GetSegment(0);
  EXPECT_LE(arpeggio.left, 298);
  EXPECT_GE(arpeggio.right, 302);
  EXPECT_LE(arpeggio.top, 200);
  EXPECT_GE(arpeggio.bottom, 280);
  // The headless straight stem becomes a barline candidate; nothing else.
  page.LocateNotes();
  for (const TLocRect& candidate : page.barlines.GetCandidates()) EXPECT_GT(candidate.left, 350);
}

}  // namespace
