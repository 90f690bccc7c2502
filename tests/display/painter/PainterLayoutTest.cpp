/*
 * Checks the painter's layout arithmetic: where pages and rows land, how staff positions turn into
 * device heights and back, what clipping hides, and which colours are chosen. The tests set the
 * zoom where they need one, reset the layout, add pages and then rows, and compare the results
 * with sums worked out by hand. Position conversions refer to a current row, which
 * SetCurrentObject selects by its key. The colour tests run inside an open paint with their own
 * application settings installed.
 */
#include <gtest/gtest.h>

#include <climits>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "display/painter/Painter.h"
#include "formatting/styles/ETextStyleMgr.h"
#include "platform/gfx/DeviceContext.h"

namespace {

// Used only for their addresses, which are the keys of pages and rows.
const int kPages[4] = {};
const int kLayoutRows[4] = {};

class PainterLayoutTest : public ::testing::Test {
 protected:
  PainterLayoutTest() : m_painter(&m_styles) {}

  // A page of two staves of one page line: five-line staves 20 units apart,
  // 100 units between them.
  void AddTwoStaffPage(int32_t spacing = 20) {
    // Arrangement 4 puts the page at (0, 0). The 50 units below the first staff and the 50 above
    // the second make up the 100 between them.
    m_painter.ResetLayout(4);
    m_painter.AddPage(&kPages[0], 10000, 14000, 500, 400, 500, 400, 0, 0, false);
    m_painter.AddStaffRow(0, &kLayoutRows[0], 0, 60, spacing, 50, 2, false, false, true, false, false, {}, 0x8008, 0x8000);
    m_painter.AddStaffRow(1, &kLayoutRows[1], 0, 50, spacing, 60, 2, true, false, false, true, false, {}, 0x8008, 0x8000);
  }

  CETextStyleMgr m_styles;
  CScorePainter m_painter;
};

TEST_F(PainterLayoutTest, ArrangementsPlacePages) {
  m_painter.ResetLayout(4);
  for (int i = 0; i < 3; ++i) m_painter.AddPage(&kPages[i], 1000, 1500, 0, 0, 0, 0, 0, 0, false);
  // Arrangement 4 lays the pages on top of one another.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(m_painter.GetPageOrigin(i), (TGfxPoint{0, 0}));

  m_painter.ResetLayout(0);
  for (int i = 0; i < 3; ++i) m_painter.AddPage(&kPages[i], 1000, 1500, 0, 0, 0, 0, 0, 0, false);
  // Pages stand side by side, 3 * 457 = 1371 apart: page 1 starts at 3600 + 1000 + 1371 = 5971 and
  // page 2 at 8342.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(m_painter.GetPageOrigin(i), (TGfxPoint{3600 + i * (1000 + 3 * 457), 3600}));
  EXPECT_EQ(m_painter.GetLayoutRight(), 3600 + 2 * 1371 + 3000);
  EXPECT_EQ(m_painter.FindPageAt({3600 + 1000 + 1371, 3600}), 1);
  EXPECT_EQ(m_painter.FindPageAt({3600 + 1000, 3600}), -1);  // right edge lies outside

  m_painter.ResetLayout(2);
  for (int i = 0; i < 3; ++i) m_painter.AddPage(&kPages[i], 1000, 1500, 0, 0, 0, 0, 0, 0, false);
  // In arrangement 2 the third page starts a new line below the first, one page height and one gap
  // further down.
  EXPECT_EQ(m_painter.GetPageOrigin(2), (TGfxPoint{3600, 3600 + 1371 + 1500}));
  // An index past the three pages gives an empty rectangle.
  EXPECT_EQ(m_painter.GetPageRect(7), (TGfxRect{}));
}

TEST_F(PainterLayoutTest, RowsScaleWithTheZoom) {
  m_painter.SetZoom(5.0);
  m_painter.ResetLayout(4);
  m_painter.AddPage(&kPages[0], 10000, 14000, 200, 300, 0, 0, 100, 0, false);
  m_painter.AddStaffRow(0, &kLayoutRows[0], 50, 400, 30, 0, 1, false, false, true, true, false, {}, 0x8008, 0x8000);
  const TPainterRow& row = m_painter.GetPage(0)->rows[0];
  EXPECT_EQ(row.spacing, 2);  // 1.5 device units is kept as 2
  EXPECT_DOUBLE_EQ(row.exactSpacing, 1.5);
  EXPECT_EQ(row.y, 35);  // (200 + 100 + 400) * 5 / 100
  // The horizontal origin stays in layout units: the left margin of 300 plus the indent of 50,
  // with no zoom applied, unlike y above.
  EXPECT_EQ(row.xOrigin, 350);
  EXPECT_EQ(row.flags, TPainterRow::kFirstInLine | TPainterRow::kLastInLine);
}

TEST_F(PainterLayoutTest, TextSizeLeavesOutSmallestAndLargestSpacings) {
  // With no rows there is no spacing to go by, and the size stays at its upper limit.
  m_painter.ComputeTextSize();
  EXPECT_EQ(m_painter.GetTextSize(), INT32_MAX);
  // Both rows have the same spacing, so each is smallest and largest at once; 20 must still come
  // out.
  AddTwoStaffPage(20);
  m_painter.ComputeTextSize();
  EXPECT_EQ(m_painter.GetTextSize(), 20);
  // The spacings are now 20, 20, 12 and 30. Dropping 12 and 30 leaves 20, where a plain minimum
  // would give 12.
  m_painter.AddStaffRow(2, &kLayoutRows[2], 0, 0, 12, 0, 1, false, false, true, true, false, {}, 0x8008, 0x8000);
  m_painter.AddStaffRow(3, &kLayoutRows[3], 0, 0, 30, 0, 1, false, false, true, true, false, {}, 0x8008, 0x8000);
  m_painter.ComputeTextSize();
  EXPECT_EQ(m_painter.GetTextSize(), 20);
}

TEST_F(PainterLayoutTest, SelectorsOutsideThePageUseTheOuterRowAndItsSpace) {
  AddTwoStaffPage();
  const TPainterPage& page = *m_painter.GetPage(0);
  m_painter.SetCurrentObject(&kLayoutRows[0]);
  // The low 16 bits count half spaces upwards from the bottom line at 0x8000. With a spacing of
  // 20, 0x8004 is 4 * 10 = 40 units above the bottom line at y + 80, which is y + 40. The bits
  // above them select the row.
  EXPECT_EQ(m_painter.PositionToY(0x8004 | CScorePainter::kCurrentRow), page.rows[0].y + 40);
  // No row lies above the first, so its own top line is used, moved up by its spaceAbove.
  EXPECT_EQ(m_painter.PositionToY(0x8008 | CScorePainter::kPreviousRow), page.rows[0].y - page.rows[0].spaceAbove);
  EXPECT_EQ(m_painter.PositionToY(0x8008 | CScorePainter::kNextRow), page.rows[1].y);
  m_painter.SetCurrentObject(&kLayoutRows[1]);
  // The last row stands in for the missing next one: 80 units down to its bottom line, then its
  // spaceBelow.
  EXPECT_EQ(m_painter.PositionToY(0x8000 | CScorePainter::kNextRow), page.rows[1].y + 80 + page.rows[1].spaceBelow);
  // The fine form adds that space once only.
  const int32_t fine = (0x8000 | CScorePainter::kNextRow) << 8;
  EXPECT_EQ(m_painter.FinePositionToY(fine), m_painter.PositionToY(0x8000 | CScorePainter::kNextRow));
  // The low byte of the fine form holds 256ths of a half space. 255 / 256 of 10 units is 9.96,
  // which rounds to 10 units upwards.
  EXPECT_EQ(m_painter.FinePositionToY(fine | 255), m_painter.PositionToY(0x8000 | CScorePainter::kNextRow) - 10);
  EXPECT_DOUBLE_EQ(m_painter.FinePositionToYExact(fine), m_painter.PositionToYExact(0x8000 | CScorePainter::kNextRow));
}

TEST_F(PainterLayoutTest, PointsBetweenStavesStayUntilTheNeighboursOuterLine) {
  AddTwoStaffPage();
  const TPainterPage& page = *m_painter.GetPage(0);
  const int32_t upperBottom = page.rows[0].y + 80;
  const int32_t lowerTop = page.rows[1].y;
  // Each case gives the current row, the height asked about, the selector chosen before (0 for
  // none) and the selector expected.
  struct TCase {
    int row;
    int32_t y;
    int32_t previous;
    int32_t selector;
  };
  const TCase cases[] = {
      {1, lowerTop - 20, 0, CScorePainter::kCurrentRow},      // above the lower staff, below the upper
      {1, upperBottom - 11, 0, CScorePainter::kPreviousRow},  // past the upper staff's bottom line
      {0, upperBottom + 20, 0, CScorePainter::kCurrentRow},
      {0, lowerTop + 11, 0, CScorePainter::kNextRow},                           // past the lower staff's top line
      {0, upperBottom + 20, CScorePainter::kNextRow, CScorePainter::kNextRow},  // a previous choice holds
  };
  for (const TCase& c : cases) {
    m_painter.SetCurrentObject(&kLayoutRows[c.row]);
    // The mask keeps the row selector and drops the position in the low 16 bits.
    EXPECT_EQ(m_painter.YToPosition(c.y, true, c.previous) & 0x2f0000, c.selector) << c.row << " " << c.y;
  }
  m_painter.SetCurrentObject(&kLayoutRows[0]);
  // With the second argument false the neighbour is not taken, although the same height chose it
  // above.
  EXPECT_EQ(m_painter.YToPosition(lowerTop + 11, false, 0) & 0x2f0000, CScorePainter::kCurrentRow);
  EXPECT_EQ(m_painter.YToPosition(page.rows[0].y + 40, false, 0), 0x8004 | CScorePainter::kCurrentRow);
  // Only lines count here: y + 47 is 7 units from the line at y + 40 and 13 from the one at y +
  // 60. Counting half spaces too, y + 50 would be nearest.
  EXPECT_EQ(m_painter.YToLinePosition(page.rows[0].y + 47), 0x8004 | CScorePainter::kCurrentRow);
  EXPECT_EQ(m_painter.YToFinePosition(page.rows[0].y + 40, false, 0), (0x8004 | CScorePainter::kCurrentRow) << 8);
}

TEST_F(PainterLayoutTest, UnknownRowKeysAndEmptyTablesReadNothing) {
  int stranger = 0;
  // The key comes back as given even though no row has it.
  EXPECT_EQ(m_painter.SetCurrentObject(&stranger), &stranger);
  EXPECT_EQ(m_painter.PositionToY(0x8004 | CScorePainter::kCurrentRow), 0);
  EXPECT_EQ(m_painter.GetLineSpacing(), 0);
  // Without a page the row has nowhere to go, and adding it must not create one.
  m_painter.AddStaffRow(0, &kLayoutRows[0], 0, 0, 20, 0, 1, false, false, true, true, false, {}, 0x8008, 0x8000);
  EXPECT_EQ(m_painter.GetPageCount(), 0u);

  AddTwoStaffPage();
  m_painter.SetCurrentObject(&stranger);
  EXPECT_EQ(m_painter.GetCurrentRow(), nullptr);
  EXPECT_EQ(m_painter.GetRowHeight(&stranger), 0);
  CDeviceContext dc(100, 100);
  // No row is current during these calls. They must neither fail nor leave a mark, so the whole
  // surface is still white below.
  m_painter.BeginPaint(&dc, false, false);
  m_painter.PushColor(0x08, -1, 0);
  m_painter.DrawMeasureStaff(5, 0x88000, 0, 1000, true, true, false, true);
  m_painter.DrawLyricSyllable(0, 0, "la");
  m_painter.PopColor(1);
  m_painter.EndPaint();
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) ASSERT_EQ(dc.GetPixel(x, y), 0xffffffu);
  }
  // The height is looked up by key and needs no current row: four spaces of 20.
  EXPECT_EQ(m_painter.GetRowHeight(&kLayoutRows[1]), 80);
}

TEST_F(PainterLayoutTest, PartialRowsShowOnlyTheirStretches) {
  m_painter.SetZoom(10.0);
  m_painter.ResetLayout(4);
  m_painter.AddPage(&kPages[0], 10000, 14000, 0, 1000, 0, 0, 0, 0, false);
  m_painter.AddStaffRow(0, &kLayoutRows[0], 0, 0, 200, 0, 1, false, false, true, true, true, {{100, 300}, {600, 700}}, 0x8008,
                        0x8000);
  const TPainterRow& row = m_painter.GetPage(0)->rows[0];
  // Both ends of a stretch belong to it: 100, 300 and 700 show, while 99 and 701 are hidden.
  for (auto [x, hidden] : {std::pair{99, true}, {100, false}, {300, false}, {450, true}, {700, false}, {701, true}}) {
    EXPECT_EQ(m_painter.IsHiddenInRow(row, x), hidden) << x;
  }
  CDeviceContext dc(400, 50);
  m_painter.BeginPaint(&dc, false, false);
  m_painter.SetCurrentObject(&kLayoutRows[0]);
  // The stretches count from the row's start, so the origin has to be at the row before the clip
  // is set.
  m_painter.SetOriginFromRow();
  m_painter.ClipToRowStretches(row.stretches);
  // The fill covers the whole surface, so the clip alone decides which pixels turn dark: columns
  // from 110 and from 160 on, with white between the stretches.
  dc.FillSolidRect({0, 0, 400, 50}, 0);
  m_painter.ClearClip();
  m_painter.EndPaint();
  EXPECT_EQ(dc.GetPixel(109, 10), 0xffffffu);  // (1000 + 100) / 10 is the first dark column
  EXPECT_EQ(dc.GetPixel(110, 10), 0u);
  EXPECT_EQ(dc.GetPixel(150, 10), 0xffffffu);
  EXPECT_EQ(dc.GetPixel(165, 10), 0u);

  // A measure is drawn while its extent, widened by its width on both sides,
  // meets the clip rectangle.
  const int32_t range[3] = {0, 0, 200};  // device 100 to 120 from the origin 1000
  // The measure is 20 pixels wide, so its widened extent runs from 80 to 140. A clip starting at
  // 141 misses it, and one starting at 140 just touches it.
  const TGfxRect clip{141, 0, 300, 50};
  EXPECT_FALSE(m_painter.IsMeasureVisible(range, &clip));
  const TGfxRect touching{140, 0, 300, 50};
  EXPECT_TRUE(m_painter.IsMeasureVisible(range, &touching));
  // Without a range there is nothing to test against, and the measure counts as visible.
  EXPECT_TRUE(m_painter.IsMeasureVisible(nullptr, &clip));
  // At zoom 10 the shadow adds 1 + (int)45.7 = 46 pixels to the right and to the bottom.
  EXPECT_EQ(m_painter.GetPageRectWithShadow(0), (TGfxRect{0, 0, 1000 + 46, 1400 + 46}));
}

// Sums and scalings of the largest values must stop at INT32_MAX instead of wrapping round to
// negative numbers.
TEST_F(PainterLayoutTest, DamagedLayoutValuesStayWithinRange) {
  m_painter.SetZoom(1000.0);
  m_painter.ResetLayout(0);
  for (int i = 0; i < 2; ++i) {
    m_painter.AddPage(&kPages[i], INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, 0, 0, INT32_MAX, INT32_MAX, false);
  }
  m_painter.AddStaffRow(0, &kLayoutRows[0], INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, 1, false, false, true, true, false,
                        {}, 0xffff, 0);
  m_painter.AddStaffRow(1, &kLayoutRows[1], 0, 0, INT32_MAX, 0, 1, false, false, true, true, false, {}, 0, 0xffff);
  m_painter.ComputeTextSize();
  m_painter.SetCurrentObject(&kLayoutRows[0]);
  // Rows go to the page added last, hence page 1.
  EXPECT_EQ(m_painter.GetPage(1)->rows[0].y, INT32_MAX);
  // The results of these three calls are not compared; they take the extreme positions and heights
  // through the conversions in both directions.
  m_painter.PositionToY(0 | CScorePainter::kNextRow);
  m_painter.YToFinePosition(INT32_MIN, true, CScorePainter::kNextRow << 8);
  m_painter.YToLinePosition(INT32_MAX);
  EXPECT_EQ(m_painter.GetRowHeight(&kLayoutRows[0]), INT32_MAX);
}

// Installs settings that declare a single colour option and keeps a paint open for the whole test.
// The destructor closes the paint and then puts the former settings back while m_app still exists,
// so the global pointer never outlives its object.
class PainterColorTest : public PainterLayoutTest {
 protected:
  PainterColorTest() {
    m_app.CreatePropertySet(false);
    m_app.DeclareDword(1555, false, 0x123456);
    m_previous = SetAppSettings(&m_app);
    m_painter.BeginPaint(&m_dc, false, false);
  }
  ~PainterColorTest() override {
    m_painter.EndPaint();
    SetAppSettings(m_previous);
  }
  IPropertiesOwner m_app;
  IPropertiesOwner* m_previous = nullptr;
  CDeviceContext m_dc{10, 10};
};

TEST_F(PainterColorTest, ColoursComeFromOptionsOrTheirTableDefaults) {
  // Index 1 reads the option declared in the fixture, while index 2 finds none of its own.
  EXPECT_EQ(m_painter.ChooseColor(1, 0x08, 0), 0x123456u);  // declared
  EXPECT_EQ(m_painter.ChooseColor(2, 0x08, 0), 0x00cc00u);  // undeclared: the table's default
  EXPECT_EQ(m_painter.ChooseColor(0, 0x80, 0), 0u);         // black wins
  EXPECT_EQ(m_painter.ChooseColor(0, 0x08 | 0x20, 0), 0xffffffu);
  EXPECT_EQ(m_painter.ChooseColor(-1, 0x08 | 0x40, 0x010203), 0x010203u);
  EXPECT_EQ(m_painter.ChooseColor(3, 0x08 | 0x10, 0), 0xff9999u);
  // Without full strength every byte goes two thirds of the way to the page.
  EXPECT_EQ(m_painter.ChooseColor(0, 0, 0), 0xaaaaaau);
  // 0x12 is 18, and two thirds of the way from there to 255 is 18 + 158 = 176, or 0xb0. The other
  // two bytes are worked out alike, with fractions cut off.
  EXPECT_EQ(m_painter.ChooseColor(1, 0, 0), 0xb0bbc6u);
  m_painter.SetColorVoices(false);
  EXPECT_EQ(m_painter.ChooseColor(1, 0x08, 0), 0u);  // the default colour
  EXPECT_EQ(m_painter.GetRangeHighlightColor(), 0xdfdfdfu);
}

// A push sets the text colour, brush and pen together, and a pop restores them. Popping one of two
// brings back the first pushed colour; popping five with one left stops at the state before the
// first push.
TEST_F(PainterColorTest, PushedColoursComeBackInOrder) {
  m_painter.PushColor(0x08, 1, 0);
  EXPECT_EQ(m_dc.GetTextColor(), 0x123456u);
  EXPECT_EQ(m_dc.GetBrush().color, 0x123456u);
  m_painter.PushColor(0x80, 1, 0);
  EXPECT_EQ(m_dc.GetPen().color, 0u);
  m_painter.PopColor(1);
  EXPECT_EQ(m_dc.GetPen().color, 0x123456u);
  m_painter.PopColor(5);  // more than were pushed
  EXPECT_EQ(m_dc.GetTextColor(), 0u);
  EXPECT_EQ(m_dc.GetBrush(), TGfxBrush{});
}

}  // namespace
