/*
 * Runs beaming, spacing, stem, selection, copy and erase commands on small scores and reads the
 * results from the host's notices, the palette's mode word and the undo history. Every test sets
 * the cursor first, and those that insert a rest clear the history afterwards, so later steps
 * belong to the commands under test. SelectObjects fills the selection that copying, spacing and
 * erasing then work on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestCommandHost.h"
#include "editing/controller/EditModes.h"
#include "editing/controller/EditSelection.h"
#include "editing/undo/CommandIds.h"
#include "score/layout/Page.h"
#include "score/model/Part.h"
#include "score/model/Score.h"

namespace {

TEST(NotationCommands, AutoBeamingAndSpacingWithNothingSelectedTellTheUserAndLeaveNoStep) {
  CommandScore s(3, 1, 30000);
  CEditController& c = s.Controller();
  c.SetCursor(0, 0, 0);
  (void)s.Measure(0, 0)->InsertWholeBarRest(s.Transaction());
  s.History().DeleteAll();

  EXPECT_FALSE(c.ApplyAutoBeaming(s.host));
  EXPECT_FALSE(c.ApplyAutoSpacing(s.host));
  // Both refused calls leave their own notice, so the same number is expected twice.
  EXPECT_EQ(s.host.notices, (std::vector<int32_t>{44196, 44196}));
  EXPECT_EQ(s.History().GetUndoCount(), 0u);
}

TEST(NotationCommands, StemDirectionWithNothingSelectedTogglesTheModeWordsStemBits) {
  CommandScore s(2, 1, 30000);
  CEditController& c = s.Controller();
  c.SetCursor(0, 0, 0);
  // kInsert is set as well to show that the toggle swaps the two stem bits and leaves the rest of
  // the word alone.
  s.view.palette.modeFlags = TEditMode::kInsert | TEditMode::kStemHint;
  EXPECT_FALSE(c.FlipStems());
  EXPECT_EQ(s.view.palette.modeFlags, TEditMode::kInsert | TEditMode::kStemFlip);
  EXPECT_FALSE(c.FlipStems());
  EXPECT_EQ(s.view.palette.modeFlags, TEditMode::kInsert | TEditMode::kStemHint);
  EXPECT_EQ(s.History().GetUndoCount(), 0u);
}

TEST(NotationCommands, SelectAllSelectsTheWholePartOrNothing) {
  CommandScore s(3, 2, 30000);
  CEditController& c = s.Controller();
  c.SetCursor(0, 0, 0);
  // No symbol anywhere: no selection, and the measures stay unselected.
  EXPECT_EQ(c.SelectObjects(-1, -1, CPart::kAllStaves), nullptr);
  EXPECT_TRUE(c.GetSelection().IsEmpty());
  EXPECT_FALSE(s.Measure(0, 0)->IsMeasureSelected());
  EXPECT_EQ(c.CopyCurrentSelection(), nullptr);

  CDurationChunk* rest = s.Measure(1, 2)->InsertWholeBarRest(s.Transaction());
  ASSERT_NE(rest, nullptr);
  s.History().DeleteAll();
  c.SelectObjects(-1, -1, CPart::kAllStaves);
  ASSERT_FALSE(c.GetSelection().IsEmpty());
  // Measure (0, 0) holds no symbol; the rest in row 1, column 2 is enough to get the whole part
  // marked.
  EXPECT_TRUE(s.Measure(0, 0)->IsMeasureSelected());
  EXPECT_EQ(c.GetSelection().GetBand(), c.GetPainter().GetPageRect(0));
  EXPECT_EQ(c.GetSelection().GetKind(), CEditSelection::kFromBand);
  const auto copy = c.CopyCurrentSelection();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetObjects(), c.GetSelection().GetObjects());
  EXPECT_EQ(copy->GetBand(), c.GetSelection().GetBand());

  // A range of one staff and column.
  ASSERT_NE(c.SelectObjects(2, 2, 1), nullptr);
  // The new range replaces the old selection, so a measure outside it loses its mark.
  EXPECT_FALSE(s.Measure(0, 0)->IsMeasureSelected());
  EXPECT_TRUE(s.Measure(1, 2)->IsMeasureSelected());

  // Selected, the measures are beamed and spaced without a word to the user.
  c.SelectObjects(-1, -1, CPart::kAllStaves);
  (void)c.ApplyAutoSpacing(s.host);
  EXPECT_TRUE(s.host.notices.empty());

  // Erasing takes the selected rest in one step.
  c.SelectObjects(-1, -1, CPart::kAllStaves);
  c.EraseSelection();
  EXPECT_EQ(s.Measure(1, 2)->GetWholeBarRest(), nullptr);
  EXPECT_TRUE(c.GetSelection().IsEmpty());
  std::vector<std::string> labels;
  s.History().FillList(labels, cmd::kUndo);
  ASSERT_FALSE(labels.empty());
  // The newest step comes first in the list, so an earlier spacing step would not disturb this
  // check.
  EXPECT_EQ(labels[0], "Delete selection");
  ASSERT_TRUE(s.History().Undo());
  EXPECT_NE(s.Measure(1, 2)->GetWholeBarRest(), nullptr);
}

}  // namespace
