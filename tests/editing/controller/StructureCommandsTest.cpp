/*
 * Exercises the controller commands that add and remove columns, ossias, staves, parts and empty
 * pages or change bracketing, and the moves that take the cursor through the score. CommandScore
 * is built from a number of columns, a number of staves and a page height; the cursor is then set
 * by page, line and row. After a command the tests compare the model, the undo labels and the
 * cursor's new place. Widths, breaks and visibility set directly on the model need a Paginate call
 * before lines and rows reflect them. Commands with a dialog take their answers from the score's
 * host, whose ok flag stands for OK or Cancel.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestCommandHost.h"
#include "notation/BarlineChunk.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"

namespace {

using StructureLabels = std::vector<std::string>;

// Lines are filled by column width, so the pages are laid out again once all widths are set.
void SetColumnWidths(CommandScore& s, int32_t width, int32_t pageHeight) {
  for (CSystem* column : s.grid->GetSystems()) column->SetWidth(width);
  s.Paginate(pageHeight);
}

// Ids stay with their columns while indexes shift, so two lists show exactly which columns were
// added, removed or brought back.
std::vector<uint32_t> ColumnIds(const CSystemManager& grid) {
  std::vector<uint32_t> ids;
  for (const CSystem* column : grid.GetSystems()) ids.push_back(column->GetId());
  return ids;
}

TEST(StructureCommands, InsertBelowOnTheLastLineAppendsAColumnOfTheContentWidth) {
  CommandScore s(5, 1, 14000);
  CEditController& c = s.Controller();
  c.SetCursor(static_cast<int32_t>(s.score->GetPages().size()) - 1, 99, 0);
  CSystem* last = s.grid->GetLastSystem();
  ASSERT_EQ(c.GetCurrentLine()->GetLastSystem(), last);
  const int32_t contentWidth = c.GetCurrentPage()->GetContentWidth();
  // Pins the expected width to a known number before the command runs.
  ASSERT_EQ(contentWidth, 20000);

  ASSERT_TRUE(c.AddSystem());
  ASSERT_EQ(s.grid->GetSystemCount(), 6);
  // The old last column keeps index 4 and the new one follows it at index 5.
  EXPECT_EQ(s.grid->GetSystem(4), last);
  EXPECT_EQ(s.grid->GetLastSystem()->GetWidth(), contentWidth);
  EXPECT_EQ(s.UndoLabels(), StructureLabels{"Insert system"});
  // The cursor was re-read from the new layout.
  EXPECT_EQ(c.GetChangeStamp(), s.score->GetLayoutCounter());

  ASSERT_TRUE(s.History().Undo());
  EXPECT_EQ(s.grid->GetSystemCount(), 5);
  // Redo has to bring back the column's width along with the column itself.
  ASSERT_TRUE(s.History().Redo());
  ASSERT_EQ(s.grid->GetSystemCount(), 6);
  EXPECT_EQ(s.grid->GetLastSystem()->GetWidth(), contentWidth);
}

TEST(StructureCommands, InsertAboveGoesBeforeTheLineAndTakesOverItsStart) {
  CommandScore s(6, 1, 30000);
  // The third column opens a new page.
  CBarlineChunk* opening = s.grid->GetSystem(2)->GetLeftBarline();
  opening->SetParam(kBarlineBreak, kBreakPage);
  s.Paginate(30000);
  CEditController& c = s.Controller();
  ASSERT_GE(s.score->GetPages().size(), 2u);
  // Page index 1 is the page that the forced break opens.
  c.SetCursor(1, 0, 0);
  ASSERT_EQ(c.GetCurrentLine()->GetFirstSystem(), s.grid->GetSystem(2));
  const std::vector<uint32_t> before = ColumnIds(*s.grid);

  ASSERT_TRUE(c.InsertSystem());
  ASSERT_EQ(s.grid->GetSystemCount(), 7);
  CSystem* inserted = s.grid->GetSystem(2);
  // An id not in the old list proves that the column at index 2 is new and not an old one moved
  // there.
  EXPECT_EQ(std::count(before.begin(), before.end(), inserted->GetId()), 0);
  // The old third column moves from index 2 to 3.
  EXPECT_EQ(s.grid->GetSystem(3)->GetId(), before[2]);
  // The page break now opens the line at the new column.
  EXPECT_EQ(inserted->GetLeftBarline()->GetParam(kBarlineBreak), kBreakPage);
  // The break has to leave the old column. If both kept it, the old column would open yet another
  // page and the new one would stand alone.
  EXPECT_EQ(s.grid->GetSystem(3)->GetLeftBarline()->GetParam(kBarlineBreak), kBreakAuto);
  EXPECT_EQ(c.GetCurrentPage()->GetLine(0)->GetFirstSystem(), inserted);
  EXPECT_EQ(s.UndoLabels(), StructureLabels{"Insert system"});
  ASSERT_TRUE(s.History().Undo());
  EXPECT_EQ(ColumnIds(*s.grid), before);
  // Undo puts the break back on the same barline that held it during setup.
  EXPECT_EQ(opening->GetParam(kBarlineBreak), kBreakPage);
}

// Deleting all three columns would leave the part without any, so the last one stays, is emptied
// and keeps its width.
TEST(StructureCommands, RemoveOnAPartsOnlyLineKeepsAndResetsItsLastColumn) {
  CommandScore s(3, 2, 30000);
  // Three columns of 5000 need 15000, which lets them share one line; the checks below make sure
  // that they do.
  SetColumnWidths(s, 5000, 30000);
  CEditController& c = s.Controller();
  c.SetCursor(0, 0, 0);
  ASSERT_EQ(s.part->GetPageCount(), 1);
  ASSERT_EQ(c.GetCurrentPage()->GetLineCount(), 1);
  CSystem* last = s.grid->GetLastSystem();
  // The final barline and the rest mark the last column, so that its reset and its return by undo
  // can be seen.
  last->GetRightBarline()->SetParam(kBarlineKind, kBarlineFinal);
  ASSERT_NE(last->GetMeasure(1)->InsertWholeBarRest(s.Transaction()), nullptr);
  s.History().DeleteAll();
  // The id tells whether the surviving column is the old last one or a new one put in its place.
  const uint32_t lastId = last->GetId();

  ASSERT_TRUE(c.RemoveLineColumns());
  ASSERT_EQ(s.grid->GetSystemCount(), 1);
  EXPECT_EQ(s.grid->GetSystem(0)->GetId(), lastId);
  EXPECT_EQ(s.grid->GetSystem(0)->GetWidth(), 5000);
  EXPECT_EQ(last->GetMeasure(1)->GetWholeBarRest(), nullptr);
  EXPECT_TRUE(last->GetMeasure(1)->IsVisible());
  EXPECT_EQ(s.UndoLabels(), StructureLabels{"Delete system"});
  ASSERT_NE(c.GetCurrentLine(), nullptr);
  EXPECT_EQ(c.GetCurrentLine()->GetFirstSystem(), s.grid->GetSystem(0));

  // A single undo returns the two deleted columns and also the content of the column that was
  // kept.
  ASSERT_TRUE(s.History().Undo());
  ASSERT_EQ(s.grid->GetSystemCount(), 3);
  EXPECT_EQ(s.grid->GetLastSystem()->GetRightBarline()->GetKind(), kBarlineFinal);
  EXPECT_NE(s.grid->GetLastSystem()->GetMeasure(1)->GetWholeBarRest(), nullptr);
}

TEST(StructureCommands, RemoveDeletesTheColumnsOfTheCurrentLineOnly) {
  CommandScore s(4, 1, 30000);
  CEditController& c = s.Controller();
  c.SetCursor(0, 0, 0);
  const std::vector<uint32_t> before = ColumnIds(*s.grid);
  const int32_t onLine = c.GetCurrentLine()->GetColumnCount();
  // With all four columns on one line the rule for a part's only line would apply, and one column
  // would stay.
  ASSERT_LT(onLine, 4);
  ASSERT_TRUE(c.RemoveLineColumns());
  // If the line holds two of the four columns, for example, the ids at index 2 and 3 must remain,
  // in that order.
  EXPECT_EQ(ColumnIds(*s.grid), std::vector<uint32_t>(before.begin() + onLine, before.end()));
  EXPECT_EQ(s.History().GetUndoCount(), 1u);
}

TEST(StructureCommands, OssiaStavesFollowTheRowAndGoWithTheirLastRange) {
  CommandScore s(2, 2, 30000);
  CEditController& c = s.Controller();
  c.SetCursor(0, 0, 0);
  CStaff* regular = s.grid->GetStaff(0);
  ASSERT_EQ(c.GetCurrentLine()->GetColumnCount(), 2);
  // Offsets along the line: 5000 falls in the first of its two columns, 15000 in the second.
  const int32_t inFirst = 5000;
  const int32_t inSecond = 15000;

  // From a regular row: an ossia above in each column, on one ossia staff.
  ASSERT_TRUE(c.InsertOssia(c.GetCurrentRow(), inFirst, true));
  // The new ossia lies above the regular staff and shifts its row, so the row is looked up by
  // staff instead of by position.
  ASSERT_TRUE(c.InsertOssia(c.GetCurrentLine()->FindRowOfStaff(regular), inSecond, true));
  ASSERT_EQ(s.grid->GetStaffCount(), 3);
  CStaff* ossia = s.grid->GetStaff(0);
  EXPECT_EQ(ossia->GetOssiaKind(), kOssiaAbove);
  // Both ranges sit on one ossia staff, because the second column was still free there.
  EXPECT_EQ(ossia->GetSpans().size(), 2u);
  EXPECT_TRUE(ossia->GetMeasure(0)->IsVisible());
  EXPECT_TRUE(ossia->GetMeasure(1)->IsVisible());
  EXPECT_EQ(s.UndoLabels(), (StructureLabels{"Insert ossia", "Insert ossia"}));

  // From the ossia row, "below" still makes an ossia of the row's kind.
  CStaffRow* ossiaRow = c.GetCurrentLine()->FindRowOfStaff(ossia);
  ASSERT_NE(ossiaRow, nullptr);
  ASSERT_TRUE(c.InsertOssia(ossiaRow, inFirst, false));
  // The first ossia staff already has a range in this column, so a second staff is needed.
  ASSERT_EQ(s.grid->GetStaffCount(), 4);
  CStaff* second = s.grid->GetStaff(1);
  EXPECT_EQ(second->GetOssiaKind(), kOssiaAbove);
  ASSERT_TRUE(s.History().Undo());
  ASSERT_EQ(s.grid->GetStaffCount(), 3);
  s.part->RebuildPages();  // as the view does after an undo

  // Off every measure nothing happens, and no step is left.
  EXPECT_FALSE(c.InsertOssia(c.GetCurrentLine()->FindRowOfStaff(regular), 50000, true));
  // The count is back at the two insertions: the third was undone, and the failed call at 50000,
  // past the end of the line, left no step.
  EXPECT_EQ(s.History().GetUndoCount(), 2u);

  // Removing one of two ranges keeps the staff; the last one takes it.
  ASSERT_TRUE(c.RemoveOssia(c.GetCurrentLine()->FindRowOfStaff(ossia), inFirst));
  ASSERT_EQ(s.grid->GetStaffCount(), 3);
  EXPECT_EQ(ossia->GetSpans().size(), 1u);
  // Only the measure of the removed range is hidden; the staff stays for its other range.
  EXPECT_FALSE(ossia->GetMeasure(0)->IsVisible());
  // The range in this column is gone already, so a second removal at the same place fails.
  EXPECT_FALSE(c.RemoveOssia(c.GetCurrentLine()->FindRowOfStaff(ossia), inFirst));
  ASSERT_TRUE(c.RemoveOssia(c.GetCurrentLine()->FindRowOfStaff(ossia), inSecond));
  EXPECT_EQ(s.grid->GetStaffCount(), 2);
  EXPECT_EQ(s.grid->GetStaff(0), regular);
  // The newest label comes first in the list.
  EXPECT_EQ(s.UndoLabels()[0], "Delete ossia");
  // Two insertions and two removals. The undone insertion and the two calls that failed are not
  // counted.
  EXPECT_EQ(s.History().GetUndoCount(), 4u);
  ASSERT_TRUE(s.History().Undo());
  ASSERT_EQ(s.grid->GetStaffCount(), 3);
  EXPECT_EQ(s.grid->GetStaff(0)->GetOssiaKind(), kOssiaAbove);
}

TEST(StructureCommands, OssiaCommandsFindTheRowUnderThePoint) {
  CommandScore s(2, 2, 30000);
  CEditController& c = s.Controller();
  c.SetCursor(0, 0, 0);
  CPageLine* line = c.GetCurrentLine();
  CStaffRow* lower = line->GetRow(1);
  const TGfxPoint origin = c.GetPainter().GetPageOrigin(0);
  // Adds up the page origin, 1000 for the margin, the line's indent and 15000 along the line. The
  // y below aims at the middle of the lower staff.
  const int32_t x = origin.x + 1000 + line->GetLeftIndent() + 15000;
  const int32_t y = origin.y + line->GetRowY(lower) + lower->GetStaffHeight() / 2;
  const TViewPoint point = c.MakePoint(c.GetPainter().ToDevice(x), c.GetPainter().ToDevice(y));

  int32_t lineX = 0;
  EXPECT_EQ(c.PlaceCursorAt(point, lineX), lower);
  // The point went through whole device pixels and back, so the offset may differ a little from
  // 15000.
  EXPECT_NEAR(lineX, 15000, 200);
  EXPECT_EQ(c.GetRowIndex(), 1);
  // The cursor now stands on a regular row, which has no ossia to remove.
  EXPECT_FALSE(c.CanRemoveOssia());
  ASSERT_TRUE(c.InsertOssiaAt(point, false));
  // An ossia below the last staff takes the next index, 2.
  CStaff* ossia = s.grid->GetStaff(2);
  ASSERT_NE(ossia, nullptr);
  EXPECT_EQ(ossia->GetOssiaKind(), kOssiaBelow);
  // 15000 lies in the second column, so the first has no visible ossia measure.
  EXPECT_FALSE(ossia->GetMeasure(0)->IsVisible());
  EXPECT_TRUE(ossia->GetMeasure(1)->IsVisible());
  // Far from any row: nothing.
  EXPECT_FALSE(c.InsertOssiaAt(c.MakePoint(-500, -500), true));
  EXPECT_EQ(s.History().GetUndoCount(), 1u);

  // Staff Properties opens for the row under the point; Cancel changes
  // nothing.
  s.host.ok = false;
  // Puts the cursor on the upper row, so that a dialog for the lower staff can only come from the
  // point.
  c.SetCursor(0, 0, 0);
  EXPECT_FALSE(c.ShowStaffProperties(s.host, point));
  ASSERT_NE(s.host.dialogRow, nullptr);
  EXPECT_EQ(s.host.dialogRow->GetStaff(), s.grid->GetStaff(1));
  EXPECT_FALSE(c.ShowStaffProperties(s.host, c.MakePoint(-500, -500)));
  // The point far from any row opened no dialog; the one counted is the cancelled one.
  EXPECT_EQ(s.host.dialogs, 1);
  EXPECT_EQ(s.History().GetUndoCount(), 1u);
}

// The cases fit one rule: a staff looks at the staff above it, and the first staff at the one
// below. The command is on when that neighbour is hidden on the line or does not exist. In the
// last case the staff below is shown, but the hidden one above decides.
TEST(StructureCommands, CanInsertStaffLooksAtTheNeighbourOnTheLine) {
  struct Case {
    const char* name;
    int staves;
    int hidden;  // the staff hidden on the line, -1 for none
    // Counts the rows shown on the line, not the staves: with the first staff hidden, the second
    // is row 0.
    int row;
    bool enabled;
  };
  const std::vector<Case> cases = {
      {"one staff", 1, -1, 0, true},
      {"first of two shown", 2, -1, 0, false},
      {"second of two shown", 2, -1, 1, false},
      {"second while the first is hidden", 2, 0, 0, true},
      {"first while the second is hidden", 2, 1, 0, true},
      {"middle of three, first shown", 3, 2, 1, false},
      {"second of three, first hidden", 3, 0, 0, true},
  };
  for (const Case& k : cases) {
    CommandScore s(2, k.staves, 30000);
    if (k.hidden >= 0) {
      // The staff is hidden in each column, so it has no row on any line, whichever one the cursor
      // is on.
      for (CSystem* column : s.grid->GetSystems()) column->GetMeasure(k.hidden)->SetVisibleDirect(false);
      s.Paginate(30000);
    }
    CEditController& c = s.Controller();
    c.SetCursor(0, 0, k.row);
    // Makes sure that the wanted row exists and the cursor was not moved to another one.
    ASSERT_EQ(c.GetRowIndex(), k.row) << k.name;
    EXPECT_EQ(c.CanInsertStaff(), k.enabled) << k.name;
  }
}

TEST(StructureCommands, RemoveStaffTakesTheRowsStaffOffTheLine) {
  CommandScore s(4, 2, 30000);
  CEditController& c = s.Controller();
  c.SetCursor(0, 0, 1);
  ASSERT_TRUE(c.CanRemoveStaff());
  CStaff* lower = s.grid->GetStaff(1);
  // A column can be used to find the place again after the command has changed the line.
  const CSystem* firstOfLine = c.GetCurrentLine()->GetFirstSystem();
  ASSERT_TRUE(c.RemoveCurrentStaff());
  EXPECT_EQ(s.UndoLabels(), StructureLabels{"Delete staff"});
  // The staff is hidden in the line's measures and not deleted from the part.
  EXPECT_FALSE(lower->GetMeasure(firstOfLine->GetIndex())->IsVisible());
  EXPECT_FALSE(c.GetCurrentLine()->HasStaff(lower));
  // The next line still shows it.
  EXPECT_TRUE(s.part->FindLineOfColumn(s.grid->GetLastSystem())->HasStaff(lower));
  // One regular row left: the command is off.
  c.SetCursor(0, 0, 0);
  EXPECT_FALSE(c.CanRemoveStaff());
  EXPECT_FALSE(c.RemoveCurrentStaff());
  EXPECT_EQ(s.History().GetUndoCount(), 1u);
}

TEST(StructureCommands, GoToAndTheMovesStayInsideTheScore) {
  CommandScore s(16, 1, 30000);
  CEditController& c = s.Controller();
  const auto pages = static_cast<int32_t>(s.score->GetPages().size());
  // The moves below need three pages, and two lines on the first, to cross a page border and to
  // step back again.
  ASSERT_GE(pages, 3);
  const int32_t linesOnFirst = s.part->GetPage(0)->GetLineCount();
  ASSERT_GE(linesOnFirst, 2);

  c.GoTo(TGotoValues::kPage, pages + 10);
  // A page number past the end leads to the last page.
  EXPECT_EQ(c.GetPageIndex(), pages - 1);
  EXPECT_FALSE(c.HasNextPage());
  EXPECT_FALSE(c.CanActivateNextPage());
  c.GoTo(TGotoValues::kBarColumn, 0);
  EXPECT_EQ(c.GetPageIndex(), 0);
  EXPECT_EQ(c.GetLineIndex(), 0);
  c.GoTo(TGotoValues::kBarColumn, 15);
  EXPECT_EQ(c.GetCurrentLine()->GetLastSystem(), s.grid->GetLastSystem());
  c.GoTo(TGotoValues::kPart, 1);
  EXPECT_EQ(c.GetPageIndex(), 0);
  // The view scrolls to the page the cursor was sent to.
  EXPECT_EQ(s.view.scroll, c.GetPainter().GetPageOriginPixels(0));

  // Lines run on across pages, both ways; nothing before the first.
  EXPECT_FALSE(c.HasPrevLine());
  c.PrevLine();
  EXPECT_EQ(c.GetLineIndex(), 0);
  // Steps to the last line of the first page, so that the next move has to cross to the second.
  for (int i = 1; i < linesOnFirst; ++i) c.NextLine();
  EXPECT_EQ(c.GetPageIndex(), 0);
  EXPECT_EQ(c.GetLineIndex(), linesOnFirst - 1);
  c.NextLine();
  EXPECT_EQ(c.GetPageIndex(), 1);
  EXPECT_EQ(c.GetLineIndex(), 0);
  c.PrevLine();
  EXPECT_EQ(c.GetPageIndex(), 0);
  EXPECT_EQ(c.GetLineIndex(), linesOnFirst - 1);
  c.NextPage();
  c.NextPage();
  EXPECT_EQ(c.GetPageIndex(), 2);
  c.PrevPage();
  EXPECT_EQ(c.GetPageIndex(), 1);
  // One part: no part to move to.
  EXPECT_FALSE(c.HasNextPart());
  c.NextPart();
  c.PrevPart();
  EXPECT_EQ(c.GetPageIndex(), 1);
  // Moving the cursor is not an edit and leaves nothing to undo.
  EXPECT_EQ(s.History().GetUndoCount(), 0u);

  // The dialog shows where the cursor is; Cancel moves nothing.
  s.host.gotoNumber = pages;
  ASSERT_TRUE(c.GoToDialog(s.host));
  // Page numbers in the dialog count from 1, so the cursor's page index 1 is shown as 2.
  EXPECT_EQ(s.host.shownGoto.pageNumber, 2);
  EXPECT_EQ(s.host.shownGoto.pageCount, pages);
  EXPECT_EQ(s.host.shownGoto.partCount, 1);
  EXPECT_EQ(c.GetPageIndex(), pages - 1);
  s.host.ok = false;
  s.host.gotoNumber = 1;
  EXPECT_FALSE(c.GoToDialog(s.host));
  EXPECT_EQ(c.GetPageIndex(), pages - 1);
}

TEST(StructureCommands, GoToAMeasureTakesItsBarNumber) {
  CommandScore s(16, 1, 30000);
  CEditController& c = s.Controller();
  const int32_t first = s.grid->GetStartBarlineValue();
  const int32_t last = s.grid->GetLastSystem()->GetStartBarNumber();
  // Bar numbers go up by one for each column here, so a column's index is its bar number less the
  // first one.
  ASSERT_EQ(last, first + 15);
  s.host.gotoKind = TGotoValues::kBarColumn;
  struct TCase {
    int32_t bar;
    const CSystem* column;
  } cases[] = {{last, s.grid->GetLastSystem()},
               {first, s.grid->GetFirstSystem()},
               {first + 7, s.grid->GetSystem(7)},
               // The closing barline's number: the last bar.
               {s.grid->GetEndBarlineValue(), s.grid->GetLastSystem()}};
  for (const TCase& t : cases) {
    s.host.gotoNumber = t.bar;
    ASSERT_TRUE(c.GoToDialog(s.host));
    // The column only has to be on the cursor's line; it need not be the first there.
    EXPECT_TRUE(c.GetCurrentLine()->FindColumn(t.column) >= 0) << t.bar;
    // The dialog starts from the bar that begins the line it was opened on.
    ASSERT_TRUE(c.GoToDialog(s.host));
    // The second run goes to the same bar, so the line it was opened on is also the line the
    // cursor is on now.
    EXPECT_EQ(s.host.shownGoto.firstColumnNumber, c.GetCurrentLine()->GetFirstSystem()->GetStartBarNumber());
  }
}

TEST(StructureCommands, PartsAreInsertedAndRemovedAroundTheCurrentOne) {
  CommandScore s(2, 1, 30000);
  CEditController& c = s.Controller();
  c.SetCursor(0, 0, 0);
  // A score has to keep at least one part, so its only one cannot be removed.
  EXPECT_FALSE(c.CanRemovePart());
  EXPECT_FALSE(c.RemovePart());

  s.host.ok = false;
  EXPECT_FALSE(c.InsertPartBelow(s.host));
  EXPECT_EQ(s.score->GetPartCount(), 1);
  EXPECT_EQ(s.History().GetUndoCount(), 0u);

  s.host.ok = true;
  s.host.partInfo.partName = "Flute";
  s.host.partInfo.lineCount = 2;
  s.host.partInfo.barsPerLine = 2;
  ASSERT_TRUE(c.InsertPartBelow(s.host));
  ASSERT_EQ(s.score->GetPartCount(), 2);
  CPart* flute = s.score->GetPartAt(1);
  EXPECT_EQ(flute->GetName(), "Flute");
  // The cursor moves to the new part, which is why RemovePart below takes away the flute.
  EXPECT_EQ(c.GetCurrentPart(), flute);
  EXPECT_EQ(s.History().GetUndoCount(), 1u);
  EXPECT_TRUE(c.HasPrevPart());
  c.PrevPart();
  EXPECT_EQ(c.GetCurrentPart(), s.part);
  c.NextPart();
  EXPECT_EQ(c.GetCurrentPart(), flute);

  ASSERT_TRUE(c.RemovePart());
  EXPECT_EQ(s.score->GetPartCount(), 1);
  // With the last part gone the cursor falls back to the part that is left.
  EXPECT_EQ(c.GetCurrentPart(), s.part);
  EXPECT_EQ(c.GetPageIndex(), 0);
  // Insertion and removal are a step each, so one undo brings back the second part only.
  EXPECT_EQ(s.History().GetUndoCount(), 2u);
  ASSERT_TRUE(s.History().Undo());
  EXPECT_EQ(s.score->GetPartCount(), 2);
}

TEST(StructureCommands, AddEmptyPagesAppendsLinesOfTheDialogsCounts) {
  CommandScore s(4, 1, 14000);
  CEditController& c = s.Controller();
  c.SetCursor(0, 0, 0);
  // Read before the command, since the dialog is opened with the counts of the cursor's page and
  // line.
  const int32_t lines = c.GetCurrentPage()->GetLineCount();
  const int32_t bars = c.GetCurrentLine()->GetColumnCount();
  s.host.ok = false;
  EXPECT_FALSE(c.AddEmptyPages(s.host));
  EXPECT_EQ(s.History().GetUndoCount(), 0u);
  s.host.ok = true;
  s.host.emptyPages = 2;
  ASSERT_TRUE(c.AddEmptyPages(s.host));
  EXPECT_EQ(s.host.shownLines, lines);
  EXPECT_EQ(s.host.shownBars, bars);
  // Two pages of the shown lines and bars are added: with 2 lines of 2 bars, 4 + 2 * 2 * 2 = 12
  // columns.
  EXPECT_EQ(s.grid->GetSystemCount(), 4 + 2 * lines * bars);
  EXPECT_EQ(s.UndoLabels(), StructureLabels{"Add empty pages"});
}

}  // namespace

namespace {

// Staves come in order from top to bottom, so the first and last entries belong to the outer
// staves of a group.
std::vector<uint32_t> BracketFlags(const CSystemManager& grid) {
  std::vector<uint32_t> flags;
  for (const CStaff* staff : grid.GetStaves()) flags.push_back(staff->GetBracketFlags());
  return flags;
}

TEST(StructureCommands, BracketingGroupsEveryStaffOfThePart) {
  CommandScore s(2, 3, 30000);
  CEditController& c = s.Controller();
  c.SetCursor(0, 0, 1);
  EXPECT_EQ(c.GetBracketing(), CEditController::kNoGroup);
  ASSERT_TRUE(c.SetBracketing(CEditController::kBracketGroup));
  // All three staves have 0x17 in common; the first adds 0x20 and the last 0x40.
  EXPECT_EQ(BracketFlags(*s.grid), (std::vector<uint32_t>{0x37, 0x17, 0x57}));
  EXPECT_EQ(c.GetBracketing(), CEditController::kBracketGroup);
  ASSERT_TRUE(c.SetBracketing(CEditController::kGrandStaffGroup));
  // The new group replaces the old one: the values built on 0x107 keep nothing of the earlier
  // 0x10, 0x20 and 0x40.
  EXPECT_EQ(BracketFlags(*s.grid), (std::vector<uint32_t>{0x307, 0x107, 0x507}));
  EXPECT_EQ(c.GetBracketing(), CEditController::kGrandStaffGroup);
  // None keeps the barline bits.
  ASSERT_TRUE(c.SetBracketing(CEditController::kNoGroup));
  EXPECT_EQ(BracketFlags(*s.grid), (std::vector<uint32_t>{7, 7, 7}));
  EXPECT_EQ(s.UndoLabels(), (StructureLabels{"Change bracketing", "Change bracketing", "Change bracketing"}));
  // Nothing to change: no step.
  ASSERT_TRUE(c.SetBracketing(CEditController::kNoGroup));
  EXPECT_EQ(s.History().GetUndoCount(), 3u);
  // An unknown kind is refused without a step, so the undo that follows still takes back the
  // change to no group.
  EXPECT_FALSE(c.SetBracketing(5));
  ASSERT_TRUE(s.History().Undo());
  EXPECT_EQ(BracketFlags(*s.grid), (std::vector<uint32_t>{0x307, 0x107, 0x507}));

  CommandScore one(2, 1, 30000);
  one.Controller().SetCursor(0, 0, 0);
  ASSERT_TRUE(one.Controller().SetBracketing(CEditController::kBracketGroup));
  // A single staff is first and last at once: 0x17 + 0x20 + 0x40 = 0x77.
  EXPECT_EQ(BracketFlags(*one.grid), std::vector<uint32_t>{0x77});
}

}  // namespace
