// The layout records of bar columns that a line hands the painter when the
// model publishes its layout.

#include <gtest/gtest.h>

#include <cstdint>

#include "score/RecordingScorePainter.h"
#include "score/layout/Page.h"
#include "score/layout/PageLayout.h"
#include "score/layout/PageLine.h"
#include "score/layout/PainterColumnLayout.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/System.h"
#include "support/RichSampleScore.h"

namespace {

// The sample's piano part with every bar shown, on a page whose lines hold
// three bar columns: a line of three columns and a line of one.
struct TwoLinePage {
  FileDocument d;
  RichSample sample = BuildRichSampleScore(d);
  CPage* page = nullptr;

  TwoLinePage() {
    for (int32_t c = 0; c < d.grid->GetSystemCount(); ++c) {
      CSystem* column = d.grid->GetSystem(c);
      for (int32_t s = 0; s < column->GetMeasureCount(); ++s) column->GetMeasure(s)->SetVisibleDirect(true);
    }
    TPageLayout layout;
    layout.Mode = kLayoutFromRecognition;
    TPageSetup setup;
    setup.Width = 32000;
    setup.Height = 100000;
    setup.LeftMargin = setup.RightMargin = setup.TopMargin = setup.BottomMargin = 1000;
    layout.Setups = {setup};
    sample.piano->SetLayoutDirect(layout);
    sample.piano->RebuildPagesOf(false);
    page = sample.piano->GetPage(0);
  }
};

TEST(ColumnLayout, PublishingATwoLinePageGivesEveryColumnTheGeometryOfItsRows) {
  TwoLinePage t;
  ASSERT_EQ(t.sample.piano->GetPageCount(), 1);
  ASSERT_EQ(t.page->GetLineCount(), 2);
  ASSERT_EQ(t.page->GetLine(0)->GetColumnCount(), 3);
  ASSERT_EQ(t.page->GetLine(1)->GetColumnCount(), 1);
  RecordingScorePainter painter;
  t.sample.piano->PublishLayout(painter);

  // In a one-part score, record i is bar column i.
  ASSERT_EQ(painter.GetColumnLayoutCount(), t.d.grid->GetSystemCount());
  int32_t index = 0;
  int32_t previousLineY = -1;
  for (int32_t l = 0; l < t.page->GetLineCount(); ++l) {
    const CPageLine& line = *t.page->GetLine(l);
    int32_t lineX = 0;
    for (int32_t c = 0; c < line.GetColumnCount(); ++c, ++index) {
      SCOPED_TRACE(testing::Message() << "line " << l << " column " << c);
      const TPainterColumnLayout& column = painter.GetColumnLayout(index);
      EXPECT_EQ(column.columnKey, t.d.grid->GetSystem(index));
      EXPECT_EQ(column.page, t.page);
      EXPECT_EQ(column.x, lineX);
      EXPECT_EQ(column.width, line.GetSystem(c)->GetLayoutWidth());
      EXPECT_GT(column.width, 0);
      lineX += column.width;
      ASSERT_EQ(column.GetStaffCount(), 3);
      for (int32_t r = 0; r < column.GetStaffCount(); ++r) {
        const CStaffRow& row = *line.GetRow(r);
        const TPainterStaffLayout& staff = column.GetStaffLayout(r);
        EXPECT_EQ(staff.rowKey, &row);
        EXPECT_EQ(staff.staffIndex, r);
        EXPECT_EQ(staff.y, line.GetRowY(&row));
        EXPECT_EQ(staff.staffSpace, row.GetStaffSpace());
        EXPECT_EQ(staff.topLine, row.GetTopLine());
        EXPECT_EQ(staff.bottomLine, row.GetBottomLine());
        EXPECT_FALSE(staff.ossia);
        EXPECT_TRUE(staff.ossiaRanges.empty());
        // The column's x along the line is where the row finds its measure.
        int32_t offset = -1;
        const CMeasure* measure = row.FindMeasureAt(column.x, offset, false);
        ASSERT_EQ(measure, t.d.grid->GetSystem(index)->GetMeasure(r));
        EXPECT_EQ(offset, 0);
        EXPECT_EQ(staff.lineCount, measure->GetLineCount());
        EXPECT_EQ(staff.bottomLinePosition, measure->GetBottomLinePosition());
        if (r > 0) {
          EXPECT_GT(staff.y, column.GetStaffLayout(r - 1).y);
        }
      }
    }
    EXPECT_GT(line.GetRowY(line.GetFirstRow()), previousLineY);
    previousLineY = line.GetRowY(line.GetLastRow());
  }
  // The tablature staff keeps its own line count beside the five-line staves.
  EXPECT_EQ(painter.GetColumnLayout(0).GetStaffLayout(0).lineCount, 5);
  EXPECT_EQ(painter.GetColumnLayout(0).GetStaffLayout(2).lineCount,
            t.d.grid->GetSystem(0)->GetMeasure(2)->GetLineCount());
}

TEST(ColumnLayout, OssiaRangesHandedLaterReachTheColumnsTheyCross) {
  TwoLinePage t;
  RecordingScorePainter painter;
  t.sample.piano->PublishLayout(painter);
  const CStaffRow* row = t.page->GetLine(0)->GetRow(1);
  const TPainterColumnLayout& second = painter.GetColumnLayout(1);
  const int32_t from = second.x - 50;
  const int32_t to = second.x + 300;
  painter.SetRowStretches(row, {{from, to}});
  const TPainterColumnLayout& first = painter.GetColumnLayout(0);
  ASSERT_GT(first.width, 50);
  EXPECT_EQ(first.GetStaffLayout(1).ossiaRanges, (TStretchList{{first.width - 50, first.width}}));
  EXPECT_EQ(second.GetStaffLayout(1).ossiaRanges, (TStretchList{{0, 300}}));
  EXPECT_TRUE(second.GetStaffLayout(0).ossiaRanges.empty());
  EXPECT_TRUE(painter.GetColumnLayout(2).GetStaffLayout(1).ossiaRanges.empty());
  // Another line's row of the same staff is another row.
  EXPECT_TRUE(painter.GetColumnLayout(3).GetStaffLayout(1).ossiaRanges.empty());
}

TEST(ColumnLayout, RangesAreClippedToTheColumnAndMeasuredFromItsLeftEdge) {
  struct Case {
    TStretchList ranges;
    TStretchList expected;
  };
  // A column from 1000 over 500.
  const Case cases[] = {
      {{{1100, 1200}}, {{100, 200}}},
      {{{0, 5000}}, {{0, 500}}},
      {{{1400, 2000}, {500, 1050}}, {{400, 500}, {0, 50}}},
      {{{1200, 1100}}, {{100, 200}}},    // reversed ends
      {{{0, 1000}, {1500, 2000}}, {}},   // touching an edge only
      {{{1300, 1300}}, {}},              // empty
      {{{INT32_MIN, INT32_MAX}}, {{0, 500}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ClipStretchesToColumn(c.ranges, 1000, 500), c.expected);
  EXPECT_TRUE(ClipStretchesToColumn({{0, 100}}, 50, -10).empty());
}

#ifndef NDEBUG
TEST(ColumnLayoutDeathTest, AnIndexOutsideTheTableStops) {
  CPainterColumnTable table;
  TPainterColumnLayout column;
  column.staves.resize(2);
  table.Add(column);
  // Only the stop in the debug check matters, not what it would answer.
  EXPECT_DEATH((void)table.Get(1), "");
  EXPECT_DEATH((void)table.Get(-1), "");
  EXPECT_DEATH((void)table.Get(0).GetStaffLayout(2), "");
}
#endif

}  // namespace
