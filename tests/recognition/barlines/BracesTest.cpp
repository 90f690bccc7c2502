#include <gtest/gtest.h>

#include <vector>

#include "recognition/barlines/BarlineDetection.h"
#include "recognition/pipeline/StaveFixtures.h"
#include "recognition/pipeline/SystemPage.h"

namespace {

constexpr int32_t kBraceJoinNext = 4;
constexpr int32_t kBraceJoinPrevious = 8;

struct TWords {
  int bracket = 0;
  int brace = 0;
  bool operator==(const TWords&) const = default;
};

void PrintTo(const TWords& w, std::ostream* os) { *os << "(" << w.bracket << ", " << w.brace << ")"; }

// Staves at 300 dpi drawn from x 300 with a start stroke through each
// system; systems as given (numbers of staves). The bracket and brace words
// after the search.
struct TBracePage {
  explicit TBracePage(std::vector<int> systems, bool startStroke = true) : drawn(1400, 2600) {
    CPageDrawer& d = drawn.drawer;
    TStaveTable table{};
    int y = 300;
    for (int size : systems) {
      std::vector<TDrawnStave> drawnSystem;
      for (int i = 0; i < size; ++i) {
        drawnSystem.push_back(d.Stave(y, 20, 3, 300, 1300));
        TStaveRecord stave = fixtures::MakeStave(y + 1, 5, 20, 300, 1300);
        stave.lineWeight = 15;
        if (i + 1 < size) stave.groupFlags |= kGroupContinued;
        if (i > 0) stave.groupFlags |= kGroupContinues;
        table.staves[table.count++] = stave;
        y += 200;
      }
      if (startStroke) d.Barline(drawnSystem.front(), drawnSystem.back(), 300);
      staves.push_back(drawnSystem);
      y += 100;
    }
    given = table;
  }
  std::vector<TWords> Search() {
    drawn.Load(given);
    CBarlineDetection(drawn.pageRun.State()).FindBracesAndBrackets();
    std::vector<TWords> words;
    const TStaveTable& table = *drawn.pageRun.State().staveTable;
    for (int s = 0; s < table.count; ++s) words.push_back({table.staves[s].bracketWords[0], table.staves[s].bracketWords[2]});
    return words;
  }
  SystemPage drawn;
  TStaveTable given{};
  std::vector<std::vector<TDrawnStave>> staves;
};

}  // namespace

TEST(Braces, ABracedGrandStaffIsJoinedByItsBrace) {
  TBracePage page({2});
  page.drawn.drawer.CurlyBrace(page.staves[0][0], page.staves[0][1], 290, 30, 7);
  EXPECT_EQ(page.Search(), (std::vector<TWords>{{0, kBraceJoinNext}, {0, kBraceJoinPrevious}}));
}

TEST(Braces, StavesWithoutABraceOrOfDifferentSystemsAreNotJoined) {
  {
    TBracePage page({2});
    EXPECT_EQ(page.Search(), (std::vector<TWords>{{}, {}}));
  }
  {
    // A brace over two staves that system detection kept apart: the lower
    // one does not continue the upper one's system.
    TBracePage page({1, 1});
    page.drawn.drawer.CurlyBrace(page.staves[0][0], page.staves[1][0], 290, 30, 7);
    EXPECT_EQ(page.Search(), (std::vector<TWords>{{}, {}}));
  }
}

TEST(Brackets, ABracketOverThreeStavesJoinsEachPair) {
  TBracePage page({3});
  page.drawn.drawer.Bracket(page.staves[0][0], page.staves[0][2], 284);
  EXPECT_EQ(page.Search(), (std::vector<TWords>{{kBraceJoinNext, 0}, {kBraceJoinNext | kBraceJoinPrevious, 0}, {kBraceJoinPrevious, 0}}));
}

TEST(Braces, SegmentsAreStoredFromTheRightAndAnEmptyScanMarksTheLeftEdge) {
  SystemPage drawn(200, 100);
  drawn.Load(TStaveTable{});
  TRleRect region;
  region.Set(100, 0, 120, 50);
  // Two dark stretches: columns 103 to 105 and 112 to 114.
  std::vector<uint16_t> profile{0, 0, 0, 40, 40, 40, 0, 0, 0, 0, 0, 0, 40, 40, 40, 0, 0, 0, 0, 0};
  int16_t list[10] = {};
  int p = 10;
  EXPECT_EQ(CBarlineDetection(drawn.pageRun.State()).SegmentProfile(list, profile.data(), p, region, 119, 30), 1);
  // A stretch's left x is the white column before it; its right x takes in
  // the first white column where the profile falls off. The last pair is the
  // scan leaving the region: (left, left).
  EXPECT_EQ(p, 4);
  EXPECT_EQ(std::vector<int16_t>(list + 4, list + 10), (std::vector<int16_t>{100, 100, 102, 106, 111, 115}));
  std::vector<uint16_t> faint(20, 10);
  int16_t empty[10] = {};
  p = 10;
  CBarlineDetection(drawn.pageRun.State()).SegmentProfile(empty, faint.data(), p, region, 119, 30);
  EXPECT_EQ(p, 8);
  EXPECT_EQ(empty[8], 100);
  EXPECT_EQ(empty[9], 100);
}

TEST(Braces, AMarginWithoutAStrongColumnIsSegmentedWeakly) {
  // No start stroke: no column of either margin reaches the strong threshold
  // (80 - 84 / 8 = 70), so only the weak segmentation finds the brace.
  TBracePage page({2}, false);
  page.drawn.drawer.CurlyBrace(page.staves[0][0], page.staves[0][1], 290, 30, 7);
  const std::vector<TWords> words = page.Search();
  for (int top : {301, 501}) {
    TRleRect margin;
    margin.Set(220, top, 304, top + 80);
    std::vector<uint16_t> profile(84);
    int min = 0, max = 0, mean = 0;
    page.drawn.pageRun.State().rleImage.GetColumnProfile(margin, min, max, mean, profile.data());
    EXPECT_LT(max, 70) << top;
  }
  EXPECT_EQ(words, (std::vector<TWords>{{0, kBraceJoinNext}, {0, kBraceJoinPrevious}}));
}
