// Grace notes of drawn pages at 300 dpi found by the page's steps, with the
// step of their heads, clean and as scans.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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

TGraceTally CleanGraceTally() {
  TGraceTally tally;
  for (unsigned seed : {31u, 32u, 33u}) TallyGrace(CTruthPage(300, seed, 6, 630, ETruthContent::kGraceNotes), tally);
  ReportGrace("clean", tally);
  return tally;
}

TGraceTally DegradedGraceTally() {
  TGraceTally tally;
  const TTruthDegradation kinds[] = {{1, 0, 0, 0, 1}, {0, 3000, 0, 0, 3}, {0, 0, 0.4, 0, 4}, {1, 2000, -0.3, 0, 5}};
  unsigned seed = 40;
  for (const TTruthDegradation& degradation : kinds) {
    CTruthPage truth(300, seed++, 6, 630, ETruthContent::kGraceNotes);
    truth.Degrade(degradation);
    TallyGrace(truth, tally);
  }
  ReportGrace("degraded", tally);
  return tally;
}

// Measured: 237 of 238 on these clean pages.
TEST(GraceNotesTruth, NineInTenGraceNotesOfCleanPagesAreFoundWithTheirSteps) {
  const TGraceTally tally = CleanGraceTally();
  ASSERT_GT(tally.drawn, 30);
  EXPECT_GE(tally.right * 100, tally.drawn * 90) << tally.right << " of " << tally.drawn;
}

// Measured: 294 of 323 (91 %): thickened 79 of 81, speckled 82 of 82,
// turned 57 of 77, all three 76 of 83. Most misses are on the turned page:
// the thin grace stem steps over to the next column part-way down, so the
// longest run in one column stops below 1.5 spacings, or the head they
// stand before has no stem of its own left to check. Six are still taken
// for a sign in front of the head: a sharp before the first note of a
// stave, or, on the thickened and turned page, a flat where the grace note
// stands two steps below the head.
TEST(GraceNotesTruth, DegradedPagesGiveEightPointsFewerGraceNotes) {
  const TGraceTally tally = DegradedGraceTally();
  ASSERT_GT(tally.drawn, 30);
  EXPECT_GE(tally.right * 100, tally.drawn * 82) << tally.right << " of " << tally.drawn;
}

// What the check reaches now, kept from slipping back.
TEST(GraceNotesTruth, MostGraceNotesOfCleanPagesAreFoundWithTheirStepsAndLittleElse) {
  const TGraceTally tally = CleanGraceTally();
  ASSERT_GT(tally.drawn, 30);
  EXPECT_GE(tally.right * 100, tally.drawn * 85) << tally.right << " of " << tally.drawn;
  EXPECT_GE(tally.right * 100, tally.found * 95) << tally.right << " of " << tally.found << " found";
}

TEST(GraceNotesTruth, MostGraceNotesOfDegradedPagesAreFound) {
  const TGraceTally tally = DegradedGraceTally();
  ASSERT_GT(tally.drawn, 30);
  EXPECT_GE(tally.right * 100, tally.drawn * 66) << tally.right << " of " << tally.drawn;
}

// The head search takes a grace note's small head for a head of its own;
// once the grace note is found, no head it covers by half stays.
int HeadsUnderGraceNotes(CLocPage& page) {
  int covered = 0;
  for (int g = 0; g < page.graceNotes.GetCount(); ++g) {
    const CLocMgr::TLocMgrData& item = *page.graceNotes.GetItem(g);
    const TLocRect r = RectToOriginSize(item.rect.left, item.rect.top, item.rect.right, item.rect.bottom);
    CLocStave& stave = *page.GetStave(item.stave);
    for (int j = 0; j < stave.GetStemCount(); ++j) {
      const CLocStem& stem = *stave.GetStem(j);
      for (int h = 0; h < stem.noteCount; ++h) {
        const RECT& head = stem.notes[static_cast<size_t>(h)].rect;
        const TLocRect hr = RectToOriginSize(head.left, head.top, head.right, head.bottom);
        const int64_t smaller = std::min(int64_t{hr.width} * hr.height, int64_t{r.width} * r.height);
        covered += smaller > 0 && int64_t{RectIntersectionArea(hr, r)} * 1000 / smaller >= 500;
      }
    }
  }
  return covered;
}

TEST(GraceNotesTruth, HeadsUnderGraceNotesGoAndARepeatedSearchAddsNoneTwice) {
  int first = 0, again = -1, covered = -1;
  const CTruthPage truth(300, 34, 3, 630, ETruthContent::kGraceNotes);
  const CRecognitionHarness harness(truth, [&](CPageRecognizer&, CLocPage& page) {
    first = page.graceNotes.GetCount();
    covered = HeadsUnderGraceNotes(page);
    page.FindGraceNotes();
    again = page.graceNotes.GetCount();
  });
  EXPECT_GT(first, 0);
  EXPECT_EQ(covered, 0);
  EXPECT_EQ(again, first);
}

}  // namespace
