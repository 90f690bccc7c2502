// Pages, page lines and staff rows of a part, as pagination builds them.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "editing/undo/EditLevel.h"
#include "notation/ClefChunk.h"
#include "notation/DynamicsChunkData.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "notation/NoteTestSupport.h"
#include "score/MeasureTestSupport.h"
#include "score/chunks/StoredMeasureChunk.h"
#include "score/model/Tags.h"
#include "score/model/GridTestSupport.h"

namespace {

using TShape = std::vector<std::vector<int>>;  // pages of lines of column counts

// A part whose pages all have the given content size and no margins.
struct PagedPart : GridDocument {
  explicit PagedPart(int staves = 1, int32_t contentWidth = 10000, int32_t contentHeight = 100000) {
    Columns({CSystem::kDefaultWidth}, staves);
    SetPage(contentWidth, contentHeight);
  }
  void SetPage(int32_t width, int32_t height, int32_t margin = 0) {
    TPageLayout layout;
    layout.Mode = kLayoutFromRecognition;
    TPageSetup setup;
    setup.Width = width + 2 * margin;
    setup.Height = height + 2 * margin;
    setup.LeftMargin = setup.RightMargin = setup.TopMargin = setup.BottomMargin = margin;
    layout.Setups = {setup};
    part->SetLayoutDirect(layout);
  }
  // Every measure shown.
  void Columns(const std::vector<int32_t>& widths, int staves = 0) {
    Shape(std::max(staves, grid->GetStaffCount()), static_cast<int>(widths.size()));
    for (size_t i = 0; i < widths.size(); ++i) {
      CSystem* column = grid->GetSystem(static_cast<int32_t>(i));
      column->SetWidth(widths[i]);
      for (int32_t s = 0; s < column->GetMeasureCount(); ++s) column->GetMeasure(s)->SetVisibleDirect(true);
    }
  }
  void Mark(int column, int32_t mode) {
    grid->GetSystem(column)->GetLeftBarline()->SetParam(kBarlineBreak, mode);
  }
  TShape Paginate(bool scrollView = false) {
    part->RebuildPagesOf(scrollView);
    TShape shape;
    for (int32_t p = 0; p < part->GetPageCount(); ++p) {
      shape.emplace_back();
      const CPage* page = part->GetPage(p);
      for (int32_t l = 0; l < page->GetLineCount(); ++l) shape.back().push_back(page->GetLine(l)->GetColumnCount());
    }
    return shape;
  }
  int32_t LayoutWidth(int column) const { return grid->GetSystem(column)->GetLayoutWidth(); }
  CPageLine* Line(int page, int line) const { return part->GetPage(page)->GetLine(line); }
};

// One staff row: 2286 above and below, staff height 2436.
constexpr int32_t kRowHeight = 7008;

}  // namespace

TEST(Pages, NewPageAndPageNavigation) {
  CPage fresh(TPageSetup(), 0, nullptr);
  EXPECT_EQ(fresh.GetScoreIndex(), -1);
  EXPECT_EQ(fresh.GetUsedHeight(), 0);
  EXPECT_EQ(fresh.GetLineCount(), 0);
  EXPECT_EQ(fresh.GetLine(0), nullptr);

  PagedPart d(1, 10000, kRowHeight);
  d.Columns({10000, 10000, 10000});
  ASSERT_EQ(d.Paginate(), (TShape{{1}, {1}, {1}}));
  CPage* first = d.part->GetFirstPage();
  CPage* last = d.part->GetLastPage();
  EXPECT_EQ(d.part->GetPreviousPage(first), nullptr);
  EXPECT_EQ(d.part->GetNextPage(last), nullptr);
  EXPECT_EQ(d.part->GetNextPage(first), d.part->GetPage(1));
  EXPECT_EQ(d.part->GetPage(3), nullptr);
  EXPECT_EQ(d.part->GetPage(-1), nullptr);
  EXPECT_EQ(d.part->GetPreviousPage(&fresh), nullptr);
  EXPECT_TRUE(d.part->IsFirstPage(first));
  EXPECT_TRUE(first->IsFirstLine(first->GetLine(0)));
  // The score lists the pages of all parts, each knowing its place there.
  ASSERT_EQ(d.score->GetPages().size(), 3u);
  EXPECT_EQ(last->GetScoreIndex(), 2);
  EXPECT_EQ(d.score->IndexOfPage(last), 2);
  EXPECT_EQ(d.part->FindLineOfColumn(d.grid->GetSystem(1)), d.Line(1, 0));
  EXPECT_EQ(d.part->FindLineByColumnIndex(2), d.Line(2, 0));
  EXPECT_EQ(d.part->FindLineByBarNumber(d.grid->GetSystem(1)->GetStartBarNumber()), d.Line(1, 0));
}

TEST(Pages, RowsTakeTheirStaffExtent) {
  PagedPart d(2);
  d.grid->GetSystem(0)->GetMeasure(1)->SetLineCount(1);
  d.Paginate();
  const CPageLine* line = d.Line(0, 0);
  ASSERT_EQ(line->GetRowCount(), 2);
  const CStaffRow* five = line->GetRow(0);
  EXPECT_EQ(five->GetTopLine(), 32776);
  EXPECT_EQ(five->GetBottomLine(), 32768);
  EXPECT_EQ(five->GetStaffSpace(), 609);
  EXPECT_EQ(five->GetStaffHeight(), 2436);
  const CStaffRow* one = line->GetRow(1);
  EXPECT_EQ(one->GetTopLine() - one->GetBottomLine(), 8);
  EXPECT_EQ(one->GetStaffHeight(), 2436);
  EXPECT_EQ(line->FindRowOfStaff(d.grid->GetStaff(1)), one);
  EXPECT_EQ(line->GetRowIndex(one), 1);
  EXPECT_TRUE(d.grid->GetSystem(0)->GetMeasure(1)->IsShownOnLine());
}

TEST(Pages, HiddenStaffPassesItsGroupMarksOn) {
  PagedPart d(3);
  const uint32_t bracket = CStaffRow::kBracket;
  d.grid->GetStaff(0)->SetBracketFlagsDirect(bracket | CStaffRow::kBracketStart);
  d.grid->GetStaff(1)->SetBracketFlagsDirect(bracket);
  d.grid->GetStaff(2)->SetBracketFlagsDirect(bracket | CStaffRow::kBracketEnd);
  d.Paginate();
  EXPECT_FALSE(d.Line(0, 0)->GetRow(1)->GetFlags() & CStaffRow::kBracketStart);

  d.grid->GetSystem(0)->GetMeasure(0)->SetVisibleDirect(false);
  d.Paginate();
  const CPageLine* line = d.Line(0, 0);
  ASSERT_EQ(line->GetRowCount(), 2);
  EXPECT_EQ(line->GetFirstRow()->GetStaff(), d.grid->GetStaff(1));
  EXPECT_TRUE(line->GetFirstRow()->GetFlags() & CStaffRow::kBracketStart);
  EXPECT_FALSE(line->GetLastRow()->GetFlags() & CStaffRow::kBracketStart);
  EXPECT_TRUE(line->GetLastRow()->GetFlags() & CStaffRow::kBracketEnd);
  EXPECT_FALSE(d.grid->GetSystem(0)->GetMeasure(0)->IsShownOnLine());
}

TEST(Pages, LineWithoutShownStaffShowsTheFirst) {
  PagedPart d(2);
  for (int s = 0; s < 2; ++s) d.grid->GetSystem(0)->GetMeasure(s)->SetVisibleDirect(false);
  d.Paginate();
  ASSERT_EQ(d.Line(0, 0)->GetRowCount(), 1);
  EXPECT_EQ(d.Line(0, 0)->GetFirstRow()->GetStaff(), d.grid->GetStaff(0));
}

TEST(Pagination, PartWithoutColumnsGetsOneEmptyPage) {
  CSystemManager grid(nullptr);
  TLayoutPools pools;
  TPageLayout layout;
  std::vector<std::unique_ptr<CPage>> pages;
  pages.push_back(std::make_unique<CPage>(TPageSetup(), 0, nullptr));
  pages.push_back(std::make_unique<CPage>(TPageSetup(), 1, nullptr));
  grid.Paginate(pages, layout, false, pools);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0]->GetLineCount(), 0);
}

TEST(Pagination, LinesBreakByWidthAndMarks) {
  struct Case {
    const char* name;
    std::vector<int32_t> widths;
    int markedColumn;
    int32_t mark;
    TShape shape;
    std::vector<int32_t> layoutWidths;
  };
  const std::vector<Case> cases = {
      // A last line filled at least half way is stretched like the others.
      {"last line stretched", {4000, 4000, 6000}, -1, 0, {{2, 1}}, {5000, 5000, 10000}},
      {"wide column alone, scaled down", {3000, 12000, 6000}, -1, 0, {{1, 1, 1}}, {10000, 10000, 10000}},
      {"glued column never starts a line", {6000, 6000, 6000}, 1, kBreakGlue, {{2, 1}}, {5000, 5000, 10000}},
      // The glued pair does not fit after the first column.
      {"glued pair moves on together", {4000, 4000, 4000, 6000}, 2, kBreakGlue, {{1, 2, 1}}, {10000, 5000, 5000, 10000}},
      {"page break ends line and page", {2000, 3000, 3000}, 1, kBreakPage, {{1}, {2}}, {10000, 5000, 5000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PagedPart d;
    d.Columns(c.widths);
    if (c.markedColumn >= 0) d.Mark(c.markedColumn, c.mark);
    EXPECT_EQ(d.Paginate(), c.shape);
    for (size_t i = 0; i < c.layoutWidths.size(); ++i) {
      EXPECT_EQ(d.LayoutWidth(static_cast<int>(i)), c.layoutWidths[i]) << "column " << i;
    }
  }
}

TEST(Pagination, AShortLastLineKeepsItsColumnsNearTheirOwnWidths) {
  // Under half of the line: loosened by a quarter, not stretched to it; the
  // first column also gets the room its line start takes.
  PagedPart d;
  d.Columns({4000, 4000, 2000, 3000});
  d.Mark(3, kBreakPage);
  EXPECT_EQ(d.Paginate(), (TShape{{3}, {1}}));
  EXPECT_EQ(d.LayoutWidth(0), 4000);
  EXPECT_EQ(d.LayoutWidth(2), 2000);
  EXPECT_GE(d.LayoutWidth(3), 3750);
  EXPECT_LT(d.LayoutWidth(3), 5000);
}

TEST(Pagination, ScrollViewIsOnePageOfOneLineAtNominalWidths) {
  PagedPart d;
  d.SetPage(10000, 100000, 500);
  d.Columns({4000, 7000, 3000});
  d.Mark(1, kBreakPage);
  d.grid->GetSystem(0)->SetParam(kSystemLeftIndent, 300);
  EXPECT_EQ(d.Paginate(true), (TShape{{3}}));
  int32_t width = 0;
  int32_t height = 0;
  d.part->GetPage(0)->GetSize(width, height);
  EXPECT_EQ(width, 14300 + 1000);
  EXPECT_EQ(height, 1000 + kRowHeight);
  EXPECT_EQ(d.LayoutWidth(0), 4000);
  EXPECT_EQ(d.LayoutWidth(1), 7000);
  EXPECT_EQ(d.LayoutWidth(2), 3000);
}

TEST(Pagination, LinesFillPagesByHeight) {
  PagedPart d(1, 10000, 2 * kRowHeight + 10);
  d.Columns({10000, 10000, 10000, 10000, 10000});
  EXPECT_EQ(d.Paginate(), (TShape{{1, 1}, {1, 1}, {1}}));
  EXPECT_EQ(d.part->GetPage(0)->GetUsedHeight(), 2 * kRowHeight);
  EXPECT_EQ(d.part->GetPage(1)->GetNumber(), 1);

  // The title and the composer take room on the first page only.
  d.part->SetParam(kPartShowTitle, 1);
  d.part->SetParam(kPartShowComposer, 1);
  d.SetPage(10000, 2 * kRowHeight + CPage::kTitleHeight);
  EXPECT_EQ(d.Paginate(), (TShape{{1}, {1, 1}, {1, 1}}));
  EXPECT_EQ(d.part->GetPage(0)->GetTitleHeight(), 4572);
  EXPECT_EQ(d.part->GetPage(0)->GetComposerHeight(), 3048);
  EXPECT_EQ(d.part->GetPage(1)->GetTitleHeight(), 0);
  EXPECT_EQ(d.part->GetPage(1)->GetComposerHeight(), 0);

  // A composer written over three lines (a file breaks them) takes the room
  // of three, and a title over two that of two.
  d.part->GetScore()->SetComposer("Words: one\nMusic: two\r\nArranged: three");
  d.part->GetScore()->SetTitle("Song\nof songs");
  (void)d.Paginate();
  EXPECT_EQ(d.part->GetPage(0)->GetComposerHeight(), 3 * 3048);
  EXPECT_EQ(d.part->GetPage(0)->GetTitleHeight(), 2 * 4572);
}

TEST(Pagination, OverlongLineShrinksItsSpacesOnAnEmptyPage) {
  PagedPart d(1, 10000, 5000);
  d.Columns({10000, 10000});
  EXPECT_EQ(d.Paginate(), (TShape{{1}, {1}}));
  const CStaffRow* row = d.Line(1, 0)->GetFirstRow();
  EXPECT_EQ(row->GetSpaceAbove(), 1282);  // 2286 x (1 - 2008 / 4572)
  EXPECT_EQ(row->GetStaffHeight(), 2436);
  EXPECT_EQ(d.Line(1, 0)->GetHeight(), 5000);

  // Spaces too small for the excess stay, and the line overflows its page.
  d.SetPage(10000, 2000);
  EXPECT_EQ(d.Paginate(), (TShape{{1}, {1}}));
  EXPECT_EQ(d.Line(0, 0)->GetHeight(), kRowHeight);
}

// The lines of a sheet of paper (before a page break, or the last of a
// recognised piece) stay on their page, giving up to half of their spaces
// rather than leave a line on a page of its own.
TEST(Pagination, TheLastLineOfAPaperPageGivesUpSpaceToStayOnIt) {
  struct Case {
    const char* name;
    int32_t excess;
    int breakBefore;
    TShape shape;
  };
  const std::vector<Case> cases = {
      {"before a page break", 1000, 2, {{1, 1}, {1}}},
      {"too much to give", 2400, 2, {{1}, {1}, {1}}},
      {"last line of the piece", 1000, -1, {{1, 1, 1}}},
      // Without the break the second line is no page's last.
      {"no break, line before others", 1000 + kRowHeight, -1, {{1}, {1}, {1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PagedPart d(1, 10000, (c.breakBefore < 0 ? 3 : 2) * kRowHeight - c.excess);
    d.Columns({10000, 10000, 10000});
    if (c.breakBefore >= 0) d.Mark(c.breakBefore, kBreakPage);
    EXPECT_EQ(d.Paginate(), c.shape);
  }
  PagedPart d(1, 10000, 2 * kRowHeight - 1000);
  d.Columns({10000, 10000, 10000});
  d.Mark(2, kBreakPage);
  d.Paginate();
  EXPECT_EQ(d.Line(0, 1)->GetHeight(), kRowHeight - 1000);
  EXPECT_EQ(d.part->GetPage(0)->GetUsedHeight(), 2 * kRowHeight - 1000);
}

TEST(Pagination, LineMetricsUseTheLargestStaffSpace) {
  PagedPart d(2);
  d.Columns({5000, 5000, 10000});
  for (int c = 0; c < 3; ++c) d.grid->GetSystem(c)->GetMeasure(1)->SetParam(CMeasure::kParamLineDistance, 750);
  d.grid->GetSystem(0)->GetMeasure(1)->ChangeStartClefKind(d.Transaction(), CClefChunk::kTablature);
  ASSERT_TRUE(d.grid->GetStaff(1)->IsTablatureStaff());
  ASSERT_NE(d.grid->GetSystem(2)->SetTimeSignature(d.Transaction(), 3, 4), nullptr);
  d.Paginate();
  const CPageLine* line = d.Line(0, 0);
  ASSERT_EQ(line->GetColumnCount(), 2);
  // Column starts: the tablature row counts with 750 / 3, so a = 609.
  EXPECT_EQ(line->GetColumns()[1].halfSpace, 304);
  EXPECT_EQ(line->GetColumns()[1].clefEnd, 304);
  EXPECT_EQ(d.grid->GetSystem(1)->GetLeftInset(), line->GetColumns()[1].contentStart);
  // Line end: a = 750, and the time signature that follows needs 2a.
  EXPECT_EQ(line->GetColumns()[1].courtesyTime, 1500);
  EXPECT_EQ(line->GetColumns()[1].endReserve, 1500);
  EXPECT_EQ(line->GetColumns()[0].endReserve, 0);
  EXPECT_EQ(d.grid->GetSystem(1)->GetRightInset(), 1500);
  // The last line is followed by nothing and keeps no room.
  EXPECT_EQ(d.Line(0, 1)->GetColumns()[0].endReserve, 0);
}

TEST(Pagination, EveryRunAdvancesTheLayoutCounter) {
  PagedPart d;
  const uint32_t before = d.score->GetLayoutCounter();
  d.part->RebuildPagesOf(false);
  const uint32_t after = d.score->GetLayoutCounter();
  EXPECT_NE(after, before);
  d.score->RebuildPages(nullptr);
  EXPECT_NE(d.score->GetLayoutCounter(), after);
}

TEST(Pagination, StaffSlotsSurvivePoolGrowth) {
  PagedPart d(3);
  d.grid->GetSystem(0)->GetMeasure(1)->SetVisibleDirect(false);
  d.Paginate();
  CPageLine* line = d.Line(0, 0);
  line->BuildStaffSlots();
  TStaffSlotPool& pool = d.score->GetLayoutPools().staffSlots;
  // Only the pool's growth matters here.
  for (int i = 0; i < 1000; ++i) (void)pool.Take();
  ASSERT_GT(pool.GetCapacity(), 1000);
  const int32_t expected[] = {1218, 4722, 8226};  // the hidden middle staff halfway
  for (int s = 0; s < 3; ++s) {
    const TStaffSlot* slot = line->GetStaffSlot(s);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->y, expected[s]) << "staff " << s;
    EXPECT_EQ(slot->line, line);
    EXPECT_EQ(slot->staff, d.grid->GetStaff(s));
  }
  EXPECT_EQ(line->GetStaffSlot(1)->row, nullptr);
  EXPECT_EQ(line->GetStaffSlot(2)->row, line->GetLastRow());
}

TEST(Pagination, AddLinesMakesColumnsOfEqualWidth) {
  PagedPart d(1, 18000);
  d.part->AddLines(d.Transaction(), 1, 3);
  ASSERT_EQ(d.grid->GetSystemCount(), 4);
  for (int c = 1; c < 4; ++c) EXPECT_EQ(d.grid->GetSystem(c)->GetWidth(), 6000) << "column " << c;

  d.part->AddLines(d.Transaction(), 1, 0);
  ASSERT_EQ(d.grid->GetSystemCount(), 5);
  EXPECT_EQ(d.grid->GetSystem(4)->GetWidth(), 18000);
  EXPECT_EQ(CheckGrid(*d.grid), "");
}

TEST(PageEdits, UniformLineSpacingFollowsTheNextLine) {
  PagedPart d;
  d.Columns({3000, 3000, 3000, 10000});
  CSystem* model = d.grid->GetSystem(3);
  model->SetParam(kSystemLineSpace, 500);
  model->GetMeasure(0)->SetParam(CMeasure::kParamTopDistance, 3000);
  ASSERT_EQ(d.Paginate(), (TShape{{3, 1}}));
  d.part->UniformLineSpacing(d.Transaction());
  EXPECT_EQ(d.grid->GetSystem(0)->GetParam(kSystemLineSpace), 0);
  EXPECT_EQ(d.grid->GetSystem(0)->GetMeasure(0)->GetParam(CMeasure::kParamTopDistance), 2286);
  for (int c = 1; c < 3; ++c) {
    EXPECT_EQ(d.grid->GetSystem(c)->GetParam(kSystemLineSpace), 500) << "column " << c;
    EXPECT_EQ(d.grid->GetSystem(c)->GetMeasure(0)->GetParam(CMeasure::kParamTopDistance), 3000) << "column " << c;
  }
  // One undo step gives the line its spacing back.
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(d.grid->GetSystem(1)->GetMeasure(0)->GetParam(CMeasure::kParamTopDistance), 2286);
}

TEST(PageEdits, DeletedVoicesLeaveTheKeptOnes) {
  PagedPart d(2);
  CMeasure* top = d.grid->GetSystem(0)->GetMeasure(0);
  CMeasure* bottom = d.grid->GetSystem(0)->GetMeasure(1);
  CVerticalEventChunk* column = AddColumn(*top, 900, 0);
  ASSERT_NE(AddRest(*column, 901, 0), nullptr);
  ASSERT_NE(AddRest(*column, 902, 1), nullptr);
  ASSERT_NE(AddRest(*AddColumn(*bottom, 903, 0), 904, 1), nullptr);
  const uint32_t before = d.score->GetLayoutCounter();
  // Voice 2 goes on the first staff only; the second staff is not listed.
  d.part->DeleteVoicesAndRebuild(d.Transaction(), {{true, false, true, true}});
  EXPECT_NE(column->GetVoiceChunk(0), nullptr);
  EXPECT_EQ(column->GetVoiceChunk(1), nullptr);
  EXPECT_TRUE(bottom->IsVoiceUsed(1));
  EXPECT_NE(d.score->GetLayoutCounter(), before);
}

TEST(PageEdits, StaffDeletedFromAColumnOnEmptiesItsLinesAndKeepsTheirTexts) {
  PagedPart d(3);
  d.Columns({10000, 10000});
  for (int c = 0; c < 2; ++c) {
    ASSERT_NE(AddRest(*AddColumn(*d.grid->GetSystem(c)->GetMeasure(1), 900 + 10 * c, 0x2000), 901 + 10 * c, 0),
              nullptr);
  }
  auto ownedText = std::make_unique<CStoredMeasureChunk>(950, tags::kText);
  ownedText->SetPosition(0x1000);
  auto* text = d.grid->GetSystem(1)->GetMeasure(1)->AddChunk(std::move(ownedText));
  ASSERT_EQ(d.Paginate(), (TShape{{1, 1}}));
  d.History().DeleteAll();

  {
    CEditLevel level(d.Transaction(), 1);
    d.part->DeleteStaffFrom(d.Transaction(), d.grid->GetStaff(1), 1);
  }
  // The first line keeps the staff's bar; on the second the bar is empty
  // and its text went down to the next regular staff.
  EXPECT_FALSE(d.grid->GetSystem(0)->GetMeasure(1)->HasNoContent());
  EXPECT_TRUE(d.grid->GetSystem(1)->GetMeasure(1)->GetChunks().empty());
  EXPECT_EQ(text->GetMeasure(), d.grid->GetSystem(1)->GetMeasure(2));
  ASSERT_EQ(d.History().GetUndoCount(), 1u);
  ASSERT_TRUE(d.History().Undo());
  const CMeasure* restored = d.grid->GetSystem(1)->GetMeasure(1);
  EXPECT_NE(restored->FindChunkById(950), nullptr);
  EXPECT_FALSE(restored->HasNoContent());
}

TEST(Pagination, DamagedLengthsStayInRange) {
  PagedPart d(2);
  d.Columns({INT32_MAX, INT32_MAX});
  for (int s = 0; s < 2; ++s) {
    CMeasure* measure = d.grid->GetSystem(0)->GetMeasure(s);
    measure->SetParam(CMeasure::kParamLineDistance, INT32_MAX);
    measure->SetParam(CMeasure::kParamTopDistance, INT32_MAX);
    measure->SetParam(CMeasure::kParamBottomLinePosition, INT32_MAX - 1);
  }
  EXPECT_EQ(d.Paginate(), (TShape{{1}, {1}}));
  EXPECT_EQ(d.Line(0, 0)->GetHeight(), INT32_MAX);
  EXPECT_EQ(d.LayoutWidth(0), 10000);
}

TEST(Pages, LineFindsTheColumnOfAMeasure) {
  PagedPart d(1, 9000);
  d.Columns({3000, 3000, 3000, 9000});
  ASSERT_EQ(d.Paginate(), (TShape{{3, 1}}));
  const CPageLine* line = d.Line(0, 0);
  const CMeasure* second = d.grid->GetSystem(1)->GetMeasure(0);
  int32_t x = -1;
  ASSERT_TRUE(line->FindMeasureAtX(second, 5000, x));
  EXPECT_EQ(x, 2000);
  EXPECT_FALSE(line->FindMeasureAtX(d.grid->GetSystem(3)->GetMeasure(0), 5000, x));
  EXPECT_TRUE(line->IsFirstMeasure(d.grid->GetSystem(0)->GetMeasure(0)));
  EXPECT_FALSE(line->IsFirstMeasure(second));
  EXPECT_TRUE(line->IsLastMeasure(d.grid->GetSystem(2)->GetMeasure(0)));
}

TEST(Pages, MovedLineTakesItsRowsAndSlots) {
  PagedPart d(2);
  TLayoutPools& pools = d.score->GetLayoutPools();
  auto line = std::make_unique<CPageLine>(&pools.staffSlots);
  line->AddColumn(d.grid->GetSystem(0));
  line->AddColumn(nullptr);
  line->BuildRows(pools);
  line->BuildStaffSlots();
  const auto inUse = [&pools] { return pools.staffSlots.GetCapacity() - pools.staffSlots.CountFree(); };
  const int32_t used = inUse();
  CPageLine moved(std::move(*line));
  EXPECT_EQ(line->GetRowCount(), 0);
  // Only the line that holds the slots gives them back.
  line.reset();
  EXPECT_EQ(inUse(), used);
  ASSERT_EQ(moved.GetRowCount(), 2);
  EXPECT_EQ(moved.GetLastRow()->GetLine(), &moved);
  EXPECT_EQ(moved.GetStaffSlot(1)->line, &moved);
  EXPECT_EQ(moved.GetColumnCount(), 1);
}

TEST(Pagination, ARowMakesRoomUnderItsStaffForItsVerses) {
  // Two staves; the lower one has lyrics of three verses in its second bar
  // (the upper one has the distance to the next staff under it already).
  constexpr int kLyricsHidden = 8247;
  PagedPart d(2, 30000);
  d.doc.GetProperties()->DeclareInt(kLyricsHidden, false, 0);
  d.Columns({10000, 10000});
  CMeasure& sung = *d.grid->GetSystem(1)->GetMeasure(1);
  CVerticalEventChunk* column = AddColumn(sung, d.doc.NewObjectId(), 0x2000);
  // A quarter on the middle line, its stem within the staff's room.
  (void)AddChordOf(*column, d.doc.NewObjectId(), 0, 4, {0x8004}, 900000);
  const auto rowOf = [&d](int staff) { return d.Line(0, 0)->GetRow(staff); };
  ASSERT_EQ(d.Paginate(), (TShape{{2}}));
  const int32_t upper = rowOf(0)->GetSpaceBelow();
  const int32_t plain = rowOf(1)->GetSpaceBelow();
  {
    CEditLevel level(d.Transaction(), 1);
    for (int32_t verse = 0; verse < 3; ++verse) column->SetLyricText(d.Transaction(), verse, "la", ' ');
  }
  ASSERT_EQ(d.Paginate(), (TShape{{2}}));
  // The first verse's letters stand three quarters of a verse (the lyric
  // style's 13 points: 13 x 127 x 3 / 4 layout units) and half a space
  // under the staff, but two spaces at least; then three verses, and half a
  // space.
  const int32_t space = rowOf(1)->GetStaffSpace();
  constexpr int32_t kVerse = 13 * 127 * 3 / 4;
  EXPECT_EQ(rowOf(1)->GetSpaceBelow(), std::max(2 * space, space / 2 + kVerse * 3 / 4) + 3 * kVerse + space / 2);
  EXPECT_GT(rowOf(1)->GetSpaceBelow(), plain);
  EXPECT_EQ(rowOf(0)->GetSpaceBelow(), upper);
  // Hidden lyrics take no room.
  d.SetOption(kLyricsHidden, 1);
  ASSERT_EQ(d.Paginate(), (TShape{{2}}));
  EXPECT_EQ(rowOf(1)->GetSpaceBelow(), plain);
  // Under a note far below the staff the verses start below its ink.
  CVerticalEventChunk* low = AddColumn(sung, d.doc.NewObjectId(), 0x4000);
  (void)AddChordOf(*low, d.doc.NewObjectId(), 0, 4, {0x7ff0}, 910000);
  ASSERT_EQ(d.Paginate(), (TShape{{2}}));
  const int32_t notes = rowOf(1)->GetSpaceBelow();
  EXPECT_GT(notes, plain);
  d.SetOption(kLyricsHidden, 0);
  ASSERT_EQ(d.Paginate(), (TShape{{2}}));
  EXPECT_GE(rowOf(1)->GetSpaceBelow(), notes + 3 * kVerse);
}

TEST(Pagination, ATablatureRowTakesNoRoomForThePlacesOfItsHeads) {
  // The same chord, a head sixteen steps under the bottom line, on a
  // five-line staff and on a tablature staff, each the lower of two.
  for (const bool tablature : {false, true}) {
    SCOPED_TRACE(tablature);
    PagedPart d(2, 30000);
    d.Columns({10000});
    CMeasure& measure = *d.grid->GetSystem(0)->GetMeasure(1);
    if (tablature) {
      measure.ChangeStartClefKind(d.Transaction(), CClefChunk::kTablature);
      ASSERT_TRUE(d.grid->GetStaff(1)->IsTablatureStaff());
    }
    ASSERT_EQ(d.Paginate(), (TShape{{1}}));
    const int32_t plain = d.Line(0, 0)->GetRow(1)->GetSpaceBelow();
    CVerticalEventChunk* column = AddColumn(measure, d.doc.NewObjectId(), 0x2000);
    (void)AddChordOf(*column, d.doc.NewObjectId(), 0, 4, {0x7ff0}, 900000);
    ASSERT_EQ(d.Paginate(), (TShape{{1}}));
    const int32_t below = d.Line(0, 0)->GetRow(1)->GetSpaceBelow();
    if (tablature) {
      EXPECT_EQ(below, plain);
    } else {
      EXPECT_GT(below, plain);
    }
  }
}

TEST(Pagination, AHairpinAboveOrBelowTheStaffTakesRoomOnItsSide) {
  // A hairpin over both bars, its middle seven steps outside the staff and
  // its opening two steps either way: nine steps reach out, and half a
  // space spare makes five spaces.
  struct TCase {
    int32_t code;
    bool hidden;
    bool above;
  };
  for (const TCase& c : {TCase{0x8800f00, false, true}, TCase{0x87ff900, false, false},
                         TCase{0x8800f00, true, true}}) {
    SCOPED_TRACE(c.code);
    PagedPart d(1, 30000);
    d.Columns({10000, 10000});
    ASSERT_EQ(d.Paginate(), (TShape{{2}}));
    const int32_t plainAbove = d.Line(0, 0)->GetRow(0)->GetSpaceAbove();
    const int32_t plainBelow = d.Line(0, 0)->GetRow(0)->GetSpaceBelow();
    CHairpinChunkData* hairpin = nullptr;
    {
      CEditLevel level(d.Transaction(), 1);
      hairpin = CreateHairpinSpan(d.Transaction(), d.grid->GetSystem(0)->GetMeasure(0), 0x100,
                                  d.grid->GetSystem(1)->GetMeasure(0), 0x7000, CDynamicsChunkData::kCrescendo);
    }
    ASSERT_NE(hairpin, nullptr);
    hairpin->SetBasePitch(c.code);
    hairpin->SetHidden(c.hidden);
    ASSERT_EQ(d.Paginate(), (TShape{{2}}));
    const CStaffRow* row = d.Line(0, 0)->GetRow(0);
    const int32_t space = row->GetStaffSpace();
    const int32_t reach = 9 * space / 2 + space / 2;
    if (c.hidden) {
      EXPECT_EQ(row->GetSpaceAbove(), plainAbove);
      EXPECT_EQ(row->GetSpaceBelow(), plainBelow);
    } else if (c.above) {
      EXPECT_EQ(row->GetSpaceAbove(), std::max(plainAbove, reach));
      EXPECT_GT(row->GetSpaceAbove(), plainAbove);
    } else {
      EXPECT_EQ(row->GetSpaceBelow(), std::max(plainBelow, reach));
      EXPECT_GT(row->GetSpaceBelow(), plainBelow);
    }
  }
}

TEST(Pagination, AHairpinOverSeveralLinesTakesRoomOnEachOfThem) {
  // A crescendo from the first bar to the last of six: the lines between
  // its ends hold none of its markers and still have it beside their staff.
  PagedPart d(1, 30000);
  d.Columns({14000, 14000, 14000, 14000, 14000, 14000});
  const TShape plain = d.Paginate();
  ASSERT_EQ(plain, (TShape{{2, 2, 2}}));
  const int32_t plainAbove = d.Line(0, 1)->GetRow(0)->GetSpaceAbove();
  CHairpinChunkData* hairpin = nullptr;
  {
    CEditLevel level(d.Transaction(), 1);
    hairpin = CreateHairpinSpan(d.Transaction(), d.grid->GetSystem(0)->GetMeasure(0), 0x100,
                                d.grid->GetSystem(5)->GetMeasure(0), 0x7000, CDynamicsChunkData::kCrescendo);
  }
  ASSERT_NE(hairpin, nullptr);
  hairpin->SetBasePitch(0x8800f00);
  ASSERT_EQ(d.Paginate(), plain);
  for (int32_t line = 0; line < 3; ++line) {
    SCOPED_TRACE(line);
    const CStaffRow* row = d.Line(0, line)->GetRow(0);
    const int32_t space = row->GetStaffSpace();
    EXPECT_EQ(row->GetSpaceAbove(), std::max(plainAbove, 9 * space / 2 + space / 2));
  }
}
