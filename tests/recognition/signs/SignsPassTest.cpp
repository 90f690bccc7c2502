// The signs pass on drawn ink: how bands are cut into candidate boxes, how
// boxes merge and pair, which stave a box belongs to, and which
// recognisers each of its runs consults.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/StaveFixtures.h"
#include "recognition/pipeline/SystemPage.h"
#include "recognition/signs/LocSignsPass.h"
#include "recognition/symbols/LocPage.h"

namespace {

constexpr int kSp = 20;
constexpr int kStaveTop = 400;  // lines 400 to 480

TSignBox Box(int left, int top, int right, int bottom) {
  return {static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
          static_cast<int16_t>(bottom), false};
}

// One stave (lines not drawn) on a blank page; the tests draw ink, then load.
struct TSignsPage {
  explicit TSignsPage(int staves = 1) : drawn(1000, 900) {
    table.count = staves;
    for (int n = 0; n < staves; ++n) table.staves[n] = fixtures::MakeStave(kStaveTop + 250 * n, 5, kSp, 100, 900);
  }
  CLocPage& Load() {
    TStaveTable& loaded = drawn.Load(table);
    CLocPage& page = *drawn.pageRun.State().locPage;
    for (int n = 0; n < loaded.count; ++n) page.InitStaveParams(n, &loaded.staves[n], &drawn.page.Bitmap(), 10, 12, 0);
    return page;
  }
  // A pass over the loaded page, with the given flags.
  std::vector<TSignBox> Run(int flags) {
    CLocPage& page = Load();
    CLocSignsPass pass(page.GetRleImage(), page.GetStaveTableHolder(), &drawn.page.Bitmap(),
                       drawn.pageRun.State().staveTable.get(), &page, nullptr);
    pass.flags = flags;
    pass.Run(CJobProgress());
    return pass.GetCandidates();
  }
  SystemPage drawn;
  TStaveTable table;
};

struct TCutCase {
  const char* name;
  std::vector<RECT> ink;  // right and bottom exclusive
  std::vector<RECT> expected;  // each found box within one pixel of these
};

TEST(SignsPassCandidates, BandsAreCutIntoBoxesOfInkThatRisesSharply) {
  const TCutCase cases[] = {
      {"no ink", {}, {}},
      {"a bar three rows high rises too little", {{200, 100, 300, 103}}, {}},
      {"a block above the stave", {{200, 100, 220, 130}}, {{200, 100, 219, 130}}},
      {"a block below the stave", {{300, 600, 316, 620}}, {{300, 600, 315, 620}}},
      {"two blocks apart", {{200, 100, 220, 130}, {260, 100, 280, 130}}, {{200, 100, 219, 130}, {260, 100, 279, 130}}},
      {"a block wider than half the stave height", {{200, 100, 300, 130}}, {}},
  };
  for (const TCutCase& c : cases) {
    SCOPED_TRACE(c.name);
    TSignsPage drawn;
    for (const RECT& r : c.ink) drawn.drawn.page.FillRect(r.left, r.top, r.right, r.bottom);
    const std::vector<TSignBox> found = drawn.Run(CLocSignsPass::kCutOverStaves | CLocSignsPass::kCutGaps);
    ASSERT_EQ(found.size(), c.expected.size());
    for (const RECT& e : c.expected) {
      bool matched = false;
      for (const TSignBox& b : found) {
        matched = matched || (std::abs(b.left - e.left) <= 1 && std::abs(b.top - e.top) <= 1 &&
                              std::abs(b.right - e.right) <= 1 && std::abs(b.bottom - e.bottom) <= 1);
      }
      EXPECT_TRUE(matched) << e.left << "," << e.top << "," << e.right << "," << e.bottom;
    }
  }
}

TEST(SignsPassCandidates, APageWithoutStavesRunsNoPass) {
  TSignsPage drawn(0);
  drawn.drawn.page.FillRect(200, 100, 220, 130);
  EXPECT_TRUE(drawn.Run(CLocSignsPass::kAll).empty());
}

struct TMergeCase {
  const char* name;
  std::vector<TSignBox> added;
  std::vector<TSignBox> expected;
};

TEST(SignsPassCandidates, BoxesMergeWhenACornerOfOneLiesInTheOther) {
  const TMergeCase cases[] = {
      {"corners meeting at one point", {Box(10, 10, 20, 20), Box(20, 20, 30, 30)}, {Box(10, 10, 30, 30)}},
      {"a corner inside", {Box(10, 10, 20, 20), Box(15, 15, 40, 40)}, {Box(10, 10, 40, 40)}},
      {"crossing bars", {Box(10, 18, 40, 22), Box(23, 5, 27, 35)}, {Box(10, 18, 40, 22), Box(23, 5, 27, 35)}},
      {"a column apart", {Box(10, 10, 20, 20), Box(22, 10, 30, 20)}, {Box(10, 10, 20, 20), Box(22, 10, 30, 20)}},
      {"a bridge joins both sides", {Box(0, 0, 10, 10), Box(20, 0, 30, 10), Box(10, 5, 20, 6)}, {Box(0, 0, 30, 10)}},
  };
  for (const TMergeCase& c : cases) {
    SCOPED_TRACE(c.name);
    TSignsPage drawn;
    CLocPage& page = drawn.Load();
    CLocSignsPass pass(page.GetRleImage(), page.GetStaveTableHolder(), &drawn.drawn.page.Bitmap(),
                       drawn.drawn.pageRun.State().staveTable.get(), &page, nullptr);
    for (const TSignBox& b : c.added) pass.AddCandidate(b, true);
    ASSERT_EQ(pass.GetCandidates().size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) {
      const TSignBox& got = pass.GetCandidates()[i];
      const TSignBox& want = c.expected[i];
      EXPECT_EQ(std::vector<int>({got.left, got.top, got.right, got.bottom}),
                std::vector<int>({want.left, want.top, want.right, want.bottom}));
    }
  }
}

TEST(SignsPassCandidates, ExportedBoxesCountBothEdges) {
  TSignsPage drawn;
  CLocPage& page = drawn.Load();
  CLocSignsPass pass(page.GetRleImage(), page.GetStaveTableHolder(), &drawn.drawn.page.Bitmap(),
                     drawn.drawn.pageRun.State().staveTable.get(), &page, nullptr);
  pass.AddCandidate(Box(10, 30, 19, 34), false);
  std::vector<TLocRect> out{TLocRect{1, 2, 3, 4}, TLocRect{5, 6, 7, 8}};
  pass.ExportCandidates(out);
  ASSERT_EQ(out.size(), 1U);
  EXPECT_EQ(out[0], (TLocRect{10, 30, 10, 5}));
}

TEST(SignsPassCandidates, PairsAreNeitherNestedNorLargerThanTheLimit) {
  struct TPairCase {
    const char* name;
    TSignBox a, b;
    bool pair;
  };
  const TPairCase cases[] = {
      {"side by side", Box(0, 0, 10, 10), Box(15, 0, 25, 10), true},
      {"one inside the other", Box(0, 0, 30, 30), Box(5, 5, 10, 10), false},
      {"the same box", Box(0, 0, 10, 10), Box(0, 0, 10, 10), false},
      {"union just as wide as the limit", Box(0, 0, 10, 10), Box(30, 0, 40, 10), true},
      {"union wider than the limit", Box(0, 0, 10, 10), Box(31, 0, 41, 10), false},
      {"union higher than the limit", Box(0, 0, 10, 10), Box(0, 31, 10, 41), false},
  };
  for (const TPairCase& c : cases) {
    EXPECT_EQ(CLocSignsPass::IsPair(c.a, c.b, 40), c.pair) << c.name;
    EXPECT_EQ(CLocSignsPass::IsPair(c.b, c.a, 40), c.pair) << c.name;
  }
}

TEST(SignsPassCandidates, ABoxBelongsToTheNearestStave) {
  TSignsPage drawn(2);  // lines 400 to 480 and 650 to 730
  CLocPage& page = drawn.Load();
  CLocSignsPass pass(page.GetRleImage(), page.GetStaveTableHolder(), &drawn.drawn.page.Bitmap(),
                     drawn.drawn.pageRun.State().staveTable.get(), &page, nullptr);
  struct TNearCase {
    TSignBox box;
    int stave;
  };
  const TNearCase cases[] = {
      {Box(400, 100, 420, 120), 0},  // above the first
      {Box(400, 540, 420, 560), 0},  // nearer the first's middle (440) than the second's (690)
      {Box(400, 570, 420, 590), 1},
      {Box(400, 850, 420, 870), 1},
      {Box(0, 580, 10, 590), 1},  // left of the lines: from the lines' start
  };
  for (const TNearCase& c : cases) EXPECT_EQ(pass.NearestStave(c.box), c.stave) << c.box.top;
}

TEST(SignsPassCandidates, SharpeningSumsRisesIntoTheirFirstAndFallsIntoTheirLast) {
  std::vector<int> diffs{0, 2, 3, 1, 0, -1, -2, -4, 0, 5, -3, 2};
  CLocSignsPass::SharpenEdges(diffs);
  EXPECT_EQ(diffs, (std::vector<int>{0, 6, 0, 0, 0, 0, 0, -7, 0, 5, -3, 2}));
}

// Block rests on drawn lines (rows 400 + 20i and the next): each is filed
// with its kind and the box it was cut as, down to its last row of ink (the
// line it sits on, or its own bottom row) and without the columns the block
// test reached to the right.
TEST(SignsPassRuns, ABlockRestIsFiledWithTheBoxItWasCutAs) {
  struct TCase {
    const char* name;
    RECT ink;  // right and bottom exclusive
    int kind;
    RECT filed;
  };
  const TCase cases[] = {
      {"a whole rest hanging from the second line", {500, 422, 530, 432}, 2, {500, 420, 529, 432}},
      {"a half rest sitting on the middle line", {500, 430, 530, 440}, 3, {500, 430, 529, 442}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TSignsPage drawn;
    for (int i = 0; i < 5; ++i) drawn.drawn.page.FillRect(100, kStaveTop + 20 * i, 900, kStaveTop + 20 * i + 2);
    drawn.drawn.page.FillRect(c.ink.left, c.ink.top, c.ink.right, c.ink.bottom);
    drawn.Run(CLocSignsPass::kCutOverStaves | CLocSignsPass::kRests);
    const CLocMgrRest& rests = drawn.drawn.pageRun.State().locPage->rests;
    ASSERT_EQ(rests.GetCount(), 1);
    const CLocMgrRest::TRestData& rest = rests.GetRest(0);
    EXPECT_EQ(rest.kind, c.kind);
    EXPECT_EQ(rest.rect.left, c.filed.left);
    EXPECT_EQ(rest.rect.top, c.filed.top);
    EXPECT_EQ(rest.rect.right, c.filed.right);
    EXPECT_EQ(rest.rect.bottom, c.filed.bottom);
  }
}

// An arpeggio stroke above the stave: the page's signs pass files it, the
// dynamics run files nothing of the kinds it does not look for.
TEST(SignsPassRuns, TheDynamicsRunFilesOnlyDynamics) {
  const auto draw = [](TSignsPage& drawn) {
    drawn.drawn.drawer.Arpeggio(300, 150, 300, 5, 2.5, 18);
    drawn.drawn.page.FillRect(600, 200, 620, 230);
  };
  TSignsPage full;
  draw(full);
  full.Run(CLocSignsPass::kAll & ~CLocSignsPass::kDynamics);
  EXPECT_EQ(full.drawn.pageRun.State().locPage->arpeggios.GetCount(), 1);

  TSignsPage dynamicsRun;
  draw(dynamicsRun);
  const std::vector<TSignBox> left =
      dynamicsRun.Run(CLocSignsPass::kCutGaps | CLocSignsPass::kDynamics | CLocSignsPass::kPairs);
  CLocPage& page = *dynamicsRun.drawn.pageRun.State().locPage;
  EXPECT_EQ(page.arpeggios.GetCount(), 0);
  EXPECT_EQ(page.rests.GetCount(), 0);
  EXPECT_EQ(page.trills.GetCount(), 0);
  EXPECT_EQ(page.measureRepeats.GetCount(), 0);
  EXPECT_FALSE(left.empty());
}

}  // namespace
