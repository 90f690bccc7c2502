// The grace-note check's parts on drawn pages: the short stem with its
// head, the step codes, and a stem too near the page's edge for a strip.

#include <gtest/gtest.h>

#include "RecogniserPage.h"
#include "recognition/page/StaffLines.h"
#include "recognition/symbols/LocMgrGraceNotes.h"
#include "recognition/symbols/LocStem.h"

namespace {

using recognisertests::TRecogniserPage;

// Five lines two pixels thick at rows 40 to 120 (spacing 20) and a grace
// stem two pixels wide at column 140 from row 44 down, its head just left
// of its lower end.
struct TGracePage {
  explicit TGracePage(int stemLength) : drawn(400, 200, 20, 6, 24, 20) {
    for (int k = 0; k < 5; ++k) drawn.Fill(10, 40 + 20 * k, 390, 42 + 20 * k);
    drawn.Fill(140, 44, 142, 44 + stemLength);
    drawn.Fill(130, 40 + stemLength, 140, 48 + stemLength);
    CLocPage& page = drawn.Page();
    page.InitStaveParams(0, &drawn.lines, nullptr, 24, 20, 0);
  }
  CStaveParams* Params() { return &drawn.page->GetStave(0)->GetParams(); }
  TRecogniserPage drawn;
};

TEST(GraceCheck, OnlyAStemOfOneAndAHalfToThreeSpacingsIsAGraceStem) {
  struct TCase {
    int length;
    int found;
  };
  const TCase cases[] = {{28, 0}, {30, 1}, {40, 1}, {62, 1}, {64, 0}};
  for (const TCase& c : cases) {
    TGracePage page(c.length);
    RECT r{100, 0, 160, 130};
    ASSERT_EQ(FindGraceStem(r, page.Params(), page.drawn.page.get()), c.found) << c.length;
    if (!c.found) continue;
    // A head-wide band about the stem column, from the stem's top to below
    // the head.
    EXPECT_EQ(r.left, 130) << c.length;
    EXPECT_EQ(r.right, 150) << c.length;
    EXPECT_EQ(r.top, 44) << c.length;
    EXPECT_EQ(r.bottom, 48 + c.length) << c.length;
  }
  // A strip of stave lines alone holds no stem.
  TGracePage page(40);
  RECT lines{200, 0, 260, 130};
  EXPECT_EQ(FindGraceStem(lines, page.Params(), page.drawn.page.get()), 0);
}

TEST(GraceCheck, StepsCountHalfSpacesFromTheBottomLineOnwardBeyondTheStave) {
  TGracePage page(40);
  TStaffLines lines;
  lines.x = 200;
  lines.count = 5;
  InterpolateStaffLines(lines, page.drawn.lines);
  struct TCase {
    int y;
    int step;
  };
  const TCase cases[] = {
      {120, 128}, {116, 128}, {115, 129},  // halfway between a line and a space goes up
      {110, 129}, {40, 136},  {31, 136},   {29, 137}, {20, 138}, {131, 127}, {140, 126},
  };
  for (const TCase& c : cases) EXPECT_EQ(StepFromY(page.Params(), lines, c.y), c.step) << c.y;
  // A grace note's step is its bottom band's, the head below its stem.
  EXPECT_EQ(StepOfRect(page.Params(), RECT{130, 100, 150, 120}), 129);
}

TEST(GraceCheck, AStemAtThePagesLeftEdgeHasNoStripToSearch) {
  TGracePage page(40);
  CLocPage& localiser = *page.drawn.page;
  for (int left : {4, 5}) {
    CLocStem stem(&localiser);
    stem.stemRect = stem.bounds = RECT{left, 40, left + 2, 120};
    EXPECT_EQ(stem.CheckGraceNote(localiser.graceNotes, page.Params()), 0) << left;
  }
  EXPECT_EQ(localiser.graceNotes.GetCount(), 0);
}

// A grace head at the lower end of a stem, 18 pixels wide, left of the stem
// at column 140; a white column of four pixels cut through it, as a stroke
// taken out by an earlier step or a crack of the scan leaves it.
TEST(GraceCheck, AHeadCutByAWhiteColumnIsStillAHeadAndNoArpeggio) {
  const struct {
    bool cut;
    int headLeft;  // the head from here to the stem
    bool arpeggio;
  } cases[] = {{false, 122, false}, {true, 122, false}, {false, 136, true}};
  for (const auto& c : cases) {
    TRecogniserPage drawn(400, 200, 20, 6, 24, 20);
    for (int k = 0; k < 5; ++k) drawn.Fill(10, 40 + 20 * k, 390, 42 + 20 * k);
    drawn.Fill(140, 44, 142, 96);
    drawn.Fill(c.headLeft, 84, 142, 96);
    if (c.cut) drawn.Clear(127, 84, 131, 96);
    CLocPage& page = drawn.Page();
    EXPECT_EQ(IsArpeggioLine(RECT{130, 44, 152, 96}, &page, 24), c.arpeggio) << c.cut << " " << c.headLeft;
  }
}

}  // namespace
