/*
 * Checks the values derived for one stave, the weighted fuzzy-rule mean and the small rectangle
 * helpers. The stave tests build a line table, pass its address to Init together with seeds for
 * the running means, then read or extend the results. The parameters hold on to that address, so
 * later edits to the table show in the thickness ratio, and the table has to outlive its use.
 * Refused cuts, Reset and bad buffer numbers are covered too.
 */
#include "recognition/symbols/StaveParams.h"

#include <gtest/gtest.h>

#include "recognition/pipeline/StaveFixtures.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocNumeric.h"
#include "recognition/symbols/LocRectUtils.h"

namespace {

TEST(StaveParams, InitMeasuresTheStaveFromItsLineTable) {
  TStaveRecord lines = fixtures::MakeStave(100, 5, 20, 100, 1000);
  // Moving all five lines by the same 9 rows tilts the stave but keeps its height at 4 * 20 = 80;
  // the slope is 9 / 900.
  for (int l = 0; l < 5; ++l) lines.samples[1].y[l] += 9;  // falling 9 over 900 columns
  lines.lineWeight = 10;
  CStaveParams params;
  params.Init(&lines, nullptr, 30, 40, 77);
  EXPECT_TRUE(params.IsValid());
  EXPECT_EQ(params.GetStaveHeight(), 80);  // the middle sample, index 1
  EXPECT_EQ(params.GetAverage1(), 30);
  EXPECT_EQ(params.GetAverage2(), 40);
  // d = max(10, 85 / 10) = 10, e = 84 / 8 = 10: (10 + 32 / 5 + 2) / 2.
  EXPECT_EQ(params.GetWeighted(), 9);
  EXPECT_EQ(params.GetLineInk(), 77);
  EXPECT_DOUBLE_EQ(params.GetSlope(), 0.01);
  EXPECT_EQ(params.GetTopLeft(), std::make_pair(100, 100));

  // Reset drops the record and the averages but leaves the old height, so a height of 80 doesn't
  // show that a record is loaded.
  params.Reset();
  EXPECT_FALSE(params.IsValid());
  EXPECT_EQ(params.GetStaveRecord(), nullptr);
  EXPECT_EQ(params.GetAverage1(), 0);
  EXPECT_EQ(params.GetStaveHeight(), 80);
  EXPECT_THROW(params.GetTopLeft(), CLocExc_BadStaveParamsCut);

  // One sample: the record is filled, then the cut is refused.
  lines.sampleCount = 1;
  // The throw comes after the record is stored, so a caller that catches it can't take IsValid as
  // a sign that Init succeeded.
  EXPECT_THROW(params.Init(&lines, nullptr, 30, 40, 0), CLocExc_BadStaveParamsCut);
  EXPECT_TRUE(params.IsValid());
  EXPECT_DOUBLE_EQ(params.GetSlope(), 0);
  lines.sampleCount = 0;
  EXPECT_THROW(params.Init(&lines, nullptr, 30, 40, 0), CLocExc_BadStaveParamsCut);
  EXPECT_EQ(params.GetStaveHeight(), 120);  // four times the first seed
}

TEST(StaveParams, RunningMeansRoundHalvesUp) {
  TStaveRecord lines = fixtures::MakeStave(100);
  CStaveParams params;
  params.Init(&lines, nullptr, 10, 20, 0);
  EXPECT_EQ(params.AddToAverage1(11), 11);  // (21 + 1) / 2
  // The mean comes from the exact sum 10 + 11 + 13 = 34. Counting the previous rounded 11 twice
  // would give (35 + 1) / 3 = 12.
  EXPECT_EQ(params.AddToAverage1(13), 11);  // (34 + 1) / 3
  EXPECT_EQ(params.AddToAverage2(25), 23);  // (45 + 1) / 2
  params.ResetWeighted(6);
  EXPECT_EQ(params.AddWeighted(100, 4), 6);  // rank 4 weighs nothing
  // Rank 0 weighs 4 against the seed's 1, hence the divisor 5; the 2 is half of it, for rounding.
  EXPECT_EQ(params.AddWeighted(11, 0), 10);  // (6 + 44 + 2) / 5
}

TEST(StaveParams, WorkBuffersAreCheckedBeforeUse) {
  CStaveParams params;
  EXPECT_THROW(params.GetTrBuf(0), CLocExc_BadStaveParamsTrBuf);
  uint16_t buffers[11][4] = {};
  uint16_t* table[11];
  for (int i = 0; i < 11; ++i) table[i] = buffers[i];
  params.SetTrBufs(table);
  EXPECT_EQ(params.GetTrBuf(10), buffers[10]);
  // The catch lets the test compare the rejected index as well as the exception's type.
  for (int n : {11, -1}) {
    try {
      params.GetTrBuf(n);
      ADD_FAILURE() << n;
    } catch (const CLocExc_BadStaveParamsTrBufNum& e) {
      EXPECT_EQ(e.number, n);
    }
  }
}

TEST(StaveParams, LineThicknessRatioInThousandthsOfTheSpacing) {
  TStaveRecord lines = fixtures::MakeStave(100, 5, 20);
  CStaveParams params;
  params.Init(&lines, nullptr, 10, 12, 0);
  // The weight is in fifths of a pixel: 10 means 2 pixels, and 2 / 20 is 100 thousandths.
  lines.lineWeight = 10;
  EXPECT_EQ(params.GetLineThicknessRatio(), 100);
  EXPECT_TRUE(params.HasThinLines());
  lines.lineWeight = 25;
  EXPECT_EQ(params.GetLineThicknessRatio(), 250);
  EXPECT_TRUE(params.HasThickLines());
  EXPECT_FALSE(params.HasThinLines());
  lines.lineSpacing = 0;
  EXPECT_EQ(params.GetLineThicknessRatio(), 0);
}

TEST(LocNumeric, FuzzyRulesGiveTheWeightedMeanMembership) {
  // Rising edge narrower than 0.00001: 0.5 strictly inside it, 1 at b.
  TFuzzyRule rules[3] = {{1, 0, 10, 0.000001, 5, 0.0000005, 0}, {1, 0, 10, 2, 4, 1, 0}, {}};
  EXPECT_DOUBLE_EQ(EvaluateFuzzyRules(rules, 3), (0.5 + 0.5) / 2);
  EXPECT_DOUBLE_EQ(rules[0].membership, 0.5);
  EXPECT_DOUBLE_EQ(rules[2].x, 0.5);
  rules[0].x = 0.000001;
  // The last rule counted receives the result, so a count of 2 averages the first rule alone.
  EXPECT_DOUBLE_EQ(EvaluateFuzzyRules(rules, 2), 1);
  // Falling edge, outside the feet.
  TFuzzyRule falling[3] = {{3, 0, 10, 2, 6, 8, 0}, {1, 0, 10, 2, 6, 11, 0}, {}};
  // At 11 the second rule is past its foot and adds nothing, yet its weight stays in the divisor.
  EXPECT_DOUBLE_EQ(EvaluateFuzzyRules(falling, 3), 3 * 0.5 / 4);
  // No weight: 0, written to the last rule.
  TFuzzyRule weightless[2] = {{0, 0, 10, 2, 6, 4, 0}, {0, 0, 0, 0, 0, 9, 9}};
  EXPECT_DOUBLE_EQ(EvaluateFuzzyRules(weightless, 2), 0);
  EXPECT_DOUBLE_EQ(weightless[1].membership, 0);
  // A lone rule is only the result; no rule at all is left alone.
  TFuzzyRule lone[1] = {{1, 0, 0, 0, 0, 5, 5}};
  EXPECT_DOUBLE_EQ(EvaluateFuzzyRules(lone, 1), 0);
  EXPECT_DOUBLE_EQ(lone[0].x, 0);
  EXPECT_DOUBLE_EQ(EvaluateFuzzyRules(lone, 0), 0);
}

TEST(LocRectUtils, UnionsAndClamps) {
  // An empty rectangle isn't skipped: its origin still pulls the corner to 0, 0.
  EXPECT_EQ(UniteLocRects({10, 10, 5, 5}, {0, 0, 0, 0}), (TLocRect{0, 0, 15, 15}));
  TLocRect r{10, 20, 5, 5};
  r.Unite({30, 0, 10, 2});
  EXPECT_EQ(r, (TLocRect{10, 0, 30, 25}));
  EXPECT_TRUE(r.Contains({10, 0, 30, 25}));
  EXPECT_FALSE(r.Contains({10, 0, 31, 25}));
  EXPECT_TRUE((TLocRect{3, 4, 0, 9}).IsEmpty());
  EXPECT_EQ(ToShortRect(1, 2, 40000, 4), (TRleRect{1, 2, static_cast<int16_t>(40000), 4}));
  EXPECT_EQ(DefaultShapeTest(1, 2, 3), -1);
  EXPECT_EQ(ClampRectToImage(RECT{-4, 5, 300, 99}, 200, 50), (RECT{0, 5, 199, 49}));
}

}  // namespace
