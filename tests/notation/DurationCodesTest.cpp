#include "notation/DurationCodes.h"

#include <gtest/gtest.h>

#include <vector>

#include "editing/undo/CommandIds.h"
#include "notation/RestShapes.h"

TEST(DurationCodes, DottedLengthsAddHalfOfEachPreviousAddition) {
  const struct {
    int32_t code, dots, length;
  } cases[] = {
      {1, 0, 344064}, {2, 0, 172032}, {4, 0, 43008}, {9, 0, 1344},
      {4, 2, 75264},   // 43008 + 21504 + 10752
      {9, 6, 2667},    // 1344 + 672 + 336 + 168 + 84 + 42 + 21
      {0, 3, 0},       // no value: the shift wraps to 31
      {33, 0, 344064}, // the shift is taken modulo 32
      {9, 200, 2685},  // a damaged dot count stops adding once a half is nothing
  };
  for (const auto& c : cases) EXPECT_EQ(DottedDuration(c.code, c.dots), c.length) << c.code << "," << c.dots;
}

TEST(DurationCodes, TupletsScaleOneAfterTheOther) {
  const TTupletRatio triplet{3, 2};
  const TTupletRatio quintuplet{5, 4};
  TDurationRequest dottedQuarter;
  dottedQuarter.dots = 1;
  dottedQuarter.tuplets = std::span(&triplet, 1);
  EXPECT_EQ(ComputeDuration(dottedQuarter), 43008);

  const std::vector<TTupletRatio> nested = {triplet, quintuplet};
  TDurationRequest quarter;
  quarter.tuplets = nested;
  EXPECT_EQ(ComputeDuration(quarter), 22937);  // 28672 × 4 / 5, truncated

  // A tuplet with no actual count leaves the value instead of dividing by 0.
  const TTupletRatio broken{0, 2};
  TDurationRequest half;
  half.code = kDurationHalf;
  half.tuplets = std::span(&broken, 1);
  EXPECT_EQ(ComputeDuration(half), 86016);
}

TEST(DurationCodes, GraceTremoloAndLeadIn) {
  TDurationRequest grace;
  grace.code = kDurationEighth;
  grace.grace = true;
  grace.raw = false;
  grace.graceOffset = 5000;
  grace.graceLeadIn = 700;
  EXPECT_EQ(ComputeDuration(grace), 7168);

  TDurationRequest main;
  main.raw = false;
  main.graceOffset = 5000;
  main.graceLeadIn = 700;
  EXPECT_EQ(ComputeDuration(main), 43008 - 5700);
  main.raw = true;
  EXPECT_EQ(ComputeDuration(main), 43008);
  main.tremolo = true;
  EXPECT_EQ(ComputeDuration(main), 21504);
}

TEST(DurationCodes, DotChangesStayWithinZeroToSix) {
  EXPECT_EQ(ClampDots(5, 2, true), 6);
  EXPECT_EQ(ClampDots(1, -3, true), 0);
  EXPECT_EQ(ClampDots(1, 2, true), 3);
  EXPECT_EQ(ClampDots(4, 9, false), 6);
  EXPECT_EQ(ClampDots(4, -1, false), 0);
  EXPECT_EQ(ClampDots(0x7fffffff, 1, true), 6);
  EXPECT_EQ(DotsTool(2), cmd::kToolDoubleDot);
  EXPECT_EQ(DotsTool(3), cmd::kToolDot);
  EXPECT_EQ(DotsTool(0), 0u);
}

TEST(RestShapes, ExtentsToolsAndDots) {
  EXPECT_EQ(RestShape(kDurationQuarter).stepsAbove, 3);
  EXPECT_EQ(RestShape(kDurationWhole).stepsBelow, 0);
  EXPECT_EQ(RestShape(kDuration128th).stepsBelow, 5);
  for (int32_t code = 1; code <= 9; ++code)
    EXPECT_EQ(RestShape(code).paletteTool, cmd::kToolRests.first + static_cast<uint32_t>(code) - 1) << code;
  EXPECT_EQ(RestShape(0).paletteTool, 16403u);
  EXPECT_EQ(RestShape(12).width, 2);
  EXPECT_EQ(RestDotsRaise(6), 1);
  EXPECT_EQ(RestDotsRaise(7), 3);
  EXPECT_EQ(RestDotsDistance(3, 40), 30);
  EXPECT_EQ(RestDotsDistance(4, 40), 20);
  EXPECT_EQ(RestDotsDistance(7, 40), 0);
  EXPECT_EQ(RestDotsDistance(9, 40), 10);
}
