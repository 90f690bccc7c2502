// The beam manager's clean-up passes on candidates set up by hand.

#include <gtest/gtest.h>

#include "recognition/beams/BeamFixtures.h"
#include "recognition/symbols/LocMgrBeam.h"

namespace {

using beampages::LevelLine;
using beampages::TBeamStavePage;

// Each test builds a page, adds stems from right to left and lays beam candidates over them by
// hand, so that one clean-up pass of the beam manager can be run alone. Candidates refer to stems
// by stave, index and end, which is why the indexes returned by AddStem are kept and handed to
// AddBeam and to the candidate's own AddStem. The pass then drops, joins or shortens the list, and
// the tests read back the surviving lines, their stem entries and what changed on the staves.
TEST(LocMgrBeamPasses, OfTwoLinesSharingTheirStemsTheOneFartherFromTheHeadsStays) {
  struct TCase {
    const char* name;
    int end;        // the stems' beamed end: 0 top (heads below), 1 bottom
    bool innerFirst;
    bool innerHasMore;  // the inner line holds a third stem
  };
  const TCase cases[] = {
      {"stems up, inner line first", 0, true, false},   {"stems up, outer line first", 0, false, false},
      {"stems down, inner line first", 1, true, false}, {"stems down, outer line first", 1, false, false},
      {"stems up, inner holds more", 0, true, true},    {"stems down, inner holds more", 1, false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TBeamStavePage t(600, 400, {150});
    CLocPage& page = t.Page();
    const int top = c.end == 0 ? 100 : 160, bottom = c.end == 0 ? 200 : 260;
    const int s3 = t.AddStem(0, 400, top, 404, bottom);
    const int s2 = t.AddStem(0, 300, top, 304, bottom);
    const int s1 = t.AddStem(0, 200, top, 204, bottom);
    // Stems up carry the beams at their tops, the outer line highest; stems
    // down at their bottoms, the outer line lowest.
    const int outerY = c.end == 0 ? 100 : 254, innerY = c.end == 0 ? 112 : 242;
    const auto add = [&](int y, bool inner) {
      page.beams.AddBeam(LevelLine(&page, 200, 304, y), 0, s1, c.end);
      // Both lines begin at column 200 and candidates are ordered by their left end, so the test
      // counts on the newer of two equals standing last.
      CLocBeamPage& beam = page.beams.GetBeam(page.beams.GetBeamCount() - 1);
      beam.AddStem(0, s2, c.end);
      if (inner && c.innerHasMore) beam.AddStem(0, s3, c.end);
      // The pass picks its length limit from this saved count, so it must be set once the stems
      // are in. The lines are 104 columns long, well past the limits of 40 and 27, so length
      // decides nothing here.
      beam.savedStemCount = beam.GetStemCount();
    };
    add(c.innerFirst ? innerY : outerY, c.innerFirst);
    add(c.innerFirst ? outerY : innerY, !c.innerFirst);
    page.beams.DropShortBeams();
    ASSERT_EQ(page.beams.GetBeamCount(), 1);
    const CLocBeamPage& kept = page.beams.GetBeam(0);
    EXPECT_EQ(kept.line.y0, outerY);
    EXPECT_EQ(kept.GetStemCount(), c.innerHasMore ? 3 : 2);
    // The third stem came from the dropped inner line, and the kept line has grown from column 304
    // to that stem's right edge, 404.
    EXPECT_EQ(kept.line.x1, c.innerHasMore ? 404 : 304);
    EXPECT_EQ(kept.line.y1, outerY);
  }
}

TEST(LocMgrBeamPasses, ShortCandidatesAreDroppedByTheStemsTheyHadBeforeFurtherStemsJoined) {
  struct TCase {
    int saved, length;
    bool kept;
  };
  // The stave is 80 high: (80 + 1) / 2 = 40 for a candidate that began with
  // one stem, (80 + 2) / 3 = 27 for one that began with two.
  for (const TCase& c : {TCase{1, 40, false}, TCase{1, 41, true}, TCase{2, 27, false}, TCase{2, 28, true}}) {
    SCOPED_TRACE(c.length);
    TBeamStavePage t(600, 400, {150});
    CLocPage& page = t.Page();
    const int b = t.AddStem(0, 300, 100, 304, 200);
    const int a = t.AddStem(0, 200, 100, 204, 200);
    page.beams.AddBeam(LevelLine(&page, 200, 200 + c.length, 100), 0, a, 0);
    CLocBeamPage& beam = page.beams.GetBeam(0);
    // A second stem lifts the candidate over the minimum of two, which leaves its length as the
    // sole reason to drop it. A length equal to the limit is still too short: 40 goes, 41 stays.
    beam.AddStem(0, b, 0);
    beam.savedStemCount = c.saved;
    page.beams.DropShortBeams();
    EXPECT_EQ(page.beams.GetBeamCount(), c.kept ? 1 : 0);
  }
  // One stem is never a beam.
  TBeamStavePage t(600, 400, {150});
  CLocPage& page = t.Page();
  page.beams.AddBeam(LevelLine(&page, 200, 400, 100), 0, t.AddStem(0, 200, 100, 204, 200), 0);
  // At 200 columns the line passes the limit for a saved count of two, so it is the single stem
  // actually held that removes it.
  page.beams.GetBeam(0).savedStemCount = 2;
  page.beams.DropShortBeams();
  EXPECT_EQ(page.beams.GetBeamCount(), 0);
}

TEST(LocMgrBeamPasses, StavesOfOneSizeShareTheirBeamThicknessOthersKeepTheirOwn) {
  struct TCase {
    int spacing1;
    int want0, want1;
  };
  // Stave 0 is 80 high; 96 is beyond 7/6 of it, 92 within.
  for (const TCase& c : {TCase{20, 9, 9}, TCase{23, 9, 9}, TCase{24, 7, 10}, TCase{16, 7, 10}}) {
    SCOPED_TRACE(c.spacing1);
    TBeamStavePage t(800, 600, {100, 300});
    // Five lines make the height four spacings: 23 gives 92, 24 gives 96 and 16 gives 64. For 64
    // the roles turn round, as 80 is then more than 7/6 of the smaller stave.
    t.staves->staves[1] = fixtures::MakeStave(300, 5, c.spacing1, 10, 790);
    CLocPage& page = t.Page();
    CStaveParams& p0 = page.GetStave(0)->GetParams();
    CStaveParams& p1 = page.GetStave(1)->GetParams();
    p0.AddWeighted(8, 2);   // (6 + 16) / 3 rounds to 7, weight 3
    p1.ResetWeighted(10);
    p1.AddWeighted(10, 2);  // 10, weight 3
    page.beams.EqualizeBeamThickness();
    // Values 7 and 10 of equal weight average 8.5, which rounds up to 9.
    EXPECT_EQ(p0.GetWeighted(), c.want0);
    EXPECT_EQ(p1.GetWeighted(), c.want1);
    // A shared value starts afresh with weight 1, while a stave left alone keeps the weight of 3
    // it had gathered.
    EXPECT_EQ(p0.GetWeightedWeight(), c.want0 == 9 ? 1 : 3);
  }
}

TEST(LocMgrBeamPasses, AStemRefusingTheBeamLeavesTheCandidateWhichKeepsItsOtherStems) {
  TBeamStavePage t(600, 400, {150});
  CLocPage& page = t.Page();
  const int c = t.AddStem(0, 400, 100, 404, 200);
  const int b = t.AddStem(0, 300, 100, 304, 200);
  const int a = t.AddStem(0, 200, 100, 204, 200);
  t.Stem(0, b).endInfo[0].rightBeams = 1;  // its top end carries a beam already
  page.beams.AddBeam(LevelLine(&page, 200, 404, 100), 0, a, 0);
  page.beams.GetBeam(0).AddStem(0, b, 0);
  page.beams.GetBeam(0).AddStem(0, c, 0);
  // A candidate whose only stem refuses goes.
  const int lone = t.AddStem(0, 100, 100, 104, 200);
  // The line lies inside the stem's own columns, 100 to 104, and so leaves it on neither side.
  // Starting left of column 200, this candidate also ranks first, and its removal moves the other
  // one to index 0.
  page.beams.AddBeam(LevelLine(&page, 102, 103, 100), 0, lone, 0);
  page.beams.AttachBeamsToStems();
  ASSERT_EQ(page.beams.GetBeamCount(), 1);
  const CLocBeamPage& beam = page.beams.GetBeam(0);
  ASSERT_EQ(beam.GetStemCount(), 2);
  EXPECT_FALSE(beam.HasStem(0, b));
  // The beam starts at one outer stem and ends at the other, so just one of them has it on its
  // left. The sum avoids relying on the order of the entries.
  EXPECT_EQ(t.Stem(0, beam.stems[0].stem).endInfo[0].leftBeams + t.Stem(0, beam.stems[1].stem).endInfo[0].leftBeams,
            1);
}

TEST(LocMgrBeamPasses, AStemLargelyCoveredByAnExtendedOneIsRemovedAndTheBeamsRenumber) {
  TBeamStavePage t(800, 600, {150});
  CLocPage& page = t.Page();
  for (const RECT& r : {RECT{500, 100, 504, 200}, RECT{201, 230, 204, 280}, RECT{200, 100, 203, 160},
                        RECT{200, 250, 203, 350}, RECT{100, 100, 104, 200}}) {
    t.AddStem(0, r.left, r.top, r.right, r.bottom);
  }
  // By left edge: 500 (0), 201 (1), 200 (2), 200 (3), 100 (4).
  page.beams.AddBeam(LevelLine(&page, 100, 300, 100), 0, 2, 0);
  // The candidate holds one stem that will be extended and one further down the list, so both
  // kinds of index change are seen.
  page.beams.GetBeam(0).AddStem(0, 4, 0);
  // Stem 2 stretched to row 260: it covers half of stem 1 (at least 40 per
  // cent of the smaller) and a little of stem 3.
  TLocRect r{200, 100, 3, 160};
  EXPECT_TRUE(page.beams.ExtendStem(0, 2, r, 0));
  ASSERT_EQ(page.GetStave(0)->GetStemCount(), 4);
  // The extended stem takes over the bottom of the swallowed one, 280, though it was stretched to
  // 260 only. With stem 1 gone it has moved from index 2 to 1.
  EXPECT_EQ(t.Stem(0, 1).stemRect, (RECT{200, 100, 203, 280}));
  // Former stem 3 shares just rows 250 to 259 with the stretched stem, a tenth of its height, and
  // stays separate.
  EXPECT_EQ(t.Stem(0, 2).stemRect.top, 250);
  const CLocBeamPage& beam = page.beams.GetBeam(0);
  EXPECT_EQ(beam.stems[0].stem, 1);
  EXPECT_EQ(beam.stems[1].stem, 3);
  // Nothing left to swallow.
  TLocRect again{200, 100, 3, 150};
  EXPECT_FALSE(page.beams.ExtendStem(0, 1, again, 0));
}

TEST(LocMgrBeamPasses, FragmentsJoinedByBlackBecomeOneCandidateAndAnInnerOneHandsOverItsStems) {
  struct TCase {
    const char* name;
    bool gapBlack;
    int candidates;
  };
  for (const TCase& c : {TCase{"joined by black", true, 1}, TCase{"white between", false, 2}}) {
    SCOPED_TRACE(c.name);
    TBeamStavePage t(600, 400, {150});
    t.Fill(200, 100, 251, 106);
    t.Fill(253, 100, 305, 106);
    // The fragments leave columns 251 and 252 white; filling these two is the whole difference
    // between the cases.
    if (c.gapBlack) t.Fill(251, 100, 253, 106);
    CLocPage& page = t.Page();
    const int b = t.AddStem(0, 300, 100, 304, 200);
    const int a = t.AddStem(0, 200, 100, 204, 200);
    page.beams.AddBeam(LevelLine(&page, 200, 250, 100), 0, a, 0);
    page.beams.AddBeam(LevelLine(&page, 253, 304, 100), 0, b, 0);
    page.beams.MergeCollinearBeams();
    ASSERT_EQ(page.beams.GetBeamCount(), c.candidates);
    if (c.candidates == 1) {
      EXPECT_EQ(page.beams.GetBeam(0).GetStemCount(), 2);
      EXPECT_EQ(page.beams.GetBeam(0).line.x1, 304);
    }
  }
  // A short, much thicker line over the beam's stems is no fragment of it,
  // but lies within it: only its stem moves over.
  TBeamStavePage t(600, 400, {150});
  CLocPage& page = t.Page();
  const int b = t.AddStem(0, 300, 100, 304, 200);
  const int c = t.AddStem(0, 280, 100, 284, 200);
  const int a = t.AddStem(0, 200, 100, 204, 200);
  page.beams.AddBeam(LevelLine(&page, 200, 304, 100), 0, a, 0);
  page.beams.GetBeam(0).AddStem(0, b, 0);
  page.beams.AddBeam(LevelLine(&page, 260, 285, 102, 14), 0, c, 0);
  // The enclosing candidate is the first argument and the enclosed one the second. Columns 260 to
  // 285 lie within 200 to 304, but not the other way round.
  EXPECT_TRUE(page.beams.IsInnerBeam(page.beams.GetBeam(0), page.beams.GetBeam(1)));
  EXPECT_FALSE(page.beams.IsInnerBeam(page.beams.GetBeam(1), page.beams.GetBeam(0)));
  page.beams.MergeCollinearBeams();
  ASSERT_EQ(page.beams.GetBeamCount(), 1);
  EXPECT_EQ(page.beams.GetBeam(0).GetStemCount(), 3);
  // Thickness and right end are those of the long line, which shows that the thick one was not
  // blended into it.
  EXPECT_EQ(page.beams.GetBeam(0).line.thickness, 6);
  EXPECT_EQ(page.beams.GetBeam(0).line.x1, 304);
}

}  // namespace
