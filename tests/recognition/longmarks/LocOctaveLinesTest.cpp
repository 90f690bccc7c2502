#include "recognition/symbols/LocOctaveLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/progress/ProgressTask.h"
#include "recognition/classifiers/text/TextGlyph.h"
#include "recognition/stems/StemFixtures.h"
#include "recognition/symbols/LocPage.h"

namespace {

// Staves of spacing 20 from x 50 to 750 on a drawn page; the text reader
// answers the figure given, wherever it is asked.
struct TOctavePage : stemfixtures::TDrawnPage {
  TOctavePage() : TDrawnPage(800, 700) {}
  void Stave(int top, bool continuesSystem = false) {
    const int n = AddStave(top, 20, 5, 50, 750);
    if (continuesSystem) table->staves[n].groupFlags |= kGroupContinues;
  }
  // Dashes ten wide and four high, eight apart, from x; the x after the last.
  int Dashes(int x, int y, int count) {
    for (int k = 0; k < count; ++k, x += 18) Fill(x, y, x + 10, y + 4);
    return x - 8;
  }
  void Prepare(const std::string& figure = "8") {
    Build();
    for (int n = 0; n < table->count; ++n) page.InitStaveParams(n, &table->staves[n], &drawn.Bitmap(), 10, 12, 0);
    page.octaveLines.SetTextReader([figure](const RECT& rect) {
      ocr::TTextGlyph glyph;
      glyph.text = figure;
      glyph.left = rect.left + 10, glyph.top = rect.top + 10, glyph.right = rect.left + 25, glyph.bottom = rect.top + 30;
      return std::vector<ocr::TTextGlyph>{glyph};
    });
  }
  const std::vector<TOctaveLine>& Lines() { return page.octaveLines.GetLines(); }
};

TEST(LocOctaveLines, AChainOfDashesAfterAnEightIsALineOnTheSideOfItsHook) {
  TOctavePage page;
  page.Stave(300);
  const int end = page.Dashes(300, 250, 8);
  page.Fill(end - 2, 258, end, 278);  // the hook, below the chain's end
  page.Prepare();
  page.page.octaveLines.FindOctaveLines();
  ASSERT_EQ(page.Lines().size(), 1u);
  const TOctaveLine& line = page.Lines()[0];
  EXPECT_EQ(line.stave, 0);
  EXPECT_EQ(line.side, 1);
  EXPECT_EQ(line.pieces.size(), 8u);
  // The figure's box, to the last dash less a spacing; the reader was asked
  // six spacings before the first dash.
  EXPECT_EQ(line.box, (RECT{190, 200, end - 20, 220}));
  EXPECT_TRUE(page.page.octaveLines.IntersectsOctaveLine({400, 210, 410, 215}));
  EXPECT_FALSE(page.page.octaveLines.IntersectsOctaveLine({400, 230, 410, 240}));
}

// The side is read from the ink at the line's end. Where the line ends
// inside a dash the hook joins a stub of it, a piece too tall to be a dash
// that stands past the last whole dash: the stub's end is the line's end.
// A stem after the chain reaches past the dash's rows both ways and is no
// hook.
TEST(LocOctaveLines, TheHookAtTheLinesEndDecidesTheSide) {
  enum EInk { kHookDown, kHookUp, kStem };
  struct TCase {
    int stub;  // ink of a cut dash joined to the hook, 0 for none
    int past;  // columns from the last whole dash's end to the hook
    EInk ink;
    int side;
  };
  for (const TCase c : {TCase{0, 2, kHookDown, 1}, TCase{0, 8, kHookDown, 1}, TCase{4, 8, kHookDown, 1},
                        TCase{6, 12, kHookDown, 1}, TCase{10, 16, kHookDown, 1}, TCase{0, 12, kHookDown, 1},
                        TCase{10, 16, kHookUp, -1}, TCase{0, 16, kStem, 0}}) {
    TOctavePage page;
    page.Stave(300);
    // Below the stave when its hook points up.
    const int y = c.ink == kHookUp ? 440 : 250;
    const int end = page.Dashes(300, y, 8);
    const int hook = end + c.past;
    if (c.stub > 0) page.Fill(hook - c.stub, y, hook, y + 4);
    if (c.ink == kHookDown) page.Fill(hook, y, hook + 2, y + 24);
    if (c.ink == kHookUp) page.Fill(hook, y - 20, hook + 2, y + 4);
    if (c.ink == kStem) page.Fill(hook, y - 30, hook + 2, y + 40);
    page.Prepare();
    page.page.octaveLines.FindOctaveLines();
    ASSERT_EQ(page.Lines().size(), 1u) << c.stub << " " << c.past;
    EXPECT_EQ(page.Lines()[0].pieces.size(), 8u) << c.stub << " " << c.past;
    EXPECT_EQ(page.Lines()[0].side, c.side) << c.stub << " " << c.past << " " << c.ink;
  }
}

TEST(LocOctaveLines, TheFigureMustReadEightOrG) {
  for (const auto& [figure, found] : {std::pair{"8", true}, std::pair{"g", true}, std::pair{"x", false}}) {
    TOctavePage page;
    page.Stave(300);
    page.Dashes(300, 250, 5);
    page.Prepare(figure);
    page.page.octaveLines.FindOctaveLines();
    EXPECT_EQ(page.Lines().size(), found ? 1u : 0u) << figure;
  }
}

TEST(LocOctaveLines, OneDashOrDashesOnTheBandsEdgeAreNoLine) {
  TOctavePage one;
  one.Stave(300);
  one.Dashes(300, 250, 1);
  one.Prepare();
  one.page.octaveLines.FindOctaveLines();
  EXPECT_TRUE(one.Lines().empty());
  // The upper band of a first stave begins two stave heights above it.
  TOctavePage edge;
  edge.Stave(300);
  edge.Dashes(300, 140, 6);
  edge.Prepare();
  edge.page.octaveLines.FindOctaveLines();
  EXPECT_TRUE(edge.Lines().empty());
  edge.page.octaveLines.SearchBand(0, {50, 120, 750, 300});
  EXPECT_EQ(edge.Lines().size(), 1u);
  // The lower band of a last stave ends two stave heights below it.
  TOctavePage last;
  last.Stave(300);
  last.Dashes(300, 536, 6);
  last.Prepare();
  last.page.octaveLines.FindOctaveLines();
  EXPECT_TRUE(last.Lines().empty());
  last.page.octaveLines.SearchBand(0, {50, 380, 750, 560});
  EXPECT_EQ(last.Lines().size(), 1u);
}

TEST(LocOctaveLines, ALineWithItsHookBelowUnderItsStaveIsDropped) {
  TOctavePage page;
  page.Stave(300);
  const int end = page.Dashes(300, 420, 6);
  page.Fill(end - 2, 428, end, 448);
  page.Prepare();
  page.page.octaveLines.FindOctaveLines();
  EXPECT_TRUE(page.Lines().empty());
}

TEST(LocOctaveLines, ALineBetweenTwoStavesOfASystemStaysWithTheNearer) {
  // Stave 0's middle is at 140, stave 1's at 440; the figure's box, which
  // tells the line's height, stands 50 to 30 rows above the dashes.
  for (const auto& [y, stave] : {std::pair{200, 0}, std::pair{360, 1}}) {
    TOctavePage page;
    page.Stave(100);
    page.Stave(400, true);
    page.Dashes(300, y, 6);
    page.Prepare();
    page.page.octaveLines.FindOctaveLines();
    ASSERT_EQ(page.Lines().size(), 1u) << y;
    EXPECT_EQ(page.Lines()[0].stave, stave) << y;
  }
}

TEST(LocOctaveLines, ACancelledSearchStillChecksTheLinesFound) {
  TOctavePage page;
  page.Stave(100);
  page.Stave(400);
  page.Dashes(300, 60, 6);   // above stave 0
  int end = page.Dashes(300, 210, 6);  // below stave 0, its hook below too
  page.Fill(end - 2, 218, end, 238);
  page.Dashes(300, 350, 6);  // above stave 1
  page.Prepare();
  CProgressTask task(nullptr, nullptr, 0);
  task.Cancel();
  page.page.octaveLines.FindOctaveLines(&task);
  ASSERT_EQ(page.Lines().size(), 1u);
  EXPECT_EQ(page.Lines()[0].stave, 0);
  EXPECT_LT(page.Lines()[0].box.top, 100);
  page.page.ClearPage();
  EXPECT_TRUE(page.Lines().empty());
}

}  // namespace
