/*
 * Draws synthetic pages of staves, runs the page analysis on them and compares the resulting stave
 * table with the geometry that was drawn. A test draws first, then calls Analyse, then reads the
 * table through the reference it returns, which is reached through the page run and so needs the
 * DrawnPage to stay alive. Tests of seeds and of page skew call CStaveDetection directly on the
 * state an analysis left behind. The skew test also replaces the detection step with a hand-made
 * table. Where messages to the user matter, a Requests object collects them for the length of the
 * test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>
#include <memory>

#include "app/progress/WorkerRequests.h"
#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/PageAnalysis.h"
#include "recognition/pipeline/PageAnalysisStandIns.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/PageRun.h"
#include "recognition/pipeline/TestPage.h"
#include "recognition/staves/StaveCandidate.h"
#include "recognition/staves/StaveDetection.h"

namespace {

// A letter page drawn at a resolution, analysed by a recogniser of its own.
struct DrawnPage {
  // The default size is a letter page at 300 dpi, 8.5 by 11 inches. Another resolution needs a
  // matching width and height from the caller, since neither is derived from dpi.
  explicit DrawnPage(double degrees = 0, int dpi = 300, int width = 2550, int height = 3300)
      : page(width, height), drawer(page, dpi, degrees) {
    // Pixels per metre: for 300 dpi the quotient is 11809.95, cut to 11809, and adding 2 gives
    // 11811, which is 300 / 0.0254 in whole numbers.
    const auto ppm = static_cast<int32_t>(dpi * 10000 / 254.023) + 2;
    pageRun.State().SetResolution(ppm, ppm);
  }

  // The stave table after the analysis, or null when there is none.
  const TStaveTable& Analyse() {
    pageRun.State().bitmap = page.Bitmap();
    result = CPageAnalysis(pageRun.State()).AnalysePage(page.Bits());
    return *pageRun.State().staveTable;
  }

  // Members are built in the order declared: the drawer needs the page, and the page run needs the
  // recogniser, so neither pair may be swapped.
  CTestPage page;
  CPageDrawer drawer;
  CPageRecognizer recogniser;
  CPageRun pageRun{recogniser};
  // Starts as failed, so a test expecting kDone cannot pass without having run the analysis.
  EStepResult result = EStepResult::kFailed;
};

// Twelve staves of spacings 20 to 26 and lines 2 to 4 thick.
// Keeps what the analysis asked of the user.
struct Requests : IWorkerRequests {
  // Installs itself as the receiver of worker requests and remembers the one before, which the
  // destructor puts back. It has to be in scope before the analysis whose messages it should
  // catch.
  Requests() { previous = SetWorkerRequests(this); }
  ~Requests() override { SetWorkerRequests(previous); }
  // Records the message and answers 1 at once, so no dialog holds up the test.
  int WorkerMessageBox(const std::string& text, const std::string& caption) override {
    asked.emplace_back(text, caption);
    return 1;
  }
  void SetBusy(bool) override {}
  IWorkerRequests* previous = nullptr;
  std::vector<std::pair<std::string, std::string>> asked;
};

// Spacings cycle through seven values and thicknesses through three, so no two staves share both.
// The tallest is 4 * 26 = 104 rows between its outer lines, well inside the 250 rows from stave to
// stave, and the last ends near row 2980 + 4 * 24 = 3076 of 3300.
void DrawTwelveDetectedStaves(CPageDrawer& drawer) {
  for (int k = 0; k < 12; ++k) drawer.Stave(230 + 250 * k, 20 + k % 7, 2 + k % 3, 200, 2350);
}

}  // namespace

TEST(StaveDetection, TwelveStavesOfALetterPageAreFoundWithTheirLinesAndEnds) {
  DrawnPage drawn(0.25);
  DrawTwelveDetectedStaves(drawn.drawer);
  drawn.drawer.Speckle(3000);
  const TStaveTable& table = drawn.Analyse();
  EXPECT_EQ(drawn.result, EStepResult::kDone);
  ASSERT_EQ(table.count, 12);
  const int unit = 4;
  for (int s = 0; s < 12; ++s) {
    const TDrawnStave& drawnStave = drawn.drawer.Staves()[s];
    const TStaveRecord& stave = table.staves[s];
    // The page is drawn at a quarter degree, so the expected ends are turned into page columns by
    // the drawer instead of being compared with x0 and x1 directly. x1 is one past the last black
    // column, hence the - 1.
    EXPECT_NEAR(stave.xStart, drawn.drawer.Column(drawnStave, drawnStave.x0), 2 * unit) << s;
    EXPECT_NEAR(stave.xEnd, drawn.drawer.Column(drawnStave, drawnStave.x1 - 1), 2 * unit) << s;
    EXPECT_NEAR(stave.lineSpacing, drawnStave.spacing, 1) << s;
    for (int k = 0; k < stave.sampleCount; ++k) {
      const TStaffLines& sample = stave.samples[k];
      ASSERT_EQ(sample.count, 5);
      for (int l = 0; l < 5; ++l) {
        // Samples may lie at any column, so each line's expected height is worked out at the
        // sample's own x.
        EXPECT_NEAR(sample.y[l], drawn.drawer.LineMiddle(drawnStave, l, sample.x), 1.0) << s << " " << k << " " << l;
      }
    }
  }
  // A quarter degree moves a line by about 9 rows over its 2150 columns, and the table still
  // reports no skew.
  EXPECT_EQ(table.skew, 0);
}

TEST(StaveDetection, ABlankPageGivesNoneAndStavesOffTheCentreAreFound) {
  // Declared outside both blocks so that it hears both analyses; a failed blank page must not
  // bring up a message either.
  Requests requests;
  {
    DrawnPage blank;
    blank.Analyse();
    EXPECT_EQ(blank.result, EStepResult::kFailed);
  }
  {
    // Staves on the left half only never cross the centre window: they are
    // seeded around their own middle.
    DrawnPage left;
    std::vector<TDrawnStave> drawn;
    for (int k = 0; k < 4; ++k) drawn.push_back(left.drawer.Stave(300 + 300 * k, 22, 3, 100, 1000));
    const TStaveTable& table = left.Analyse();
    EXPECT_EQ(left.result, EStepResult::kDone);
    ASSERT_EQ(table.count, 4);
    // Whole-number division makes this 4, so the ends may be off by 8 columns.
    const int unit = 300 / 64;
    for (int s = 0; s < table.count; ++s) {
      const TStaveRecord& stave = table.staves[s];
      EXPECT_NEAR(stave.xStart, left.drawer.Column(drawn[s], drawn[s].x0), 2 * unit) << s;
      EXPECT_NEAR(stave.xEnd, left.drawer.Column(drawn[s], drawn[s].x1 - 1), 2 * unit) << s;
      EXPECT_NEAR(stave.samples[0].y[0], drawn[s].top, 2) << s;
    }
  }
  EXPECT_TRUE(requests.asked.empty());
}

TEST(StaveDetection, ABlackBorderAtTheTopIsNoStave) {
  DrawnPage drawn;
  // More than three quarters black over the first rows, up to row L + 2U.
  drawn.drawer.Rect(0, 0, 2550, 56);
  drawn.drawer.Stave(400, 22, 3, 200, 2350);
  drawn.drawer.Stave(800, 22, 3, 200, 2350);
  const TStaveTable& table = drawn.Analyse();
  EXPECT_EQ(drawn.result, EStepResult::kDone);
  ASSERT_EQ(table.count, 2);
  // The line covers rows 400 to 402 and its middle row is 401. Had the border been taken for a
  // stave, the count or this height would differ.
  EXPECT_NEAR(table.staves[0].samples[0].y[0], 401, 1);
}

TEST(StaveDetection, StavesThatAreNoStavesAreRejected) {
  struct Case {
    const char* name;
    void (*draw)(CPageDrawer&);
  };
  // The first stave is 1350 - 1050 = 300 columns wide, under 2550 / 8 = 318, though it does cross
  // the page centre at 1275. The second has full width, but two black blocks of 400 columns each
  // hide its lines from top to bottom.
  const Case cases[] = {
      {"narrower than an eighth of the page", [](CPageDrawer& d) { d.Stave(600, 22, 3, 1050, 1350); }},
      {"a picture over its inner samples",
       [](CPageDrawer& d) {
         const TDrawnStave& stave = d.Stave(600, 22, 3, 200, 2350);
         d.Rect(500, stave.top, 900, stave.Bottom());
         d.Rect(1650, stave.top, 2050, stave.Bottom());
       }},
  };
  for (const Case& c : cases) {
    DrawnPage drawn;
    c.draw(drawn.drawer);
    // A real stave below shows that the page itself is read.
    drawn.drawer.Stave(1400, 22, 3, 200, 2350);
    const TStaveTable& table = drawn.Analyse();
    // One stave must remain, and its height of 1401 instead of 601 shows that it is the real one
    // and not the one to be rejected.
    ASSERT_EQ(table.count, 1) << c.name;
    EXPECT_NEAR(table.staves[0].samples[0].y[0], 1401, 1) << c.name;
  }
}

TEST(StaveDetection, SteepSeedsMakeNoCandidateAndSeedsOfOneLineMerge) {
  DrawnPage drawn;
  // Nothing is drawn; the analysis runs for the state it leaves, on which the direct calls below
  // work.
  drawn.Analyse();
  TPageState& state = drawn.pageRun.State();
  // Builds level or evenly sloping seeds. Seeds are numbered from 1: count starts at 1, entry 0 is
  // skipped, and five seeds end with count 6. The centre height is halfway between the two ends,
  // so a rise of 60 from row 100 gives 100, 130 and 160.
  auto seedsAt = [](std::vector<int> ys, int rise) {
    TLineSeedList seeds;
    seeds.count = 1;
    for (int y : ys) {
      TLineSeed& seed = seeds.entries[seeds.count++];
      seed.leftX = 200;
      seed.rightX = 200 + 1024;
      seed.centreStart = 600;
      seed.centreEnd = 800;
      seed.leftY = static_cast<int16_t>(y);
      seed.y = seed.firstY = static_cast<int16_t>(y + rise / 2);
      seed.rightY = static_cast<int16_t>(y + rise);
    }
    seeds.spacing1 = 20;
    seeds.minDistance = 15;
    return seeds;
  };
  // The rise is taken over 1024 columns, so the limit sits at 64 / 1024, one in sixteen: 63 still
  // gives five lines and 64 gives none. The -70 shows that falling lines are held to the limit as
  // well.
  for (auto [rise, lines] : {std::pair{60, 5}, std::pair{63, 5}, std::pair{64, 0}, std::pair{-70, 0}}) {
    TLineSeedList seeds = seedsAt({100, 120, 140, 160, 180}, rise);
    TStaveCandidate candidate;
    EXPECT_EQ(CStaveDetection(state).BuildStaveCandidate(1, 1, candidate, seeds), lines) << rise;
  }

  // Two seeds 5 pixels apart are one thick line among lines 20 apart.
  TLineSeedList seeds = seedsAt({100, 120, 125, 140, 160, 180}, 0);
  CStaveDetection(state).MergeSeeds(seeds);
  ASSERT_EQ(seeds.Seeds(), 5);
  // The seeds at 120 and 125 are nearer than minDistance, 15, and become one at 120, the upper
  // height and not the mean. The others move up an entry, leaving 100, 120, 140, 160 and 180.
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(seeds.entries[i].y, 80 + 20 * i);
}

TEST(StaveDetection, TheBandSearchFindsALineMissingAtTheCentre) {
  DrawnPage drawn;
  const TDrawnStave& stave = drawn.drawer.Stave(600, 22, 3, 200, 2350);
  // The middle line is missing over the centre window and the window left of it.
  drawn.drawer.Gap(stave, 2, 1275 - 4 * 50, 1275);
  const TStaveTable& table = drawn.Analyse();
  ASSERT_EQ(table.count, 1);
  const TStaveRecord& found = table.staves[0];
  for (int k = 0; k < found.sampleCount; ++k) {
    for (int l = 0; l < 5; ++l) EXPECT_NEAR(found.samples[k].y[l], stave.LineTop(l) + 1, 1) << k << " " << l;
  }
}

TEST(StaveDetection, LinesAreFollowedAcrossNarrowGapsOnly) {
  DrawnPage drawn;
  const TDrawnStave& narrow = drawn.drawer.Stave(600, 22, 3, 200, 2350);
  const TDrawnStave& wide = drawn.drawer.Stave(1200, 22, 3, 200, 2350);
  // All five lines are cut at the same columns, so no line is left to carry a stave across the
  // hole. With L = 50 the narrow gap of 5 is under 50 / 8, and the wide one of 60 is over 50.
  for (int l = 0; l < 5; ++l) {
    // Narrower than L/8 with more than L/2 beyond; wider than L.
    drawn.drawer.Gap(narrow, l, 500, 505);
    drawn.drawer.Gap(wide, l, 500, 560);
  }
  const TStaveTable& table = drawn.Analyse();
  ASSERT_EQ(table.count, 2);
  EXPECT_NEAR(table.staves[0].xStart, 200, 8);
  // The piece from 200 to 500 is given up although it is 300 columns long: the stave starts after
  // the wide gap.
  EXPECT_NEAR(table.staves[1].xStart, 560, 8);
  EXPECT_NEAR(table.staves[0].xEnd, 2349, 8);
  EXPECT_NEAR(table.staves[1].xEnd, 2349, 8);
}

TEST(StaveDetection, ASixthShorterLineAboveIsNoLineOfTheStave) {
  DrawnPage drawn;
  drawn.drawer.Stave(600, 22, 3, 200, 2350);
  // One spacing above the stave, shorter than its lines.
  drawn.drawer.Rect(700, 578, 1900, 581);
  const TStaveTable& table = drawn.Analyse();
  ASSERT_EQ(table.count, 1);
  EXPECT_EQ(table.staves[0].samples[0].count, 5);
  // Taking the extra line as the first would put this height near 579, one spacing of 22 higher.
  EXPECT_NEAR(table.staves[0].samples[0].y[0], 601, 1);
  EXPECT_NEAR(table.staves[0].samples[0].y[4], 601 + 88, 1);
}

TEST(StaveDetection, ABraceRightBeforeTheLinesTakesTheStartOntoItsStroke) {
  DrawnPage drawn;
  const TDrawnStave& upper = drawn.drawer.Stave(600, 22, 3, 300, 2350);
  const TDrawnStave& lower = drawn.drawer.Stave(800, 22, 3, 300, 2350);
  drawn.drawer.Brace(upper, lower, 288);
  const TStaveTable& table = drawn.Analyse();
  ASSERT_EQ(table.count, 2);
  for (int s = 0; s < 2; ++s) {
    EXPECT_GE(table.staves[s].xStart, 280) << s;
    EXPECT_LT(table.staves[s].xStart, 288) << s;
    // The first sample has to move along with the start; otherwise the stave would begin left of
    // its first known line heights.
    EXPECT_EQ(table.staves[s].samples[0].x, table.staves[s].xStart) << s;
  }
  // Masking with both bits and comparing with one also proves that the other is clear: the upper
  // stave is joined only downwards and the lower only upwards.
  EXPECT_EQ(table.staves[0].groupFlags & (kGroupContinued | kGroupContinues), kGroupContinued);
  EXPECT_EQ(table.staves[1].groupFlags & (kGroupContinued | kGroupContinues), kGroupContinues);
}

TEST(StaveDetection, LinesRunningIntoABlackBlockEndBeforeIt) {
  DrawnPage drawn;
  const TDrawnStave& blocked = drawn.drawer.Stave(600, 22, 3, 200, 2000);
  drawn.drawer.Stave(1200, 22, 3, 200, 2350);
  // The block begins exactly where the lines stop and reaches 60 rows past the stave on both
  // sides, so the lines run into black without a white column between.
  drawn.drawer.Rect(2000, blocked.top - 60, 2100, blocked.Bottom() + 60);
  const TStaveTable& table = drawn.Analyse();
  ASSERT_EQ(table.count, 2);
  const TStaveRecord& first = table.staves[0];
  EXPECT_NEAR(first.xEnd, 2000, 4);
  EXPECT_NEAR(first.endTrim[2], 2000, 4);
  EXPECT_EQ(first.endTrim[3], first.xEnd);
  // The other stave was looked at again, its window widened by 2L.
  const TStaveRecord& second = table.staves[1];
  // With the end near 2349 this is about 2449; the page width of 2550 caps it for staves ending
  // closer to the edge.
  EXPECT_EQ(second.endTrim[2], std::min(second.xEnd + 100, 2550));
  EXPECT_EQ(second.endTrim[3], second.xEnd);
}

TEST(StaveDetection, PageSkewIsTheMeanInverseSlopeOfTheStavesThatAgree) {
  struct Case {
    std::vector<int> drifts;
    int skew;
  };
  // Staves 1000 pixels wide, wider than 16L = 800.
  const Case cases[] = {
      {{20, 20, 20}, 50},
      {{20, 30, 20}, 44},  // (1010 / 20 + 1015 / 30 + 1010 / 20) / 3 = 44.3
      {{-20, -20, -20, -20}, -50},
      {{0, 20, 20}, 0},
      {{0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    DrawnPage drawn;
    // Stands in for the detection step and writes the staves straight into the table. Each has a
    // sample at either end, and the drift is the height difference between their top lines.
    SetStaveDetection([&c](TPageState&, TStaveTable& table) {
      for (int drift : c.drifts) {
        TStaveRecord& stave = table.staves[table.count++];
        stave.xStart = 200;
        stave.xEnd = 1200;
        stave.sampleCount = 2;
        stave.samples[0] = {200, 5, {300}, 0};
        stave.samples[1] = {1200, 5, {300 + drift}, 0};
      }
      return 1;
    });
    drawn.Analyse();
    SetStaveDetection({});
    EXPECT_EQ(CStaveDetection(drawn.pageRun.State()).EstimatePageSkew(), c.skew) << c.drifts.size();
  }
}

TEST(StaveDetection, ThirtySevenStavesWarnOnceAndKeepThirtySix) {
  Requests requests;
  // The height of 37 * 150 + 300 = 5850 rows leaves room for the last stave, which starts at 5550
  // and is 80 rows tall.
  DrawnPage drawn(0, 300, 2550, 37 * 150 + 300);
  for (int k = 0; k < 37; ++k) drawn.drawer.Stave(150 + 150 * k, 20, 3, 200, 2350);
  const TStaveTable& table = drawn.Analyse();
  EXPECT_EQ(drawn.result, EStepResult::kDone);
  EXPECT_EQ(table.count, 36);
  // Entry 35 at row 5401 shows that the lowest stave was dropped and the 36 above it kept.
  EXPECT_NEAR(table.staves[35].samples[0].y[0], 150 + 150 * 35 + 1, 1);
  ASSERT_EQ(requests.asked.size(), 1u);
  // Both strings are compared exactly, so any rewording of the message has to be made here too.
  EXPECT_EQ(requests.asked[0].first, "This version recognize up to 36 staves on page.");
  EXPECT_EQ(requests.asked[0].second, "WARNING");
}

TEST(StaveDetection, MusicOnAndAroundTheStavesLeavesTheirLinesInPlace) {
  DrawnPage drawn;
  CPageDrawer& d = drawn.drawer;
  for (int system = 0; system < 3; ++system) {
    const TDrawnStave upper = d.Stave(300 + 900 * system, 22, 3, 220, 2350);
    const TDrawnStave lower = d.Stave(550 + 900 * system, 22, 3, 220, 2350);
    if (system == 1) d.Bracket(upper, lower, 200);
    else d.Brace(upper, lower, 208);
    // The five barlines stand at 220, 752, 1284, 1816 and 2348: the first at the staves' start and
    // the last right at their end, where they could disturb the ends that are found.
    for (int bar = 0; bar < 5; ++bar) d.Barline(upper, lower, 220 + bar * 532);
    for (int x = 300; x < 2300; x += 70) {
      d.Note(upper, x, (x / 70) % 9, (x / 70) % 2 == 0);
      d.Note(lower, x + 20, (x / 35) % 9, true);
    }
    d.Text(400, 430 + 900 * system, 12, 30);
  }
  d.Speckle(3000);
  const TStaveTable& table = drawn.Analyse();
  ASSERT_EQ(table.count, 6);
  for (int s = 0; s < 6; ++s) {
    const TDrawnStave& stave = d.Staves()[s];
    const TStaveRecord& found = table.staves[s];
    EXPECT_NEAR(found.xStart, 220, 8) << s;
    EXPECT_NEAR(found.xEnd, 2349, 8) << s;
    EXPECT_EQ(found.lineSpacing, 22) << s;
    for (int k = 0; k < found.sampleCount; ++k) {
      for (int l = 0; l < 5; ++l) EXPECT_NEAR(found.samples[k].y[l], stave.LineTop(l) + 1, 1) << s << " " << k;
    }
  }
}

TEST(StaveDetection, LowerResolutionsFindTheirStavesToo) {
  for (int dpi : {150, 200, 400}) {
    const int w = 2550 * dpi / 300;
    const int h = 3300 * dpi / 300;
    DrawnPage drawn(0.2, dpi, w, h);
    for (int k = 0; k < 10; ++k) {
      // Every measure is scaled from 300 dpi in whole numbers. At 150 dpi, thicknesses of 2, 3 and
      // 4 become 1, 1 and 2; the floor of 1 would matter at resolutions below those listed, where
      // 2 could shrink to 0.
      drawn.drawer.Stave((230 + 300 * k) * dpi / 300, (20 + k % 5) * dpi / 300, std::max(1, (2 + k % 3) * dpi / 300),
                         200 * dpi / 300, 2350 * dpi / 300);
    }
    const TStaveTable& table = drawn.Analyse();
    ASSERT_EQ(table.count, 10) << dpi;
    for (int s = 0; s < 10; ++s) {
      const TDrawnStave& stave = drawn.drawer.Staves()[s];
      const TStaveRecord& found = table.staves[s];
      EXPECT_NEAR(found.xStart, drawn.drawer.Column(stave, stave.x0), 2 * drawn.drawer.Unit()) << dpi << " " << s;
      EXPECT_NEAR(found.xEnd, drawn.drawer.Column(stave, stave.x1 - 1), 2 * drawn.drawer.Unit()) << dpi << " " << s;
      for (int k = 0; k < found.sampleCount; ++k) {
        for (int l = 0; l < 5; ++l) {
          // The end samples read their lines a little inside the ends, and
          // the middle of an even stretch is its upper row.
          EXPECT_NEAR(found.samples[k].y[l], drawn.drawer.LineMiddle(stave, l, found.samples[k].x), 1.5)
              << dpi << " " << s << " " << k;
        }
      }
    }
  }
}

// The outer line of a system's top stave and of its bottom stave vanished in
// thresholding. Barlines through the whole system fill a spacing above and
// below each four lines alike, so where they start and end tells where the
// lost line was: each stave is found with five lines in their places.
TEST(StaveDetection, AnOuterLineLostInASystemGoesWhereItsBarlinesEnd) {
  DrawnPage drawn;
  const TDrawnStave& upper = drawn.drawer.Stave(600, 22, 3, 200, 2350);
  const TDrawnStave& lower = drawn.drawer.Stave(800, 22, 3, 200, 2350);
  drawn.drawer.Gap(upper, 0, 0, 2550);
  drawn.drawer.Gap(lower, 4, 0, 2550);
  // Barlines run from row 600, the lost top line of the upper stave, to 891, just under the lost
  // bottom line of the lower one at 888. Between the staves they run on without a break, so an end
  // one spacing beyond the four remaining lines occurs only on the side that lost a line.
  for (int x = 640; x < 2350; x += 500) drawn.drawer.Rect(x, upper.LineTop(0), x + 4, lower.LineTop(4) + 3);
  const TStaveTable& table = drawn.Analyse();
  ASSERT_EQ(table.count, 2);
  for (int s = 0; s < 2; ++s) {
    const TDrawnStave& stave = s == 0 ? upper : lower;
    const TStaveRecord& found = table.staves[s];
    for (int k = 0; k < found.sampleCount; ++k) {
      ASSERT_EQ(found.samples[k].count, 5) << s;
      for (int l = 0; l < 5; ++l) EXPECT_NEAR(found.samples[k].y[l], stave.LineTop(l) + 1, 3) << s << " " << k << " " << l;
    }
  }
}
