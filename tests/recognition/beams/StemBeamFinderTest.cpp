// The beam segments at a stem's ends found from ink densities: drawn stems
// with and without a beam, and the choice between candidates.

#include "recognition/beams/StemBeamFinder.h"

#include <gtest/gtest.h>

#include "recognition/beams/BeamAnalysisSegment.h"
#include "recognition/stems/RecogniserPage.h"

namespace {

constexpr RECT kFinderStem{200, 60, 203, 200};

// A page with one stem (spacing 20) and what is drawn beside its top; the
// stave's line ink is that of a line three pixels thick.
struct TStemPage : recognisertests::TRecogniserPage {
  TStemPage() : TRecogniserPage(400, 300) {
    params.Init(&lines, nullptr, 24, 26, 60);
    params.SetTrBufs(table.data());
    Fill(kFinderStem.left, kFinderStem.top, kFinderStem.right, kFinderStem.bottom);
  }
  void Find(TBeamAnalysisSegment& a, TBeamAnalysisSegment& b) {
    TStemBeamFinder finder(kFinderStem, &params, &Page());
    finder.FindBeamSegments(a, b);
  }
};

TEST(StemBeamFinder, ABeamLeavingTheStemTopIsFoundThere) {
  TStemPage page;
  page.Fill(200, 60, 281, 70);
  TBeamAnalysisSegment a, b;
  page.Find(a, b);
  ASSERT_FALSE(a.IsEmpty());
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_NEAR(a.segment.x0, 200, 2);
  // The probes that follow the beam step half their length (seven columns).
  EXPECT_NEAR(a.segment.x1, 280, 7);
  EXPECT_NEAR(a.segment.y0, 60, 2);
  EXPECT_NEAR(a.segment.y1, 60, 2);
  EXPECT_GE(a.value, 800);
}

TEST(StemBeamFinder, ASlantedBeamBelowTheStemIsFollowed) {
  TStemPage page;
  // Falling to the left from the stem's foot, one row in four.
  for (int x = 120; x < 203; ++x) page.Fill(x, 190 + (203 - x) / 4, x + 1, 200 + (203 - x) / 4);
  TBeamAnalysisSegment a, b;
  page.Find(a, b);
  EXPECT_TRUE(a.IsEmpty());
  ASSERT_FALSE(b.IsEmpty());
  EXPECT_LE(b.segment.x0, 130);
  EXPECT_GE(b.segment.x1, 198);
  EXPECT_GT(b.segment.y0, b.segment.y1);
}

TEST(StemBeamFinder, NoStrokeBesideTheStemGivesNoSegment) {
  struct TCase {
    const char* what;
    RECT ink;
  };
  const TCase cases[] = {
      {"a bare stem", RECT{0, 0, 0, 0}},
      {"a beam shorter than two spacings", RECT{200, 60, 230, 70}},
      {"a solid block beside the stem", RECT{203, 30, 280, 110}},
  };
  for (const TCase& c : cases) {
    TStemPage page;
    page.Fill(c.ink.left, c.ink.top, c.ink.right, c.ink.bottom);
    TBeamAnalysisSegment a, b;
    a.Set(TLocSegment{}, 5);
    page.Find(a, b);
    EXPECT_TRUE(a.IsEmpty()) << c.what;
    EXPECT_TRUE(b.IsEmpty()) << c.what;
  }
}

TEST(StemBeamFinder, TheBestCandidateIsWhiteBesideThenDenseThenLong) {
  const auto candidate = [](int density, int length, int thickness = 6, int neighbour = 100) {
    TBeamCandidate c;
    c.segment.Set(0, 0, length - 1, 0, thickness);
    c.density = density, c.neighbour = neighbour;
    return c;
  };
  struct TCase {
    std::vector<TBeamCandidate> candidates;
    size_t winner;
  };
  const std::vector<TCase> cases = {
      {{candidate(900, 60), candidate(950, 40)}, 0},  // within 100: longer by more than s wins
      {{candidate(950, 40), candidate(900, 60)}, 1},
      {{candidate(900, 60), candidate(1000, 50)}, 0},         // denser by exactly 100 is not enough
      {{candidate(880, 60), candidate(990, 30)}, 1},          // denser by more than 100
      {{candidate(950, 50), candidate(900, 55, 8)}, 1},       // lengths within s: the thicker
      {{candidate(950, 50, 6, 500), candidate(850, 30)}, 1},  // the first is not white beside
      {{candidate(950, 50), candidate(1000, 80, 6, 401)}, 0},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const TBeamCandidate best = PickBestSegment(cases[i].candidates, 12);
    const TBeamCandidate& expected = cases[i].candidates[cases[i].winner];
    EXPECT_EQ(best.density, expected.density) << "case " << i;
    EXPECT_EQ(best.segment.x1, expected.segment.x1) << "case " << i;
  }
  EXPECT_EQ(PickBestSegment({}, 12).density, -1);
}

TEST(StemBeamFinder, SegmentRowsRoundHalvesAwayFromZero) {
  TLocSegment falling, rising;
  falling.Set(10, 0, 14, 2, 3);
  rising.Set(10, 0, 14, -2, 3);
  EXPECT_EQ(SegmentYAt(falling, 11), 1);  // 0.5
  EXPECT_EQ(SegmentYAt(rising, 11), -1);  // -0.5
  EXPECT_EQ(SegmentYAt(falling, 12), 1);
  EXPECT_EQ(SegmentYAt(falling, 14), 2);
  TLocSegment upright;
  upright.Set(10, 7, 10, 30, 3);
  EXPECT_EQ(SegmentYAt(upright, 10), 7);
}

}  // namespace
