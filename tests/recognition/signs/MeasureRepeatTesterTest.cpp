// The measure-repeat sign's test on a drawn stave: lines at rows 100 to
// 180, spacing 20, so that lines 1 and 3 lie at rows 120 and 160.

#include <gtest/gtest.h>

#include "recognition/page/StaveTable.h"
#include "recognition/signs/MeasureRepeatTester.h"
#include "recognition/stems/MarksFixtures.h"

namespace {

using marksfixtures::TMarksPage;

constexpr int kRepeatLine1 = 120;
constexpr int kRepeatLine3 = 160;

// The slash from the bottom left to the top right of the middle spaces,
// eight columns thick, with its dots above left and below right.
void DrawRepeatSign(TMarksPage& page, int x, bool dots) {
  for (int y = kRepeatLine1 + 2; y < kRepeatLine3; ++y) {
    const int centre = x + 4 + (kRepeatLine3 - 1 - y) * 22 / 37;
    page.Fill(centre - 4, y, centre + 4, y + 1);
  }
  if (!dots) return;
  page.Fill(x + 2, 126, x + 8, 133);
  page.Fill(x + 20, 148, x + 26, 155);
}

struct TRepeatPage {
  explicit TRepeatPage(TMarksPage& page) : state(page.Load()) {
    tester.Bind(&state.bitmap, &state.rleImage,
                state.staveTable.get());
  }
  TPageState& state;
  TMeasureRepeatTester tester;
};

TEST(MeasureRepeatTester, ThePositionAsksForFiveLinesAndTheMiddleSpaces) {
  auto table = std::make_unique<TStaveTable>();
  table->staves[0] = fixtures::MakeStave(100, 5, 20);
  table->staves[1] = fixtures::MakeStave(300, 4, 20);
  table->count = 2;
  TMeasureRepeatTester tester;
  tester.Bind(nullptr, nullptr, table.get());
  struct TCase {
    int stave, top, bottom;
    bool pass;
  };
  // A fifth of a spacing above line 1 or below line 3 is allowed (0.15 of
  // two spacings: 6 rows).
  const TCase cases[] = {
      {0, kRepeatLine1, kRepeatLine3, true},       {0, kRepeatLine1 - 6, kRepeatLine3 + 6, true}, {0, kRepeatLine1, kRepeatLine3 + 7, false},
      {0, kRepeatLine1 - 7, kRepeatLine3, false},  {1, 320, 360, false},              {36, kRepeatLine1, kRepeatLine3, false},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(tester.CheckPosition(c.stave, RECT{300, c.top, 330, c.bottom}), c.pass)
        << c.stave << " " << c.top << " " << c.bottom;
  }
  // The four-line stave fails the whole test at once.
  EXPECT_FALSE(tester.Check(1, RECT{300, 320, 330, 360}));
}

TEST(MeasureRepeatTester, AScoreFromTheAcceptLevelIsTakenWeakBelowTheStrongOne) {
  struct TCase {
    double score;
    bool taken, weak;
  };
  const TCase cases[] = {{0.61, false, false}, {0.62, true, true}, {0.7, true, true}, {0.81, true, false},
                         {0.85, true, false}};
  for (const TCase& c : cases) {
    bool weak = !c.weak;
    EXPECT_EQ(TMeasureRepeatTester::Accept(c.score, weak), c.taken) << c.score;
    EXPECT_EQ(weak, c.weak) << c.score;
  }
}

TEST(MeasureRepeatTester, TheDrawnSignIsTakenAndNeitherABareSlashNorABlock) {
  struct TCase {
    const char* name;
    int shape;  // 0 the sign, 1 the slash alone, 2 a block
    bool taken;
  };
  const TCase cases[] = {{"sign", 0, true}, {"slash alone", 1, false}, {"block", 2, false}};
  for (const TCase& c : cases) {
    TMarksPage page({100});
    if (c.shape == 2) {
      page.Fill(300, kRepeatLine1, 331, kRepeatLine3);
    } else {
      DrawRepeatSign(page, 300, c.shape == 0);
    }
    TRepeatPage repeat(page);
    EXPECT_EQ(repeat.tester.Check(0, RECT{300, kRepeatLine1 + 2, 331, kRepeatLine3}), c.taken)
        << c.name << " score " << repeat.tester.GetScore();
  }
}

// On a slightly turned page the lines found between the stave's samples may
// lie a row above or below a line's ink; the sign is still taken.
TEST(MeasureRepeatTester, TheSignIsTakenWhenTheFoundLinesLieARowOffTheInk) {
  for (int offset : {-1, 0, 1}) {
    TMarksPage page({100});
    DrawRepeatSign(page, 300, true);
    TRepeatPage repeat(page);
    TStaveRecord& stave = repeat.state.staveTable->staves[0];
    for (int k = 0; k < stave.sampleCount; ++k) {
      for (int l = 0; l < 5; ++l) stave.samples[k].y[l] += offset;
    }
    EXPECT_TRUE(repeat.tester.Check(0, RECT{300, kRepeatLine1 + 2, 331, kRepeatLine3}))
        << offset << " score " << repeat.tester.GetScore();
  }
}

TEST(MeasureRepeatTester, RunsShorterThanTheGapLimitAreAbsorbed) {
  TMarksPage page({100});
  // Row 250: black 200..209, a white gap of 1, black 211..219, white to 240,
  // black 240..249.
  page.Fill(200, 250, 220, 251);
  page.Clear(210, 250, 211, 251);
  page.Fill(240, 250, 250, 251);
  TRepeatPage repeat(page);
  repeat.tester.SetLimits(2, 2, 3);
  const TMeasureRepeatTester::TRowRuns runs = repeat.tester.RowRuns(205, 245, 250);
  EXPECT_EQ(runs.count, 2);
  EXPECT_EQ(runs.firstStart, 200);
  EXPECT_EQ(runs.firstEnd, 219);
  EXPECT_EQ(runs.lastStart, 240);
  EXPECT_EQ(runs.lastEnd, 249);
}

}  // namespace
