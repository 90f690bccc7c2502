// The structure and spacing edits the windows make, run as the windows run them: each
// one step under its command id that undo takes back, and refused inputs
// leave the score and the history alone.

#include "editing/operations/StructureEdits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing/operations/SpacingEdits.h"
#include "editing/undo/CommandIds.h"
#include "score/layout/Page.h"
#include "score/layout/PageLayout.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/model/GridTestSupport.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/System.h"

namespace {

// A part of the staves over four bar columns of the width (two to a line
// by default) on pages without margins, every measure shown.
struct LinesDocument : GridDocument {
  explicit LinesDocument(int staves = 2, int32_t columnWidth = 40000) {
    Shape(staves, 4);
    for (int32_t i = 0; i < grid->GetSystemCount(); ++i) {
      CSystem* column = grid->GetSystem(i);
      column->SetWidth(columnWidth);
      for (int32_t s = 0; s < column->GetMeasureCount(); ++s) column->GetMeasure(s)->SetVisibleDirect(true);
    }
    TPageSetup setup;
    setup.Width = 100000;
    setup.Height = 1000000;
    setup.LeftMargin = setup.RightMargin = setup.TopMargin = setup.BottomMargin = 0;
    TPageLayout layout;
    layout.Mode = kLayoutFromRecognition;
    layout.Setups = {setup};
    part->SetLayoutDirect(layout);
    part->RebuildPagesOf(false);
    History().DeleteAll();
  }
  CPageLine* Line(int index) const { return part->GetPage(0)->GetLine(index); }
  int LineCount() const { return part->GetPage(0)->GetLineCount(); }
  // The staff each row of the line shows, by its place in the grid.
  std::vector<int32_t> RowStaves(int line) const {
    std::vector<int32_t> staves;
    for (int32_t r = 0; r < Line(line)->GetRowCount(); ++r) {
      staves.push_back(grid->IndexOfStaff(Line(line)->GetRow(r)->GetStaff()));
    }
    return staves;
  }
  bool Undo() {
    const bool undone = History().Undo();
    part->RebuildPagesOf(false);
    return undone;
  }
};

}  // namespace

TEST(StructureEdits, RelinkingTakesAWholeOrderOfTheLinesStavesAsOneStep) {
  struct TCase {
    const char* name;
    std::vector<int32_t> order;
    bool taken;
  };
  const TCase cases[] = {
      {"swapped", {1, 0}, true},
      {"as it was", {0, 1}, true},
      {"a row short", {1}, false},
      {"a row too many", {1, 0, 0}, false},
      {"a staff twice", {1, 1}, false},
      {"a staff past the last", {0, 2}, false},
      {"a negative staff", {-1, 0}, false},
  };
  for (const TCase& c : cases) {
    LinesDocument d;
    ASSERT_EQ(d.RowStaves(0), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(RelinkParts(d.Transaction(), *d.part, *d.Line(0), c.order, kScopeAll), c.taken) << c.name;
    EXPECT_EQ(CheckGrid(*d.grid), "") << c.name;
    if (!c.taken) {
      EXPECT_EQ(d.History().GetUndoCount(), 0u) << c.name;
      continue;
    }
    EXPECT_EQ(d.History().GetUndoCount(), 1u) << c.name;
    EXPECT_EQ(d.History().GetUndoCommandId(), static_cast<uint32_t>(cmd::kStepRelinkParts)) << c.name;
    ASSERT_TRUE(d.Undo()) << c.name;
    EXPECT_EQ(d.RowStaves(0), (std::vector<int32_t>{0, 1})) << c.name;
    EXPECT_EQ(CheckGrid(*d.grid), "") << c.name;
  }
}

// An instrument drops out: the part's third staff is hidden everywhere, so
// each line shows two rows; the second row of the first line belongs on the
// third staff. The system scope moves the first line's measures alone, the
// onward scope those of every line after it too, and undo and redo take
// the whole step back and forth.
TEST(StructureEdits, RelinkedRowsMoveToTheTickedStavesOverTheScope) {
  struct TCase {
    const char* name;
    int32_t scope;
    std::vector<std::vector<int32_t>> shown;  // each column's visible regular staves
  };
  const TCase cases[] = {
      {"the system", 128, {{0, 2}, {0, 2}, {0, 1}, {0, 1}}},
      {"the system and those after it", CSystem::kReorderFollowing, {{0, 2}, {0, 2}, {0, 2}, {0, 2}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    LinesDocument d(3);
    for (int32_t i = 0; i < d.grid->GetSystemCount(); ++i) d.grid->GetSystem(i)->GetRegularMeasure(2)->SetVisibleDirect(false);
    d.part->RebuildPagesOf(false);
    ASSERT_EQ(d.LineCount(), 2);
    ASSERT_EQ(d.Line(0)->CountRegularRows(), 2);
    const auto shown = [&d] {
      std::vector<std::vector<int32_t>> columns;
      for (int32_t i = 0; i < d.grid->GetSystemCount(); ++i) {
        columns.emplace_back();
        for (int32_t s = 0; s < 3; ++s) {
          if (d.grid->GetSystem(i)->GetRegularMeasure(s)->IsVisible()) columns.back().push_back(s);
        }
      }
      return columns;
    };
    const std::vector<std::vector<int32_t>> before = shown();
    ASSERT_TRUE(RelinkParts(d.Transaction(), *d.part, *d.Line(0), {0, 2}, c.scope));
    EXPECT_EQ(shown(), c.shown);
    EXPECT_EQ(CheckGrid(*d.grid), "");
    EXPECT_EQ(d.History().GetUndoCount(), 1u);
    ASSERT_TRUE(d.Undo());
    EXPECT_EQ(shown(), before);
    ASSERT_TRUE(d.History().Redo());
    EXPECT_EQ(shown(), c.shown);
    EXPECT_EQ(CheckGrid(*d.grid), "");
  }
  // A hidden staff is no row: the staves must still be one a row.
  LinesDocument d(3);
  EXPECT_FALSE(RelinkParts(d.Transaction(), *d.part, *d.Line(0), {0, 2}, 128));
  EXPECT_EQ(d.History().GetUndoCount(), 0u);
}

// Lines of one bar column each: the first merges with the next into one
// system of both staves, one above the other.
TEST(StructureEdits, MergingALineWithTheNextIsOneStepAndTheLastLineHasNone) {
  LinesDocument d(1, 60000);
  ASSERT_EQ(d.LineCount(), 4);
  EXPECT_FALSE(MergeSystems(d.Transaction(), *d.Line(3), true)) << "no line after the last";
  EXPECT_EQ(d.History().GetUndoCount(), 0u);
  ASSERT_TRUE(MergeSystems(d.Transaction(), *d.Line(0), true));
  EXPECT_EQ(d.grid->GetSystemCount(), 3);
  EXPECT_EQ(d.grid->GetStaffCount(), 2);
  EXPECT_EQ(CheckGrid(*d.grid), "");
  EXPECT_EQ(d.History().GetUndoCount(), 1u);
  EXPECT_EQ(d.History().GetUndoCommandId(), static_cast<uint32_t>(cmd::kStepMergeSystems));
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(d.grid->GetSystemCount(), 4);
  EXPECT_EQ(d.grid->GetStaffCount(), 1);
}

TEST(StructureEdits, StavesComeAndGoAsTheirOwnSteps) {
  GridDocument d;
  d.Shape(1, 2);
  d.History().DeleteAll();
  CStaff* made = CreateStaff(d.Transaction(), *d.part, 1, d.grid->GetStaff(0));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(d.grid->GetStaffCount(), 2);
  EXPECT_EQ(d.History().GetUndoCommandId(), static_cast<uint32_t>(cmd::kStepCreateStaff));
  EXPECT_TRUE(DeleteStaff(d.Transaction(), *made));
  EXPECT_EQ(d.grid->GetStaffCount(), 1);
  EXPECT_EQ(d.History().GetUndoCommandId(), static_cast<uint32_t>(cmd::kStepDeleteStaff));
  EXPECT_EQ(CheckGrid(*d.grid), "");
  EXPECT_EQ(d.History().GetUndoCount(), 2u);
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(d.grid->GetStaffCount(), 2);
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(d.grid->GetStaffCount(), 1);
}

TEST(StructureEdits, APageSetupChangesTheCurrentPartOrEveryPartAndNothingWhenTheSame) {
  struct TCase {
    const char* name;
    bool allParts;
    bool sameLayout;
    std::vector<bool> changed;  // a part
  };
  const TCase cases[] = {
      {"the current part", false, false, {false, true}},
      {"every part", true, false, {true, true}},
      {"the layout it has", true, true, {false, false}},
  };
  for (const TCase& c : cases) {
    GridDocument d;
    CPart* second = d.AddPart("Violin");
    d.History().DeleteAll();
    TPageLayout layout = d.part->GetLayout();
    if (!c.sameLayout) layout.Mode = layout.Mode == kLayoutFromRecognition ? kLayoutLooseLeaf : kLayoutFromRecognition;
    const TPageLayout before = d.part->GetLayout();
    const bool anyChange = c.changed[0] || c.changed[1];
    EXPECT_EQ(ApplyPageSetup(d.Transaction(), *d.score, *second, layout, c.allParts), anyChange) << c.name;
    EXPECT_EQ(d.part->GetLayout() == layout, c.changed[0] || c.sameLayout) << c.name;
    EXPECT_EQ(second->GetLayout() == layout, c.changed[1] || c.sameLayout) << c.name;
    EXPECT_EQ(d.History().GetUndoCount(), anyChange ? 1u : 0u) << c.name;
    if (!anyChange) continue;
    EXPECT_EQ(d.History().GetUndoCommandId(), static_cast<uint32_t>(cmd::kStepDocumentPageSetup)) << c.name;
    ASSERT_TRUE(d.History().Undo()) << c.name;
    EXPECT_TRUE(d.part->GetLayout() == before && second->GetLayout() == before) << c.name;
  }
}

// The spacing window previews each change in one open step: a change
// replaces the one before, Keep puts the last one in the history as one
// step, Drop leaves neither the values nor a step.
TEST(StructureEdits, ASpacingStepHeldOpenKeepsTheLastValuesOrNothing) {
  LinesDocument d;
  const auto spacing = [&d] {
    const CPageLine& line = *d.Line(0);
    return std::vector<int32_t>{line.GetRow(0)->GetSpaceAbove(), line.GetRow(1)->GetStaffSpace(),
                                line.GetVerticalGap(), line.GetExtraTop()};
  };
  const std::vector<int32_t> before = spacing();
  const std::vector<TRowSpacing> first = {{1100, 1200, 130}, {1400, 1500, 160}};
  const std::vector<TRowSpacing> second = {{2100, 2200, 230}, {2400, 2500, 260}};
  CSpacingStep step;

  step.Open(d.Transaction());
  ApplyLineSpacing(d.Transaction(), *d.Line(0), first, 3000, 40, false);
  step.Drop(d.Transaction());
  d.part->RebuildPagesOf(false);
  EXPECT_EQ(spacing(), before);
  EXPECT_EQ(d.History().GetUndoCount(), 0u);

  step.Open(d.Transaction());
  ApplyLineSpacing(d.Transaction(), *d.Line(0), first, 3000, 40, false);
  step.Drop(d.Transaction());  // the window replaces a preview by the next one
  step.Open(d.Transaction());
  ApplyLineSpacing(d.Transaction(), *d.Line(0), second, 4000, 50, false);
  step.Keep(d.Transaction());
  EXPECT_FALSE(step.IsOpen());
  d.part->RebuildPagesOf(false);
  EXPECT_EQ(spacing(), (std::vector<int32_t>{2100, 260, 4000, 50}));
  EXPECT_EQ(d.History().GetUndoCount(), 1u);
  EXPECT_EQ(d.History().GetUndoCommandId(), static_cast<uint32_t>(cmd::kStepChangeSpacing));
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(spacing(), before);
}
