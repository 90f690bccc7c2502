// Grace notes of drawn pages at 300 dpi found by the page's steps, with the
// step of their heads, clean and as scans.

#include <gtest/gtest.h>

#include <string>

#include "support/RecognitionHarness.h"

namespace {

struct TGraceTally {
  int drawn = 0;
  int right = 0;
  int found = 0;
};

void TallyGrace(const CTruthPage& truth, TGraceTally& tally) {
  const CRecognitionHarness harness(truth);
  ASSERT_TRUE(harness.StepsRan());
  const THarnessScore score = harness.Score(ETruthKind::kGraceNote);
  tally.drawn += score.drawn;
  tally.right += score.right;
  tally.found += score.found;
}

void ReportGrace(const char* name, const TGraceTally& tally) {
  ::testing::Test::RecordProperty(std::string(name) + "_grace",
                                  std::to_string(tally.right) + " of " + std::to_string(tally.drawn) + ", " +
                                      std::to_string(tally.found) + " found");
}

TEST(GraceNotesTruth, NineInTenGraceNotesOfCleanPagesAreFoundWithTheirSteps) {
  TGraceTally tally;
  for (unsigned seed : {31u, 32u, 33u}) TallyGrace(CTruthPage(300, seed, 6, 630, ETruthContent::kGlyphs), tally);
  ReportGrace("clean", tally);
  ASSERT_GT(tally.drawn, 30);
  EXPECT_GE(tally.right * 100, tally.drawn * 90) << tally.right << " of " << tally.drawn;
  // What is found is mostly what was drawn.
  EXPECT_GE(tally.right * 100, tally.found * 90) << tally.right << " of " << tally.found << " found";
}

TEST(GraceNotesTruth, DegradedPagesStillGiveMostGraceNotes) {
  TGraceTally tally;
  const TTruthDegradation kinds[] = {{1, 0, 0, 0, 1}, {0, 3000, 0, 0, 3}, {0, 0, 0.4, 0, 4}, {1, 2000, -0.3, 0, 5}};
  unsigned seed = 40;
  for (const TTruthDegradation& degradation : kinds) {
    CTruthPage truth(300, seed++, 6, 630, ETruthContent::kGlyphs);
    truth.Degrade(degradation);
    TallyGrace(truth, tally);
  }
  ReportGrace("degraded", tally);
  ASSERT_GT(tally.drawn, 30);
  EXPECT_GE(tally.right * 100, tally.drawn * 82) << tally.right << " of " << tally.drawn;
}

TEST(GraceNotesTruth, ARepeatedSearchAddsNoGraceNoteTwice) {
  int first = 0, again = -1;
  const CTruthPage truth(300, 34, 3, 630, ETruthContent::kGlyphs);
  const CRecognitionHarness harness(truth, [&](CPageRecognizer&, CLocPage& page) {
    first = page.graceNotes.GetCount();
    page.FindGraceNotes();
    again = page.graceNotes.GetCount();
  });
  EXPECT_GT(first, 0);
  EXPECT_EQ(again, first);
}

}  // namespace
