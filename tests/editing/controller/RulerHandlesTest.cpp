// The rulers' handles of the current page line and of the page margins, and
// what a handle dropped at a position changes, each drop one step "Change
// position".

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TestCommandHost.h"
#include "display/view/ViewRuler.h"
#include "editing/controller/EditController.h"
#include "editing/undo/UndoHistory.h"
#include "score/layout/Page.h"
#include "score/layout/PageLayout.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/System.h"

namespace {

using Handles = std::map<int32_t, TRulerMarker>;

struct RulerScore : CommandScore {
  RulerScore() : CommandScore(4, 2, 30000) {
    Controller().SetCursor(0, 0, 0);
    Build();
  }
  void Build() {
    Controller().BuildRulerHandles(vertical, horizontal);
    across.clear();
    down.clear();
    for (const TRulerMarker& marker : horizontal.GetMarkers()) across[marker.id] = marker;
    for (const TRulerMarker& marker : vertical.GetMarkers()) down[marker.id] = marker;
  }
  // A handle dropped, then the handles as the view builds them again.
  void Drop(int32_t code, int32_t position) {
    Controller().DropRulerHandle(code, position);
    Build();
  }
  CStaffRow* Row(int32_t i) { return Controller().GetCurrentLine()->GetRow(i); }
  // The spacing values of the row's first measure.
  int32_t Param(int32_t row, int index) { return Row(row)->GetFirstMeasure()->GetParam(index); }

  CViewRuler vertical{CViewRuler::kVertical};
  CViewRuler horizontal{CViewRuler::kHorizontal};
  Handles across;
  Handles down;
};

TEST(RulerHandles, TheLineAndItsRowsHaveHandles) {
  RulerScore s;
  CPageLine* line = s.Controller().GetCurrentLine();
  CPage* page = s.Controller().GetCurrentPage();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(s.across.at(0x100).position, 1000 + line->GetLeftIndent());
  EXPECT_EQ(s.across.at(0x200).position, 21000 - line->GetRightIndent());
  // Option 8240 is 0: the part name's handle shows on every line.
  EXPECT_EQ(s.across.count(0x300), 1u);
  EXPECT_EQ(s.down.at(0x400).position, page->GetLineY(line) + line->GetExtraTop());
  const int32_t top0 = page->GetLineY(line) + line->GetExtraTop() + line->GetVerticalGap() + s.Row(0)->GetSpaceAbove();
  EXPECT_EQ(s.down.at(0x500).position, top0);
  EXPECT_EQ(s.down.at(0x600).position, top0 + s.Row(0)->GetStaffHeight());
  EXPECT_EQ(s.down.at(0x501).position, top0 + s.Row(0)->GetStaffHeight() + s.Row(0)->GetSpaceBelow() +
                                           s.Row(1)->GetSpaceAbove());
  // The bottom handle only for the last row, in the rows' colours.
  EXPECT_EQ(s.down.count(0x700), 0u);
  ASSERT_EQ(s.down.count(0x701), 1u);
  EXPECT_EQ(s.down.at(0x501).fill, 255u);
  EXPECT_EQ(s.down.at(0x601).fill, 0xFF0000u);
  EXPECT_EQ(s.down.at(0x400).kind, 1);
  EXPECT_EQ(s.down.at(0x400).barStyle, 1);
  EXPECT_EQ(s.down.count(0x800), 0u);

  // The hand tool shows no line handles; the alternate view shows the
  // margins only when the part centres its pages.
  s.view.palette.modeFlags |= TEditMode::kHand;
  s.Build();
  EXPECT_TRUE(s.across.empty());
  EXPECT_TRUE(s.down.empty());
  s.view.palette.modeFlags &= ~TEditMode::kHand;
  s.Controller().SetAlternateViewMode(true);
  s.Build();
  EXPECT_TRUE(s.down.empty());
  TPageLayout layout = s.part->GetLayout();
  layout.Mode = kLayoutCenterOnPage;
  s.part->SetLayoutDirect(layout);
  s.Build();
  EXPECT_EQ(s.down.at(0x800).position, page->GetSetup().TopMargin);
  EXPECT_EQ(s.across.at(0xD00).position, 22000 - page->GetSetup().RightMargin);
  EXPECT_EQ(s.down.count(0x500), 0u);
  // The inactive pane of a split window leaves its rulers alone.
  s.view.secondaryPane = true;
  s.Controller().SetAlternateViewMode(false);
  s.Build();
  EXPECT_EQ(s.down.count(0x800), 1u);
}

TEST(RulerHandles, RowDropsSetSpacesAndLineDistance) {
  RulerScore s;
  // The drops count from the spaces the rows were laid out with.
  const int32_t above0 = s.Row(0)->GetSpaceAbove();
  const int32_t below0 = s.Row(0)->GetSpaceBelow();
  const int32_t above1 = s.Row(1)->GetSpaceAbove();
  const int32_t measureAbove1 = s.Param(1, CMeasure::kParamTopDistance);
  const int32_t spacing0 = s.Param(0, CMeasure::kParamLineDistance);

  // The last row's bottom dropped above its top: no space below.
  s.Drop(0x701, s.down.at(0x501).position - 100);
  EXPECT_EQ(s.Param(1, CMeasure::kParamBottomDistance), 0);
  EXPECT_EQ(s.UndoLabels(), std::vector<std::string>{"Change position"});
  ASSERT_TRUE(s.History().Undo());
  s.Build();

  // The first row's gap is its own: 300 lower, 300 more space above.
  s.Drop(0x500, s.down.at(0x500).position + 300);
  EXPECT_EQ(s.Param(0, CMeasure::kParamTopDistance), above0 + 300);
  EXPECT_EQ(s.Param(0, CMeasure::kParamBottomDistance), below0);
  ASSERT_EQ(s.Row(0)->GetSpaceBelow(), below0);
  ASSERT_EQ(s.Row(1)->GetSpaceAbove(), above1);
  // A later row's gap is shared with the row above; an odd gap loses one.
  s.Drop(0x501, s.down.at(0x501).position + 301);
  const int32_t gap = 301 + above1 + below0;
  EXPECT_EQ(s.Param(1, CMeasure::kParamTopDistance), gap >> 1);
  EXPECT_EQ(s.Param(0, CMeasure::kParamBottomDistance), gap >> 1);
  EXPECT_EQ(s.Param(0, CMeasure::kParamTopDistance), above0 + 300);

  // Line distance from the bottom line's place over the eight steps of a
  // five-line staff; never under 2.
  s.Drop(0x600, s.down.at(0x500).position + 800);
  EXPECT_EQ(s.Param(0, CMeasure::kParamLineDistance), 200);
  s.Drop(0x600, s.down.at(0x500).position + 3);
  EXPECT_EQ(s.Param(0, CMeasure::kParamLineDistance), 2);
  EXPECT_EQ(s.History().GetUndoCount(), 4u);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(s.History().Undo());
  s.Controller().EnsureCursorValid();
  EXPECT_EQ(s.Param(0, CMeasure::kParamLineDistance), spacing0);
  EXPECT_EQ(s.Param(1, CMeasure::kParamTopDistance), measureAbove1);
}

TEST(RulerHandles, ASpacingDropOnAOneLineStaffKeepsTheSpacing) {
  const int32_t five = CStaffRow::kFiveLineTop;
  const int32_t bottom = CStaffRow::kFiveLineBottom;
  EXPECT_EQ(CEditController::SpacingForDrop(800, five, bottom, 150), 200);
  EXPECT_EQ(CEditController::SpacingForDrop(7, five, bottom, 150), 2);
  EXPECT_EQ(CEditController::SpacingForDrop(-500, five, bottom, 150), 2);
  // Equal line codes: nothing to divide by, the spacing stays.
  EXPECT_EQ(CEditController::SpacingForDrop(800, bottom, bottom, 150), 150);
  EXPECT_EQ(CEditController::SpacingForDrop(800, bottom + 1, bottom + 1, 90), 90);
}

TEST(RulerHandles, IndentDropsKeepProportionsWithTheOptionOn) {
  for (const bool keep : {false, true}) {
    RulerScore s;
    s.doc.GetProperties()->DeclareBool(8251, false, keep);
    // The recognised-layout flag goes only when the keeper does not act.
    s.score->SetParamDirect(0, 1);
    const auto shares = [&s] {
      std::vector<double> out;
      for (int32_t p = 0; p < s.part->GetPageCount(); ++p) {
        for (int32_t l = 0; l < s.part->GetPage(p)->GetLineCount(); ++l) {
          const CPageLine* line = s.part->GetPage(p)->GetLine(l);
          int64_t total = 0;
          for (const TLineColumn& column : line->GetColumns()) total += column.column->GetLayoutWidth();
          for (const TLineColumn& column : line->GetColumns())
            out.push_back(static_cast<double>(column.column->GetLayoutWidth()) / static_cast<double>(total));
        }
      }
      return out;
    };
    s.grid->GetSystem(0)->SetWidth(6000);
    s.part->RebuildPagesOf(false);
    s.Controller().SetCursor(0, 0, 0);
    s.Build();
    const std::vector<double> before = shares();
    const int32_t indent = s.Controller().GetCurrentLine()->GetLeftIndent();
    s.Drop(0x100, s.across.at(0x100).position + 700);
    EXPECT_EQ(s.Controller().GetCurrentLine()->GetLeftIndent(), indent + 700) << keep;
    EXPECT_EQ(s.UndoLabels(), std::vector<std::string>{"Change position"}) << keep;
    const std::vector<double> after = shares();
    ASSERT_EQ(after.size(), before.size()) << keep;
    for (size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(after[i], before[i], 0.001) << keep << " " << i;
    EXPECT_EQ(s.score->GetParam(0), keep ? 1 : 0) << keep;
    ASSERT_TRUE(s.History().Undo());
    s.Controller().EnsureCursorValid();
    EXPECT_EQ(s.Controller().GetCurrentLine()->GetLeftIndent(), indent) << keep;
    EXPECT_EQ(s.score->GetParam(0), 1) << keep;
  }
}

TEST(RulerHandles, MarginDropsChangeThePagesSetUp) {
  RulerScore s;
  TPageLayout layout = s.part->GetLayout();
  layout.Mode = kLayoutCenterOnPage;
  s.part->SetLayoutDirect(layout);
  s.part->RebuildPagesOf(false);
  s.Controller().SetAlternateViewMode(true);
  s.Controller().SetCursor(0, 0, 0);
  s.Build();
  ASSERT_FALSE(s.part->GetLayout().Setups.empty());
  const int32_t extra = s.part->GetLayout().Setups[0].TopExtra;
  const int32_t top = s.down.at(0x800).position;
  s.Drop(0x800, top + 500);
  EXPECT_EQ(s.part->GetLayout().Setups[0].TopExtra, extra + 500);
  EXPECT_EQ(s.UndoLabels(), std::vector<std::string>{"Change position"});
  ASSERT_TRUE(s.History().Undo());
  EXPECT_EQ(s.part->GetLayout().Setups[0].TopExtra, extra);
}

}  // namespace
