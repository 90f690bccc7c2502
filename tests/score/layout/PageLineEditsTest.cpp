// Edits made through one page line, and equal bar widths line by line.

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "app/progress/ProgressTask.h"
#include "editing/undo/DirectTransaction.h"
#include "editing/undo/EditTransaction.h"
#include "notation/BarlineChunk.h"
#include "platform/hooks/ProgramHook.h"
#include "score/MeasureTestSupport.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/layout/SystemSizeKeeper.h"
#include "score/model/GridTestSupport.h"
#include "score/model/UserNotices.h"

namespace {

// A part of the given bar-column widths on pages of the given content size
// without margins, every measure shown.
struct LineDocument : GridDocument {
  // With no margins the page width is the line width, so the given column widths decide the line
  // breaks by plain addition. The setup is done outside any undo step and the history is emptied
  // at the end, which lets tests count their own steps from zero.
  LineDocument(int staves, const std::vector<int32_t>& widths, int32_t pageWidth = 100000,
               int32_t pageHeight = 1000000) {
    Shape(staves, static_cast<int>(widths.size()));
    for (size_t i = 0; i < widths.size(); ++i) {
      CSystem* column = grid->GetSystem(static_cast<int32_t>(i));
      column->SetWidth(widths[i]);
      for (int32_t s = 0; s < column->GetMeasureCount(); ++s) column->GetMeasure(s)->SetVisibleDirect(true);
    }
    TPageSetup setup;
    setup.Width = pageWidth;
    setup.Height = pageHeight;
    setup.LeftMargin = setup.RightMargin = setup.TopMargin = setup.BottomMargin = 0;
    TPageLayout layout;
    // This mode repeats the last listed setup, so one entry serves however many pages the part
    // needs.
    layout.Mode = kLayoutFromRecognition;
    layout.Setups = {setup};
    part->SetLayoutDirect(layout);
    part->RebuildPagesOf(false);
    History().DeleteAll();
  }
  // Runs the change as one undo step and lays the pages out again after the step has ended. Inside
  // the change the lines are still those of the old layout; afterwards tests fetch a line anew
  // through Line() instead of keeping a pointer across the rebuild.
  void Step(const std::function<void(CEditTransaction&)>& change) {
    Transaction().Begin(0);
    change(Transaction());
    Transaction().End();
    part->RebuildPagesOf(false);
  }
  // The pages are rebuilt here too, so that line counts read after an undo match the restored
  // columns.
  bool Undo() {
    const bool done = History().Undo();
    part->RebuildPagesOf(false);
    return done;
  }
  CPageLine* Line(int page, int line) const { return part->GetPage(page)->GetLine(line); }
  int32_t Width(int column) const { return grid->GetSystem(column)->GetWidth(); }
  int32_t Param(int column, int index) const { return grid->GetSystem(column)->GetParam(index); }
  // Counts run through all pages in order without marking page ends: widths 30000, 30000, 100000,
  // 100000 on a line of 100000 give 2, 1, 1.
  std::vector<int> LineColumns() const {
    std::vector<int> counts;
    for (int32_t p = 0; p < part->GetPageCount(); ++p) {
      for (int32_t l = 0; l < part->GetPage(p)->GetLineCount(); ++l) counts.push_back(Line(p, l)->GetColumnCount());
    }
    return counts;
  }
};

// Keeps the notices in the order they were raised, so a test can check which message came and how
// often.
struct RecordedNotices : IUserNotices {
  void ShowNotice(int32_t stringId, ENoticeIcon icon) override {
    ids.push_back(stringId);
    icons.push_back(icon);
  }
  std::vector<int32_t> ids;
  std::vector<ENoticeIcon> icons;
};

}  // namespace

TEST(PageLineEdits, LineParametersGoToTheLinesColumns) {
  LineDocument d(1, {30000, 30000, 100000, 100000});
  ASSERT_EQ(d.LineColumns(), (std::vector<int>{2, 1, 1}));
  CPageLine* second = d.Line(0, 1);
  // Without the last flag the gap stays on this line: column 2 changes and column 3, on the next
  // line, does not.
  d.Step([&](CEditTransaction& t) { second->SetVerticalGap(t, 900, false); });
  EXPECT_EQ(d.Param(2, kSystemLineSpace), 900);
  EXPECT_EQ(d.Param(3, kSystemLineSpace), 0);
  // With the flag the gap runs from this line to the end of the part, and column 1, on the line
  // before, stays at 0.
  d.Step([&](CEditTransaction& t) { d.Line(0, 1)->SetVerticalGap(t, 700, true); });
  EXPECT_EQ(d.Param(1, kSystemLineSpace), 0);
  EXPECT_EQ(d.Param(2, kSystemLineSpace), 700);
  EXPECT_EQ(d.Param(3, kSystemLineSpace), 700);

  d.Step([&](CEditTransaction& t) {
    CPageLine* first = d.Line(0, 0);
    // The extra space goes to the line's first column alone, while the name offset is written to
    // the second column as well.
    first->SetExtraTop(t, 400);
    first->SetNameOffset(t, -50);
  });
  EXPECT_EQ(d.Param(0, kSystemSpaceAbove), 400);
  EXPECT_EQ(d.Param(1, kSystemSpaceAbove), 0);
  EXPECT_EQ(d.Param(1, kSystemNameOffset), -50);
  d.Step([&](CEditTransaction& t) { d.Line(0, 0)->SetExtraTopAll(t, 300); });
  EXPECT_EQ(d.Param(1, kSystemSpaceAbove), 300);
  // One undo takes back SetExtraTopAll alone, so column 0 returns to the 400 of the step before
  // and not to 0.
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(d.Param(1, kSystemSpaceAbove), 0);
  EXPECT_EQ(d.Param(0, kSystemSpaceAbove), 400);

  // The indents belong to the first column; the line's other columns first
  // take the line parameters of the column after the line.
  d.grid->GetSystem(2)->SetParam(kSystemNameOffset, -77);
  // Column 1 still holds -50 from the earlier step, so finding -77 there shows that the value was
  // copied from column 2.
  d.Step([&](CEditTransaction& t) { d.Line(0, 0)->SetLeftIndent(t, 2000); });
  EXPECT_EQ(d.Param(0, kSystemLeftIndent), 2000);
  EXPECT_EQ(d.Param(1, kSystemNameOffset), -77);
  d.Step([&](CEditTransaction& t) { d.Line(0, 0)->SetRightIndent(t, 1500); });
  EXPECT_EQ(d.Param(0, kSystemRightIndent), 1500);
  // Both indents come off the line width: 100000 - 2000 - 1500 = 96500.
  EXPECT_EQ(d.Line(0, 0)->GetWidth(), 100000 - 3500);
}

TEST(PageLineEdits, StaffSpacingAndVisibilityOnTheLineOrToTheEnd) {
  LineDocument d(2, {30000, 30000, 100000});
  ASSERT_EQ(d.LineColumns(), (std::vector<int>{2, 1}));
  CStaff* lower = d.grid->GetStaff(1);
  // The three numbers are top distance, bottom distance and line distance, in that order. They go
  // to staff 1 in both columns of the line; the next line and staff 0 keep their values.
  d.Step([&](CEditTransaction& t) { d.Line(0, 0)->SetStaffSpacing(t, 1, 500, 600, 200, false); });
  EXPECT_EQ(lower->GetMeasure(1)->GetParam(CMeasure::kParamTopDistance), 500);
  EXPECT_EQ(lower->GetMeasure(1)->GetParam(CMeasure::kParamBottomDistance), 600);
  EXPECT_EQ(lower->GetMeasure(1)->GetParam(CMeasure::kParamLineDistance), 200);
  EXPECT_NE(lower->GetMeasure(2)->GetParam(CMeasure::kParamLineDistance), 200);
  EXPECT_NE(d.grid->GetStaff(0)->GetMeasure(0)->GetParam(CMeasure::kParamLineDistance), 200);
  d.Step([&](CEditTransaction& t) { d.Line(0, 0)->SetStaffSpacing(t, 1, 500, 600, 210, true); });
  EXPECT_EQ(lower->GetMeasure(2)->GetParam(CMeasure::kParamLineDistance), 210);

  // Hiding the staff directly leaves no undo step; the line is not laid out again before it is
  // asked to show the staff.
  for (int c = 0; c < 3; ++c) lower->GetMeasure(c)->SetVisibleDirect(false);
  d.Step([&](CEditTransaction& t) { d.Line(0, 0)->ShowStaff(t, 1, false); });
  EXPECT_TRUE(lower->GetMeasure(0)->IsVisible());
  EXPECT_TRUE(lower->GetMeasure(1)->IsVisible());
  EXPECT_FALSE(lower->GetMeasure(2)->IsVisible());
  d.Step([&](CEditTransaction& t) { d.Line(0, 0)->ShowStaff(t, 1, true); });
  EXPECT_TRUE(lower->GetMeasure(2)->IsVisible());
}

TEST(PageLineEdits, ClearStaffTakesItsOssiasAlong) {
  LineDocument d(3, {30000, 30000});
  // Staves: regular, ossia above, regular, ossia below, ossia below.
  d.grid->InsertStaff(DirectTransaction(), kOssiaAbove, 1);
  // Each index counts the staves inserted before it. The regular staves that began at 0, 1 and 2
  // end up at 0, 2 and 5.
  d.grid->InsertStaff(DirectTransaction(), kOssiaBelow, 3);
  d.grid->InsertStaff(DirectTransaction(), kOssiaBelow, 4);
  ASSERT_EQ(d.grid->GetStaffCount(), 6);
  // Each staff gets a visible measure with a rest in voice 0, so that both emptying and hiding can
  // be seen per staff.
  for (int s = 0; s < 6; ++s) {
    CMeasure* measure = d.grid->GetStaff(s)->GetMeasure(0);
    measure->SetVisibleDirect(true);
    AddRest(*AddColumn(*measure, d.doc.NewObjectId(), 0), d.doc.NewObjectId(), 0);
  }
  d.part->RebuildPagesOf(false);
  d.Step([&](CEditTransaction& t) { d.Line(0, 0)->ClearStaff(t, 2, false); });
  // Clearing staff 2 reaches up to the ossia at 1 and down to those at 3 and 4, and stops at the
  // regular staves 0 and 5.
  const std::vector<bool> cleared{false, true, true, true, true, false};
  for (int s = 0; s < 6; ++s) {
    const CMeasure* measure = d.grid->GetStaff(s)->GetMeasure(0);
    EXPECT_EQ(!measure->IsVoiceUsed(0), cleared[static_cast<size_t>(s)]) << "staff " << s;
    EXPECT_EQ(!measure->IsVisible(), cleared[static_cast<size_t>(s)]) << "staff " << s;
  }
  ASSERT_TRUE(d.Undo());
  EXPECT_TRUE(d.grid->GetStaff(2)->GetMeasure(0)->IsVoiceUsed(0));
}

// The result has one slot for each voice, at staff x 4 + voice, so 400 slots hold 100 staves.
// Staff 99 with voice 3 fills the last slot, 399; staff 100 with voice 1 would need slot 401, so
// it has to be skipped rather than written past the end.
TEST(PageLineEdits, UsedVoicesIgnoreStavesFromTheHundredth) {
  LineDocument d(101, {30000});
  const auto useVoice = [&](int staff, int voice) {
    CMeasure* measure = d.grid->GetStaff(staff)->GetMeasure(0);
    AddRest(*AddColumn(*measure, d.doc.NewObjectId(), 0x1000 * (voice + 1)), d.doc.NewObjectId(), voice);
  };
  useVoice(0, 0);
  useVoice(0, 2);
  useVoice(99, 3);
  useVoice(100, 1);
  d.part->RebuildPagesOf(false);
  std::array<int32_t, 400> used;
  // Filling with 7 first shows that unused slots are set to 0 and not merely left as they were.
  used.fill(7);
  d.Line(0, 0)->GetUsedVoices(used);
  std::array<int32_t, 400> expected{};
  expected[0] = expected[2] = expected[99 * 4 + 3] = 1;
  EXPECT_EQ(used, expected);
}

TEST(PageLineEdits, FreezeAndStretchResizeTheColumns) {
  LineDocument d(1, {20000, 30000}, 100000);
  ASSERT_EQ(d.Line(0, 0)->GetWidth(), 100000);
  // The columns ask for 50000 on a line of 100000, so justifying doubles them: 20000 becomes 40000
  // and 30000 becomes 60000. Freezing then stores these laid-out widths as the columns' own.
  ASSERT_EQ(d.grid->GetSystem(0)->GetLayoutWidth(), 40000);
  d.Step([&](CEditTransaction& t) { d.Line(0, 0)->FreezeColumnWidths(t); });
  EXPECT_EQ(d.Width(0), 40000);
  EXPECT_EQ(d.Width(1), 60000);
  // The added 10000 is shared in proportion to width: 40000 of 100000 earns 4000 and 60000 earns
  // 6000.
  d.Step([&](CEditTransaction& t) { d.Line(0, 0)->StretchColumns(t, 10000); });
  EXPECT_EQ(d.Width(0), 44000);
  EXPECT_EQ(d.Width(1), 66000);
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(d.Width(0), 40000);
}

TEST(PageLineEdits, MergingNeedsEqualColumnCounts) {
  LineDocument d(1, {40000, 40000, 60000, 60000, 100000}, 100000);
  ASSERT_EQ(d.LineColumns(), (std::vector<int>{2, 1, 1, 1}));
  RecordedNotices notices;
  // The first two refusals compare one column with two. The third asks the first line for a line
  // before it, which does not exist, and raises the same message.
  EXPECT_FALSE(d.Line(0, 1)->CanMergeWithPrevious(notices));
  EXPECT_FALSE(d.Line(0, 0)->CanMergeWithNext(notices));
  EXPECT_FALSE(d.Line(0, 0)->CanMergeWithPrevious(notices));
  EXPECT_EQ(notices.ids, (std::vector<int32_t>(3, kMsgMergeBarlinesDiffer)));
  EXPECT_EQ(notices.icons.front(), ENoticeIcon::kStop);
  notices.ids.clear();
  EXPECT_TRUE(d.Line(0, 2)->CanMergeWithPrevious(notices));
  EXPECT_TRUE(d.Line(0, 2)->CanMergeWithNext(notices));
  EXPECT_TRUE(notices.ids.empty());

  // A merge refused by the count changes nothing.
  d.Transaction().Begin(0);
  // The merge makes the same column count check itself and reports refusal by its result, so a
  // caller that did not ask first still leaves the grid alone.
  EXPECT_FALSE(d.Line(0, 1)->MergeWithPrevious(d.Transaction()));
  d.Transaction().End();
  EXPECT_EQ(d.grid->GetSystemCount(), 5);
}

TEST(PageLineEdits, MergedLinesBecomeOneSystem) {
  LineDocument d(1, {60000, 60000, 60000, 100000}, 100000);
  ASSERT_EQ(d.LineColumns(), (std::vector<int>{1, 1, 1, 1}));
  CMeasure* upper = d.grid->GetStaff(0)->GetMeasure(0);
  CMeasure* lower = d.grid->GetStaff(0)->GetMeasure(1);
  // Merging stacks the second line's column under the first: three columns remain of four, and the
  // staff count goes from one to two. The pointer checks below show that the measures themselves
  // move and are not copied.
  d.Step([&](CEditTransaction& t) { EXPECT_TRUE(d.Line(0, 0)->MergeWithNext(t)); });
  ASSERT_EQ(d.grid->GetSystemCount(), 3);
  ASSERT_EQ(d.grid->GetStaffCount(), 2);
  EXPECT_EQ(d.grid->GetSystem(0)->GetMeasure(0), upper);
  EXPECT_EQ(d.grid->GetSystem(0)->GetMeasure(1), lower);
  EXPECT_EQ(CheckGrid(*d.grid), "");

  // The last line's column moves into the free staff of the line before.
  CMeasure* last = d.grid->GetStaff(0)->GetMeasure(2);
  // The first merge gave the whole part a second staff, so the column before the last has an empty
  // place there for the measure to move into.
  d.Step([&](CEditTransaction& t) { EXPECT_TRUE(d.Line(0, 2)->MergeWithPrevious(t)); });
  ASSERT_EQ(d.grid->GetSystemCount(), 2);
  EXPECT_EQ(d.grid->GetSystem(1)->GetMeasure(1), last);
  EXPECT_EQ(CheckGrid(*d.grid), "");
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(d.grid->GetSystemCount(), 3);
}

// The halves are placed by indents. Each gives up 1800 at the break, so the right half starts at
// 30000 + 1800 = 31800 and the left half ends 70000 + 1800 = 71800 before the line's end. The
// columns become 100000 - 71800 = 28200 and 100000 - 31800 = 68200 wide.
TEST(PageLineEdits, BreakingALineMakesTwoHalvesSideBySide) {
  LineDocument d(2, {30000, 70000}, 100000);
  ASSERT_EQ(d.LineColumns(), (std::vector<int>{2}));
  CPageLine* line = d.Line(0, 0);
  ASSERT_EQ(line->GetWidth(), 100000);
  CSystem* left = d.grid->GetSystem(0);
  CSystem* right = d.grid->GetSystem(1);
  left->SetParam(kSystemSpaceAbove, 500);
  // Four different values on the lower staff make it visible if the right half mixes them up or
  // misses one when it takes them over.
  CMeasure* model = left->GetMeasure(1);
  model->SetParam(CMeasure::kParamTopDistance, 111);
  model->SetParam(CMeasure::kParamBottomDistance, 222);
  model->SetParam(CMeasure::kParamLineDistance, 333);
  model->SetParam(CMeasure::kParamPositionCode, 4);
  // The parameters were set directly, so the line has to be laid out again before its height is
  // read; the expected space above depends on that height.
  d.part->RebuildPagesOf(false);
  line = d.Line(0, 0);
  const int32_t height = line->GetHeight();

  // The last barline has no column on its right: nothing happens.
  d.Step([&](CEditTransaction& t) { d.Line(0, 0)->BreakLineAt(t, right->GetRightBarline(), 100000); });
  EXPECT_EQ(right->GetParam(kSystemLeftIndent), 0);
  EXPECT_EQ(d.Width(1), 70000);

  d.Step([&](CEditTransaction& t) { d.Line(0, 0)->BreakLineAt(t, left->GetRightBarline(), 30000); });
  EXPECT_EQ(right->GetParam(kSystemLeftIndent), 31800);
  EXPECT_EQ(left->GetParam(kSystemRightIndent), 71800);
  EXPECT_EQ(d.Width(0), 28200);
  EXPECT_EQ(d.Width(1), 68200);
  // Taking the line's height off the space above lifts the right half level with the left one
  // instead of leaving it underneath.
  EXPECT_EQ(right->GetParam(kSystemSpaceAbove), 500 - height);
  const CMeasure* taken = right->GetMeasure(1);
  EXPECT_EQ(taken->GetParam(CMeasure::kParamTopDistance), 111);
  EXPECT_EQ(taken->GetParam(CMeasure::kParamBottomDistance), 222);
  EXPECT_EQ(taken->GetParam(CMeasure::kParamLineDistance), 333);
  EXPECT_EQ(taken->GetParam(CMeasure::kParamPositionCode), 4);
  // The two widths add up to 96400 and would fit on one line of 100000, yet each half now stands
  // as a line of its own.
  EXPECT_EQ(d.LineColumns(), (std::vector<int>{1, 1}));
}

TEST(EqualBarWidths, RunsOfColumnsShareTheirLinesWidth) {
  LineDocument d(1, {10000, 10000, 10000, 10000, 10000, 10000, 10000}, 70000);
  ASSERT_EQ(d.LineColumns(), (std::vector<int>{7}));
  // Each column gets 70000 / 4 = 17500. The last run has three columns and still uses the divisor
  // 4, so it does not widen to fill its line. An end index beyond the last column is accepted and
  // means the whole part.
  d.Step([&](CEditTransaction& t) { d.part->EqualizeBarWidths(t, 0, INT_MAX, 4); });
  for (int c = 0; c < 7; ++c) EXPECT_EQ(d.Width(c), 17500) << "column " << c;
  EXPECT_EQ(d.LineColumns(), (std::vector<int>{4, 3}));
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(d.Width(0), 10000);
  EXPECT_EQ(d.Width(6), 10000);
}

TEST(EqualBarWidths, AnIndentSetInTheSameStepNarrowsOnlyTheFirstLine) {
  // Format Score sets the first line's indent and then the bars a line in
  // one step, with no new layout between them.
  LineDocument d(1, std::vector<int32_t>(6, 10000), 70000);
  // The first line has 70000 - 10000 = 60000 to share, hence 30000 for each of its two columns;
  // the later lines share the full 70000. The indent has to be set first, since the widths are
  // worked out from it.
  d.Step([&](CEditTransaction& t) {
    d.part->SetLineIndents(t, 10000);
    d.part->EqualizeBarWidths(t, 0, INT_MAX, 2);
  });
  EXPECT_EQ(d.LineColumns(), (std::vector<int>{2, 2, 2}));
  EXPECT_EQ(d.Width(0), 30000);
  EXPECT_EQ(d.Width(1), 30000);
  for (int c = 2; c < 6; ++c) EXPECT_EQ(d.Width(c), 35000) << "column " << c;
}

TEST(EqualBarWidths, ARunGoesOnPastTheEndOfAShortLine) {
  LineDocument d(1, {23000, 23000, 23000, 30000, 30000}, 70000);
  ASSERT_EQ(d.LineColumns(), (std::vector<int>{3, 2}));
  // A start below zero counts as the first column. The end index 0 admits just the run that begins
  // at column 0, but that run is carried through to its fourth column, over the old line break
  // after column 2. Column 4 would begin another run and keeps its width.
  d.Step([&](CEditTransaction& t) { d.part->EqualizeBarWidths(t, -5, 0, 4); });
  for (int c = 0; c < 4; ++c) EXPECT_EQ(d.Width(c), 17500) << "column " << c;
  EXPECT_EQ(d.Width(4), 30000);
}

TEST(EqualBarWidths, NoneCountsAsOneAColumnPerLine) {
  LineDocument d(1, {30000, 30000, 30000}, 70000);
  ASSERT_EQ(d.LineColumns(), (std::vector<int>{2, 1}));
  // A count of 0 would divide by zero, so it is taken as 1 and each column gets the full 70000.
  d.Step([&](CEditTransaction& t) { d.part->EqualizeBarWidths(t, 0, INT_MAX, 0); });
  for (int c = 0; c < 3; ++c) EXPECT_EQ(d.Width(c), 70000) << "column " << c;
  EXPECT_EQ(d.LineColumns(), (std::vector<int>{1, 1, 1}));
}

TEST(SystemSizeKeeper, SnapshotRecordsEveryLineInOrder) {
  // One row of 7008 a line: three lines a page.
  LineDocument d(1, {40000, 50000, 100000, 30000, 30000, 30000, 100000, 40000, 40000, 100000}, 100000, 3 * 7008);
  // Without a progress task the first argument is null, and Restore then answers the number of
  // records.
  CSystemSizeKeeper keeper(nullptr, d.part);
  keeper.Snapshot(true);
  ASSERT_EQ(d.part->GetPageCount(), 2);
  ASSERT_EQ(d.LineColumns(), (std::vector<int>{2, 1, 3, 1, 2, 1}));
  const std::vector<TColumnWidthRecord>& records = keeper.GetRecords();
  ASSERT_EQ(records.size(), 6U);
  int32_t column = 0;
  // The running column index carries on from record to record. At the top of the loop it stands on
  // the record's first column, which must also be the first of its line; at the end it must equal
  // the column count, so no column is missed or recorded twice.
  for (const TColumnWidthRecord& record : records) {
    EXPECT_EQ(record.LineWidth, 100000);
    const CPageLine* line = d.part->FindLineByColumnIndex(column);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetFirstSystem(), d.grid->GetSystem(column));
    for (int32_t width : record.ColumnWidths) EXPECT_EQ(width, d.grid->GetSystem(column++)->GetLayoutWidth());
  }
  EXPECT_EQ(column, d.grid->GetSystemCount());
}

namespace {

// Shrinks or widens the page content of a line document to the width.
void SetKeeperPageWidth(LineDocument& d, int32_t width) {
  TPageLayout layout = d.part->GetLayout();
  layout.Setups.front().Width = width;
  // The pages are not rebuilt here, so the old line breaks stand until the next Step ends, after
  // its change has run.
  d.part->SetLayoutDirect(layout);
}

// These are the columns' own widths, which can differ from the laid-out ones on a justified line.
std::vector<int32_t> KeeperWidths(const LineDocument& d) {
  std::vector<int32_t> widths;
  for (int32_t c = 0; c < d.grid->GetSystemCount(); ++c) widths.push_back(d.Width(c));
  return widths;
}

}  // namespace

TEST(SystemSizeKeeper, RestoreKeepsOrScalesTheRecordedShares) {
  // Three full lines; a justified line's columns are recorded as laid out.
  const std::vector<int32_t> widths{40000, 60000, 33333, 33333, 33334, 100000};
  {
    // No layout change: every column keeps its laid-out width.
    LineDocument d(1, {40000, 50000, 33333, 33333, 33334, 100000});
    CSystemSizeKeeper keeper(nullptr, d.part);
    keeper.Snapshot(true);
    std::vector<int32_t> laidOut;
    // The first line asks for 90000 and is stretched to 100000, so its laid-out widths differ from
    // its own; restoring makes the laid-out ones the columns' own.
    for (int32_t c = 0; c < d.grid->GetSystemCount(); ++c) laidOut.push_back(d.grid->GetSystem(c)->GetLayoutWidth());
    int restored = -1;
    d.Step([&](CEditTransaction& t) { restored = keeper.Restore(t); });
    EXPECT_EQ(restored, 3);
    EXPECT_EQ(KeeperWidths(d), laidOut);
    for (int32_t c = 0; c < d.grid->GetSystemCount(); ++c) EXPECT_EQ(d.grid->GetSystem(c)->GetLayoutWidth(), laidOut[c]);
  }
  {
    // Lines 10 % narrower: each column shrinks by 10 %, truncated, and the
    // lines break where they broke before.
    LineDocument d(1, widths);
    CSystemSizeKeeper keeper(nullptr, d.part);
    keeper.Snapshot(true);
    const std::vector<int> before = d.LineColumns();
    SetKeeperPageWidth(d, 90000);
    d.Step([&](CEditTransaction& t) { (void)keeper.Restore(t); });
    std::vector<int32_t> expected;
    for (int32_t w : widths) expected.push_back(static_cast<int32_t>(0.9 * w));
    // This pins down the truncation: 0.9 x 33333 is 29999.7, which rounding would turn into 30000.
    EXPECT_EQ(expected[2], 29999);
    EXPECT_EQ(KeeperWidths(d), expected);
    EXPECT_EQ(d.LineColumns(), before);
    // The page width was set directly and adds no step, so the single undo brings back the column
    // widths but not the wider page.
    EXPECT_EQ(d.History().GetUndoCount(), 1U);
    ASSERT_TRUE(d.Undo());
    EXPECT_EQ(KeeperWidths(d), widths);
  }
}

TEST(SystemSizeKeeper, ANewPageLayoutKeepsEveryLinesBarsWhenAsked) {
  // Lines of three, two and two bars, and a short last line of one bar that
  // keeps near its own width.
  const std::vector<int32_t> widths{30000, 30000, 40000, 50000, 50000, 45000, 55000, 20000};
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "kept" : "not kept");
    LineDocument d(1, widths);
    const std::vector<int> before = d.LineColumns();
    ASSERT_EQ(before, (std::vector<int>{3, 2, 2, 1}));
    const int32_t lastWidth = d.Width(7);
    // A page a fifth narrower.
    TPageLayout narrower = d.part->GetLayout();
    narrower.Setups.front().Width = 80000;
    // The flag decides whether the bars are refitted to the new width. With it the first bar
    // shrinks by a fifth, 30000 to 24000; without it the first three bars, 100000 together, no
    // longer fit their line of 80000.
    d.Step([&](CEditTransaction& t) { d.part->SetPageTemplates(t, narrower, keep); });
    if (keep) {
      EXPECT_EQ(d.LineColumns(), before);
      EXPECT_EQ(d.Width(0), 24000);
      // The short last line's bar keeps its own width: the line loosens it.
      EXPECT_EQ(d.Width(7), lastWidth);
    } else {
      EXPECT_NE(d.LineColumns(), before);
    }
    // The new layout and any width changes form one step, so a single undo returns both the old
    // line breaks and the old widths.
    EXPECT_EQ(d.History().GetUndoCount(), 1U);
    ASSERT_TRUE(d.Undo());
    EXPECT_EQ(d.LineColumns(), before);
    EXPECT_EQ(KeeperWidths(d), widths);
  }
}

TEST(SystemSizeKeeper, RestoreLeavesColumnsThePartNoLongerHasAlone) {
  LineDocument d(1, {50000, 50000, 60000, 40000, 100000});
  CSystemSizeKeeper keeper(nullptr, d.part);
  keeper.Snapshot(true);
  ASSERT_EQ(keeper.GetRecords().size(), 3U);
  // The last two columns go after the snapshot.
  for (int i = 0; i < 2; ++i) {
    // The grid hands over ownership of the removed column, which is destroyed at the end of each
    // pass. The last index is worked out anew each time because the count has dropped.
    std::unique_ptr<CSystem> gone = d.grid->RemoveSystem(d.grid->GetSystem(d.grid->GetSystemCount() - 1), true, nullptr);
    ASSERT_NE(gone, nullptr);
  }
  SetKeeperPageWidth(d, 50000);
  int restored = -1;
  d.Step([&](CEditTransaction& t) { restored = keeper.Restore(t); });
  // The result counts the records gone through, including the third, whose only column no longer
  // exists.
  EXPECT_EQ(restored, 3);
  // Half as wide: the columns left take half their widths; the second
  // record's missing column and the third record are left alone.
  EXPECT_EQ(KeeperWidths(d), (std::vector<int32_t>{25000, 25000, 30000}));
}

TEST(SystemSizeKeeper, RestoreStepsItsTaskOncePerRecord) {
  LineDocument d(1, {40000, 50000, 60000, 30000});
  // The callback has no captures and gets its data through a plain pointer, so the document and
  // the result travel in this struct. Starting at -1 lets the final check for 0 show that Restore
  // did run.
  struct KeeperJob {
    LineDocument* d;
    int restored = -1;
  } job{&d};
  CProgressTask task(
      [](CProgressTask& t, void* data) -> int32_t {
        auto* j = static_cast<KeeperJob*>(data);
        CSystemSizeKeeper keeper(&t, j->d->part);
        keeper.Snapshot(true);
        j->d->Step([&](CEditTransaction& tr) { j->restored = keeper.Restore(tr); });
        // The stage is closed; with a task the keeper answers the task's
        // result, not the number of records.
        EXPECT_EQ(t.GetStageDepth(), 0U);
        EXPECT_EQ(j->restored, t.GetResult());
        EXPECT_NE(j->restored, static_cast<int>(keeper.GetRecords().size()));
        return 7;
      },
      &job, 0);
  // The hook has to be in place before Run. The 7 that Run gives back is the callback's own return
  // value, which shows that the callback ran to its end.
  CHookInstaller inlineRun(CProgressTask::RunInlineHook(), true);
  EXPECT_EQ(task.Run(), 7);
  EXPECT_EQ(job.restored, 0);
}

namespace {

// A staff layout on a one-column line: R regular, A ossia above, B ossia
// below; upper case shown on the line, lower case hidden.
struct StaffLayoutCase {
  // Staves are written from top to bottom, so a position in the string is also the staff's index
  // in the grid.
  const char* layout;
  int row;  // the staff whose row asks
  bool below;
  int32_t kind;
  bool rangeAtX;  // the neighbouring ossia's row shows an ossia at x
  const char* after;
  // The index is counted in the layout after the call, and the returned pointer must be the staff
  // found there.
  int added;  // index of the staff inserted or reused
};

int32_t KindOf(char c) {
  switch (c) {
    case 'A':
    case 'a':
      return kOssiaAbove;
    case 'B':
    case 'b':
      return kOssiaBelow;
    default:
      return kRegularStaff;
  }
}

std::string LayoutOf(const CSystemManager& grid) {
  std::string layout;
  for (int s = 0; s < grid.GetStaffCount(); ++s) {
    const CStaff* staff = grid.GetStaff(s);
    // The kind is used as an index into the letters, which relies on regular, ossia above and
    // ossia below having the values 0, 1 and 2.
    const char c = "RAB"[staff->GetOssiaKind()];
    layout += staff->GetMeasure(0)->IsVisible() ? c : static_cast<char>(c - 'A' + 'a');
  }
  return layout;
}

}  // namespace

TEST(PageLineEdits, AddStaffPlacesOrReusesAStaffNextToTheRow) {
  constexpr int32_t x = 2000;
  // A new regular staff goes outside the ossias of the asking row: below row 0 of RBAR it lands
  // after B but before A, which belongs to the next staff. A hidden regular staff in the right
  // place is shown instead of adding one. An ossia staff is reused, shown or hidden, unless it
  // already has an ossia at x; then a new hidden one goes next to the row.
  const StaffLayoutCase cases[] = {
      {"RR", 0, true, kRegularStaff, false, "RRR", 1},
      {"Rr", 0, true, kRegularStaff, false, "RR", 1},
      {"RBAR", 0, true, kRegularStaff, false, "RBRAR", 2},
      {"RB", 0, true, kRegularStaff, false, "RBR", 2},
      {"R", 0, false, kRegularStaff, false, "RR", 0},
      {"RBAR", 3, false, kRegularStaff, false, "RBRAR", 2},
      {"RAR", 2, false, kRegularStaff, false, "RRAR", 1},
      {"AR", 1, false, kRegularStaff, false, "RAR", 0},
      {"rAR", 2, false, kRegularStaff, false, "RAR", 0},
      {"aR", 1, false, kOssiaAbove, false, "aR", 0},
      {"AR", 1, false, kOssiaAbove, false, "AR", 0},
      {"AR", 1, false, kOssiaAbove, true, "AaR", 1},
      {"RR", 0, false, kOssiaAbove, false, "aRR", 0},
      {"RR", 0, true, kOssiaAbove, false, "RaR", 1},
      {"R", 0, true, kOssiaBelow, false, "Rb", 1},
      {"RbR", 0, true, kOssiaBelow, false, "RbR", 1},
      {"RBR", 0, true, kOssiaBelow, true, "RbBR", 1},
      {"RR", 1, false, kOssiaBelow, false, "RbR", 1},
  };
  for (const StaffLayoutCase& test : cases) {
    SCOPED_TRACE(std::string(test.layout) + " row " + std::to_string(test.row) + " kind " + std::to_string(test.kind) +
                 (test.below ? " below" : " above"));
    LineDocument d(1, {30000});
    const std::string layout = test.layout;
    // The document starts with one regular staff, which stands for the first R or r. The others
    // are inserted at their own index from the top down, so for AR the ossia goes in at 0 and
    // pushes the existing staff to 1.
    const size_t first = layout.find_first_of("Rr");
    for (size_t i = 0; i < layout.size(); ++i) {
      if (i != first) d.grid->InsertStaff(DirectTransaction(), KindOf(layout[i]), static_cast<int32_t>(i));
    }
    for (size_t i = 0; i < layout.size(); ++i) {
      d.grid->GetStaff(static_cast<int32_t>(i))->GetMeasure(0)->SetVisibleDirect(std::isupper(layout[i]) != 0);
    }
    ASSERT_EQ(LayoutOf(*d.grid), layout);
    d.part->RebuildPagesOf(false);
    CPageLine* line = d.Line(0, 0);
    if (test.rangeAtX) {
      const int neighbour = test.below ? test.row + 1 : test.row - 1;
      CStaffRow* ossia = line->FindRowOfStaff(d.grid->GetStaff(neighbour));
      ASSERT_NE(ossia, nullptr);
      // The range 1900 to 2100 covers x = 2000, so the neighbouring ossia staff counts as taken
      // there and cannot be reused.
      ossia->GetOssiaRanges().push_back(TOssiaRange{x - 100, x + 100, 5});
    }
    const CStaffRow* row = line->FindRowOfStaff(d.grid->GetStaff(test.row));
    ASSERT_NE(row, nullptr);
    CStaff* added = nullptr;
    d.Transaction().Begin(0);
    added = line->AddStaff(d.Transaction(), row, test.below, test.kind, x);
    d.Transaction().End();
    // The letters are read from the grid and not from the page, so no new layout is needed after
    // the step.
    EXPECT_EQ(LayoutOf(*d.grid), test.after);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added, d.grid->GetStaff(test.added));
    EXPECT_EQ(CheckGrid(*d.grid), "");
  }
}

// A row from another line and a null row are both refused with a null result. No step is open
// during these calls, and the staff count shows that nothing was inserted.
TEST(PageLineEdits, AddStaffNeedsARowOfTheLine) {
  LineDocument d(1, {60000, 60000});
  ASSERT_EQ(d.LineColumns(), (std::vector<int>{1, 1}));
  CStaffRow* other = d.Line(0, 1)->GetFirstRow();
  EXPECT_EQ(d.Line(0, 0)->AddStaff(d.Transaction(), other, true, kRegularStaff, 0), nullptr);
  EXPECT_EQ(d.Line(0, 0)->AddStaff(d.Transaction(), nullptr, true, kRegularStaff, 0), nullptr);
  EXPECT_EQ(d.grid->GetStaffCount(), 1);
}
