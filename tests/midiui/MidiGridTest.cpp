#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"
#include "midiui/MidiGridFixture.h"

namespace {

constexpr COLORREF kNoteRed = MakeRgb(255, 0, 0);
constexpr COLORREF kNoteGreen = MakeRgb(0, 255, 0);
constexpr COLORREF kGridFrameBlack = MakeRgb(0, 0, 0);

// Records what the ruler numbered.
class CRulerRecordingGrid : public CMidiOverGrid {
 public:
  CRulerRecordingGrid() { SetShowMasterTrack(true); }
  struct TCell {
    int32_t x0;
    int32_t x1;
    int number;
  };
  void DrawRulerCell(CDeviceContext& dc, CMidiSystem* bar, int32_t x0, int32_t x1, int number) override {
    cells.push_back({x0, x1, number});
    CMidiOverGrid::DrawRulerCell(dc, bar, x0, x1, number);
  }
  std::vector<TCell> cells;
};

// Two 4/4 bars at division 120, the second played twice, on two tracks.
struct RepeatedBarGrid : MidiGridModel {
  RepeatedBarGrid() : MidiGridModel({{4, 4}, {4, 4}}, 2) { model.part->GetSystem(1)->SetRepeatCount(2); }
};

// Client pixel of a grid pixel at no scroll.
int GridClientX(int gridX) { return CMidiViewBase::kInitialHeaderWidth + gridX; }
int GridClientY(int gridY) { return CMidiViewBase::kInitialRulerHeight + gridY; }

TEST(MidiGridLayout, EveryRowHasACellPerBarOccurrenceOnSharedBoundaries) {
  RepeatedBarGrid g;
  g.Show();
  ASSERT_EQ(g.grid.GetRowCount(), 2);
  for (int row = 0; row < 2; ++row) {
    const CMidiViewBase::TRow& cells = g.grid.GetRowCells(row);
    ASSERT_EQ(cells.size(), 3u) << row;
    const int32_t lefts[] = {0, 480, 960};
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(cells[i]->left, lefts[i]) << row;
      EXPECT_EQ(cells[i]->right, lefts[i] + 480) << row;
      EXPECT_EQ(cells[i]->top, row * 256);
      EXPECT_EQ(cells[i]->bottom, row * 256 + 256);
      EXPECT_EQ(cells[i]->GetMeasure(), g.model.part->GetSystem(i == 0 ? 0 : 1)->GetTrackMeasureAt(row));
    }
  }
  EXPECT_TRUE(g.grid.GetRowCells(2).empty());
  EXPECT_TRUE(g.grid.GetRowCells(-1).empty());
  EXPECT_EQ(g.grid.BarAtX(120), g.model.part->GetSystem(1));
  EXPECT_EQ(g.grid.BarAtX(119), g.model.part->GetSystem(0));
  EXPECT_EQ(g.grid.BarAtX(360), nullptr);
  EXPECT_EQ(g.grid.RowAtY(GridClientY(70)), 1);
  EXPECT_EQ(g.grid.RowAtY(GridClientY(200)), -1);
  EXPECT_EQ(g.grid.GetTotalSize(), (TGfxSize{360, 128}));
}

TEST(MidiGridLayout, TheRulerNumbersBarOccurrencesAndGoesOnPastTheEnd) {
  MidiGridModel model({{4, 4}, {4, 4}}, 2);
  model.model.part->GetSystem(1)->SetRepeatCount(2);
  CRulerRecordingGrid grid;
  grid.SetDocument(&model.model.doc);
  grid.SetClientSize({640, 400});
  grid.SetScales(0.25, 0.25);
  grid.SetPart(model.model.part);
  CDeviceContext dc(640, 400);
  grid.OnPrepareDC(dc, false);
  grid.Paint(dc, 96);
  // 120 pixels a bar; the visible grid runs to pixel 640.
  ASSERT_EQ(grid.cells.size(), 6u);
  for (size_t i = 0; i < grid.cells.size(); ++i) {
    EXPECT_EQ(grid.cells[i].number, static_cast<int>(i) + 1);
    EXPECT_EQ(grid.cells[i].x0, static_cast<int32_t>(120 * i));
    EXPECT_EQ(grid.cells[i].x1, static_cast<int32_t>(120 * i + 120));
  }
  // Bar lines go on past the part's end too.
  EXPECT_EQ(dc.GetPixel(GridClientX(480), GridClientY(10)), CMidiViewBase::kBarLineColor);
  EXPECT_EQ(dc.GetPixel(GridClientX(480 + 30), GridClientY(10)), CMidiViewBase::kBeatLineColor);

  // Scrolled past the end the numbers still count from the part's start.
  grid.cells.clear();
  grid.SetClientSize({200, 400});
  grid.SetPart(model.model.part);
  CDeviceContext narrow(200, 400);
  grid.Paint(narrow, 96);
  ASSERT_FALSE(grid.cells.empty());
  EXPECT_EQ(grid.cells.front().number, 1);
  grid.SetPart(nullptr);
}

TEST(MidiGridFonts, TheRowFontFollowsTheVerticalScaleUpToItsLimit) {
  struct Case {
    int32_t asked;
    int32_t maxPoints;
    int32_t dpi;
    int32_t height;
  };
  const Case cases[] = {{30, 20, 96, 27}, {30, 100, 96, 30}, {30, 23, 96, 30}, {30, 22, 96, 29}, {13, 20, 96, 13}};
  for (const Case& c : cases) EXPECT_EQ(LimitFontHeight(c.asked, c.maxPoints, c.dpi), c.height) << c.maxPoints;

  // The scales a view starts with.
  CMidiOverGrid overview;
  overview.UpdateFonts(96);
  EXPECT_EQ(overview.GetRowFontHeight(), 30);  // basis 128 at scale 0.25, less 2
  EXPECT_EQ(overview.GetRulerFontHeight(), 13);
  // Scales stay within their limits; a vertical scale that moved says so
  // until the next paint.
  EXPECT_TRUE(overview.SetVScale(1000.0));
  EXPECT_EQ(overview.GetVScale(), 100.0);
  EXPECT_TRUE(overview.SetVScale(100.0));
  CDeviceContext dc(8, 8);
  overview.Paint(dc, 96);
  EXPECT_FALSE(overview.SetVScale(100.0));
  overview.SetHScale(0.0);
  EXPECT_EQ(overview.GetHScale(), 0.01);
  CMidiOverGrid limited;
  limited.SetMaxRowFontSize(20);
  limited.UpdateFonts(96);
  EXPECT_EQ(limited.GetRowFontHeight(), 27);
}

TEST(MidiGridDrawing, BackgroundLinesNotesAndMarkedRangesHaveTheirColours) {
  RepeatedBarGrid g;
  CMidiNote* note = g.AddNote(0, 0, 240, 120);
  g.model.part->GetSystem(0)->GetTrackMeasureAt(1)->MarkRange(120, 240, ~0u);
  g.Show();
  auto dc = g.Paint();
  EXPECT_EQ(g.grid.GetGridBackground(), MakeRgb(255, 255, 255)) << "the overview's grid is white";
  EXPECT_EQ(dc->GetPixel(GridClientX(10), GridClientY(10)), g.grid.GetGridBackground());
  EXPECT_EQ(dc->GetPixel(GridClientX(120), GridClientY(10)), CMidiViewBase::kBarLineColor);
  EXPECT_EQ(dc->GetPixel(GridClientX(30), GridClientY(10)), CMidiViewBase::kBeatLineColor);
  // Pitch 60 alone in its track spans row units 208 to 240: pixels 52 to 60.
  EXPECT_EQ(dc->GetPixel(GridClientX(75), GridClientY(56)), kNoteRed);
  EXPECT_EQ(dc->GetPixel(GridClientX(75), GridClientY(50)), g.grid.GetGridBackground());
  // The marked range of the second row's first bar: ticks 120 to 240.
  EXPECT_EQ(dc->GetPixel(GridClientX(45), GridClientY(64 + 20)), CMidiViewBase::kMarkedRangeColor);
  EXPECT_EQ(dc->GetPixel(GridClientX(10), GridClientY(64 + 20)), g.grid.GetGridBackground());
  // The header column stays white inside its frame.
  EXPECT_EQ(dc->GetPixel(25, 300), MakeRgb(255, 255, 255));
  EXPECT_TRUE(dc->GetPixel(0, 60) == kGridFrameBlack || dc->GetPixel(1, 60) == kGridFrameBlack);

  note->Select();
  auto selected = g.Paint();
  EXPECT_EQ(selected->GetPixel(GridClientX(75), GridClientY(56)), kNoteGreen);
}

TEST(MidiGridDrawing, ARepeatingBarShowsOnlyTheRepeatSign) {
  RepeatedBarGrid g;
  g.AddNote(0, 1, 0, 480);
  g.model.part->GetSystem(1)->GetTrackMeasureAt(0)->SetRepeatLast(true);
  g.Show();
  auto dc = g.Paint();
  int dark = 0;
  int red = 0;
  // The second bar's first occurrence in the first row, inside its lines.
  for (int y = GridClientY(4); y < GridClientY(60); ++y) {
    for (int x = GridClientX(122); x < GridClientX(238); ++x) {
      const COLORREF c = dc->GetPixel(x, y);
      dark += RedOf(c) < 100 && GreenOf(c) < 100 && BlueOf(c) < 100;
      red += c == kNoteRed;
    }
  }
  EXPECT_EQ(red, 0);
  EXPECT_GT(dark, 2);  // the sign's strokes
}

TEST(MidiGridDrawing, ATiedNoteJoinsWithoutInnerEdgesAndHighlightsWhole) {
  MidiGridModel g({{4, 4}, {4, 4}}, 1);
  CMidiNote* first = g.AddNote(0, 0, 360, 120);
  CMidiNote* second = g.AddNote(0, 1, 0, 120);
  first->SetNextTied(second);
  g.Show();
  CMidiRect* a = g.grid.GetViewRect(first);
  CMidiRect* b = g.grid.GetViewRect(second);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->GetNext(), b);
  EXPECT_EQ(b->GetPrevious(), a);
  EXPECT_EQ(a->GetBounds(), (TGfxRect{360, 208, 600, 240}));

  b->Highlight(true);
  EXPECT_EQ(a->GetHighlightCount(), 1);
  auto lit = g.Paint();
  EXPECT_EQ(lit->GetPixel(GridClientX(100), GridClientY(56)), kNoteGreen);
  EXPECT_EQ(lit->GetPixel(GridClientX(135), GridClientY(56)), kNoteGreen);
  b->Highlight(false);
  b->Highlight(false);
  EXPECT_EQ(a->GetHighlightCount(), 0);
  EXPECT_EQ(b->GetHighlightCount(), 0);

  // Selected and marked: green inside a red outline, none where the pieces meet.
  first->Select();
  first->Mark();
  auto dc = g.Paint();
  const int y = GridClientY(56);
  EXPECT_EQ(dc->GetPixel(GridClientX(119), y), kNoteGreen);
  EXPECT_EQ(dc->GetPixel(GridClientX(120), y), kNoteGreen);
  EXPECT_EQ(dc->GetPixel(GridClientX(121), y), kNoteGreen);
  bool leftEdge = false;
  bool rightEdge = false;
  for (int dx = -1; dx <= 1; ++dx) {
    leftEdge = leftEdge || dc->GetPixel(GridClientX(90 + dx), y) == kNoteRed;
    rightEdge = rightEdge || dc->GetPixel(GridClientX(149 + dx), y) == kNoteRed;
  }
  EXPECT_TRUE(leftEdge);
  EXPECT_TRUE(rightEdge);

  // A rebuilt cell lets go of its pieces in the other cells.
  g.grid.GetRowCells(0)[1]->ClearRects();
  EXPECT_EQ(a->GetNext(), nullptr);
  EXPECT_EQ(g.grid.GetViewRect(second), nullptr);
}

TEST(MidiGridDrawing, HitTestTakesAllFourEdges) {
  RepeatedBarGrid g;
  g.AddNote(0, 0, 240, 120);
  g.AddNote(0, 1, 0, 120);
  g.Show();
  const CMidiMeasureRect& cell = *g.grid.GetRowCells(0)[0];
  // Ticks 240 to 360, units 208 to 240: pixels 60 to 90 and 52 to 60.
  struct Case {
    int32_t x;
    int32_t y;
    bool hit;
  };
  const Case cases[] = {{60, 52, true}, {90, 60, true}, {60, 60, true}, {90, 52, true}, {75, 56, true},
                        {59, 56, false}, {91, 56, false}, {75, 51, false}, {75, 61, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(cell.HitTest(c.x, c.y, 0.25, 0.25) != nullptr, c.hit) << c.x << "," << c.y;
  }
  // Each occurrence of a repeated bar shows the notes of its own span: the
  // note at the bar's start is in the first occurrence only.
  const CMidiViewBase::TRow& cells = g.grid.GetRowCells(0);
  EXPECT_NE(cells[1]->HitTest(120, 52, 0.25, 0.25), nullptr);
  EXPECT_EQ(cells[2]->HitTest(240, 52, 0.25, 0.25), nullptr);
  EXPECT_EQ(cells[2]->HitTest(120, 52, 0.25, 0.25), nullptr);
}

TEST(MidiGridDrawing, AViewWithoutAPartDrawsOnlyBackgroundsAndFrames) {
  MidiGridModel g({{4, 4}}, 1);
  g.grid.OnUpdate(nullptr, 0, nullptr);
  EXPECT_EQ(g.grid.GetRowCount(), 0);
  EXPECT_EQ(g.grid.GetTitleSuffix(), "");
  auto dc = g.Paint();
  int other = 0;
  for (int y = 0; y < dc->GetHeight(); y += 3) {
    for (int x = 0; x < dc->GetWidth(); x += 3) {
      const COLORREF c = dc->GetPixel(x, y);
      other += c != kGridFrameBlack && c != MakeRgb(255, 255, 255);
    }
  }
  EXPECT_EQ(other, 0);
  EXPECT_TRUE(dc->GetPixel(0, 10) == kGridFrameBlack || dc->GetPixel(1, 10) == kGridFrameBlack);
  EXPECT_TRUE(dc->GetPixel(100, 0) == kGridFrameBlack || dc->GetPixel(100, 1) == kGridFrameBlack);

  g.Show();
  EXPECT_EQ(g.grid.GetTitleSuffix(), g.model.part->GetTitle(false));
}

TEST(MidiGridDrawing, APaintAtTheScrolledEndDrawsTheLastBars) {
  MidiGridModel g({{4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}}, 1);
  g.AddNote(0, 9, 0, 240);
  g.grid.SetClientSize({250, 200});
  g.Show();
  g.grid.ScrollTo(g.grid.GetScrollExtent().cx, 0);
  const TGfxPoint scroll = g.grid.GetScrollPosition();
  ASSERT_GT(scroll.x, 0);
  auto dc = g.Paint();
  // Bar 10 starts at pixel 1080; its note covers 60 pixels.
  EXPECT_EQ(dc->GetPixel(GridClientX(1080 + 20 - scroll.x), GridClientY(56)), kNoteRed);
}

// The track names' column widens on the first paint of a part to its
// longest name, at most to a limit; a width the user set afterwards stays.
TEST(MidiGridDrawing, TheHeaderColumnWidensToTheLongestTrackName) {
  MidiGridModel g({{4, 4}}, 2);
  const int32_t narrow = g.grid.GetHeaderWidth();
  g.Show();
  (void)g.Paint();
  EXPECT_EQ(g.grid.GetHeaderWidth(), narrow) << "short names keep the column";

  MidiGridModel named({{4, 4}}, 2);
  named.model.part->GetTrack(1)->SetName("Violoncello and Contrabass");
  named.Show();
  (void)named.Paint();
  const int32_t widened = named.grid.GetHeaderWidth();
  EXPECT_GT(widened, narrow + 40);
  EXPECT_LE(widened, 240);
  named.grid.SetHeaderWidth(narrow);
  (void)named.Paint();
  EXPECT_EQ(named.grid.GetHeaderWidth(), narrow) << "the user's width stays";

  MidiGridModel endless({{4, 4}}, 1);
  endless.model.part->GetTrack(0)->SetName(std::string(200, 'W'));
  endless.Show();
  (void)endless.Paint();
  EXPECT_EQ(endless.grid.GetHeaderWidth(), 240);
}

// A track renamed after the column was fitted, even to a width the user
// chose, fits it again to the new name; names that fit leave it alone.
TEST(MidiGridDrawing, TheHeaderColumnWidensAgainWhenATrackIsRenamed) {
  MidiGridModel g({{4, 4}}, 2);
  g.Show();
  (void)g.Paint();
  const int32_t narrow = g.grid.GetHeaderWidth();
  g.model.part->GetTrack(1)->SetName("Violoncello and Contrabass");
  (void)g.Paint();
  const int32_t widened = g.grid.GetHeaderWidth();
  EXPECT_GT(widened, narrow + 40);
  g.grid.SetHeaderWidth(narrow + 10);
  g.model.part->GetTrack(1)->SetName("");
  (void)g.Paint();
  EXPECT_EQ(g.grid.GetHeaderWidth(), narrow + 10) << "a name that fits keeps the user's width";
  g.model.part->GetTrack(0)->SetName("Soprano, Alto, Tenor and Bass");
  (void)g.Paint();
  EXPECT_GT(g.grid.GetHeaderWidth(), narrow + 40);
}

}  // namespace
