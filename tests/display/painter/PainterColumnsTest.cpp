// The painter's layout records of bar columns, placed from its rows.

#include <gtest/gtest.h>

#include "display/painter/Painter.h"
#include "formatting/styles/ETextStyleMgr.h"
#include "score/layout/PainterColumnLayout.h"

namespace {

// The painter finds pages and rows again by pointer, so only the addresses of these constants
// matter, not their values. Each array element serves as a distinct row key.
const int kColumnsPage = 0;
const int kRows[3] = {};

// Builds a column with one staff per key, in the order given, so GetStaffLayout(i) answers for
// rowKeys[i]. The screen fields keep their defaults until the painter fills them in.
TPainterColumnLayout Column(int32_t x, int32_t width, std::initializer_list<const void*> rowKeys) {
  TPainterColumnLayout column;
  column.page = &kColumnsPage;
  column.x = x;
  column.width = width;
  for (const void* key : rowKeys) {
    TPainterStaffLayout staff;
    staff.rowKey = key;
    column.staves.push_back(staff);
  }
  return column;
}

class PainterColumnsTest : public ::testing::Test {
 protected:
  PainterColumnsTest() : m_painter(&m_styles) {
    m_painter.SetZoom(50.0);
    m_painter.ResetLayout(0);  // the page at (3600, 3600)
    m_painter.AddPage(&kColumnsPage, 30000, 40000, 500, 400, 500, 400, 0, 0, false);
    m_painter.AddStaffRow(0, &kRows[0], 1000, 600, 200, 500, 2, false, false, true, false, false, {}, 0x8008, 0x8000);
    m_painter.AddStaffRow(1, &kRows[1], 1000, 500, 200, 600, 2, true, false, false, true, false, {}, 0x8008, 0x8000);
  }

  CETextStyleMgr m_styles;
  CScorePainter m_painter;
};

TEST_F(PainterColumnsTest, AColumnTakesTheScreenPlaceOfItsRows) {
  m_painter.AddColumnLayout(Column(0, 2000, {&kRows[0], &kRows[1]}));
  m_painter.AddColumnLayout(Column(2000, 3001, {&kRows[0], &kRows[1]}));
  ASSERT_EQ(m_painter.GetColumnLayoutCount(), 2);
  const TPainterColumnLayout& second = m_painter.GetColumnLayout(1);
  // Page left, left margin, indent and the column's x, at half size.
  EXPECT_EQ(second.screenLeft, (3600 + 400 + 1000 + 2000) / 2);
  // The sum is 10001, and half of it is cut down to 5000; the left edge is 7000 / 2 = 3500.
  EXPECT_EQ(second.screenRight, (3600 + 400 + 1000 + 2000 + 3001) / 2);
  // Neighbouring columns must share one device edge: the first ends at 3600 + 400 + 1000 + 0 +
  // 2000 = 7000, where the second begins.
  EXPECT_EQ(m_painter.GetColumnLayout(0).screenRight, second.screenLeft);
  const auto& rows = m_painter.GetPage(0)->rows;
  EXPECT_EQ(second.GetStaffLayout(0).screenY, rows[0].y);
  EXPECT_EQ(second.GetStaffLayout(1).screenY, rows[1].y);
  EXPECT_GT(rows[1].y, rows[0].y);
  // What the line handed over stays as it was.
  EXPECT_EQ(second.x, 2000);
  EXPECT_EQ(second.width, 3001);
  EXPECT_EQ(second.page, &kColumnsPage);
}

TEST_F(PainterColumnsTest, RowsThePainterDoesNotHoldLeaveTheScreenPlaceUnset) {
  const int stranger = 0;
  // One known row is enough to place a column horizontally. The staff with the unknown key keeps
  // screenY 0, and a column without a known row keeps 0 for both edges.
  m_painter.AddColumnLayout(Column(2000, 3000, {&stranger, &kRows[1]}));
  m_painter.AddColumnLayout(Column(5000, 3000, {&stranger}));
  const TPainterColumnLayout& first = m_painter.GetColumnLayout(0);
  EXPECT_EQ(first.GetStaffLayout(0).screenY, 0);
  EXPECT_EQ(first.GetStaffLayout(1).screenY, m_painter.GetPage(0)->rows[1].y);
  EXPECT_EQ(first.screenLeft, (3600 + 400 + 1000 + 2000) / 2);
  const TPainterColumnLayout& second = m_painter.GetColumnLayout(1);
  EXPECT_EQ(second.screenLeft, 0);
  EXPECT_EQ(second.screenRight, 0);
}

TEST_F(PainterColumnsTest, OssiaRangesOfARowReachItsColumnsAndAResetEmptiesTheTable) {
  m_painter.AddColumnLayout(Column(0, 2000, {&kRows[0], &kRows[1]}));
  m_painter.AddColumnLayout(Column(2000, 3000, {&kRows[0], &kRows[1]}));
  // The stretch is measured from the row's start and comes after the columns, so it has to be cut
  // up among columns already held. The first spans 0 to 2000 and keeps 1500 to 2000; the second
  // starts at 2000 and gets 0 to 500 of its own.
  m_painter.SetRowStretches(&kRows[1], {{1500, 2500}});
  EXPECT_EQ(m_painter.GetColumnLayout(0).GetStaffLayout(1).ossiaRanges, (TStretchList{{1500, 2000}}));
  EXPECT_EQ(m_painter.GetColumnLayout(1).GetStaffLayout(1).ossiaRanges, (TStretchList{{0, 500}}));
  EXPECT_TRUE(m_painter.GetColumnLayout(1).GetStaffLayout(0).ossiaRanges.empty());
  // The row was added with this flag off; setting stretches turns it on.
  EXPECT_TRUE(m_painter.GetPage(0)->rows[1].partial);

  m_painter.ResetLayout(0);
  EXPECT_EQ(m_painter.GetColumnLayoutCount(), 0);
}

}  // namespace
