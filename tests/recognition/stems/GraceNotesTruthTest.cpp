// Grace notes of drawn pages at 300 dpi found by the page's steps, with the
// step of their heads.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "recognition/stems/GraceNotesTally.h"
#include "support/RecognitionHarness.h"

namespace {

// One clean page of grace notes, recognised once for the cases that read
// it; the clean and degraded figures over several pages are the accuracy
// benchmark's.
const TGraceTally& CleanGracePage() {
  static const TGraceTally tally = [] {
    TGraceTally t;
    TallyGrace(CTruthPage(300, 31, 6, 630, ETruthContent::kGraceNotes), t);
    return t;
  }();
  return tally;
}

TEST(GraceNotesTruth, NineInTenGraceNotesOfACleanPageAreFoundWithTheirSteps) {
  const TGraceTally& tally = CleanGracePage();
  ReportGrace("clean", tally);
  ASSERT_GT(tally.drawn, 30);
  EXPECT_GE(tally.right * 100, tally.drawn * 90) << tally.right << " of " << tally.drawn;
  EXPECT_GE(tally.right * 100, tally.found * 95) << tally.right << " of " << tally.found << " found";
}

// Whole notes are found after the page's grace-note step, which asks the
// stems then found; a grace note before a whole note is asked for when the
// whole note is found.
TEST(GraceNotesTruth, GraceNotesBeforeWholeNotesAreFoundWithTheirSteps) {
  TGraceTally tally;
  TallyGrace(CTruthPage(300, 31, 6, 630, ETruthContent::kGraceWholeNotes), tally);
  ReportGrace("whole", tally);
  ASSERT_GT(tally.drawn, 30);
  EXPECT_GE(tally.right * 100, tally.drawn * 75) << tally.right << " of " << tally.drawn;
  EXPECT_GE(tally.right * 100, tally.found * 95) << tally.right << " of " << tally.found << " found";
}

// The head search takes a grace note's small head for a head of its own;
// once the grace note is found, no head it covers by half stays. Read as the
// grace note step leaves the page, which ends there.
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
  const CRecognitionHarness harness(truth, [&](TPageState&, CLocPage& page) {
    first = page.graceNotes.GetCount();
    covered = HeadsUnderGraceNotes(page);
    page.FindGraceNotes();
    again = page.graceNotes.GetCount();
  }, "grace notes");
  EXPECT_GT(first, 0);
  EXPECT_EQ(covered, 0);
  EXPECT_EQ(again, first);
}

}  // namespace
