/*
 * Runs the staff properties and percussion map jobs of the edit controller, then several view
 * commands on a rich sample document and on a score file. A test builds a score, sets the cursor
 * by page, line and row, and loads the test host with the answers its dialogs will give. It then
 * runs the command and reads back measures, undo steps or the host's record of dialogs and busy
 * calls. Layout has to come before the cursor, because lines and rows are found on laid-out pages.
 * Setup that leaves undo steps is followed by DeleteAll, so later counts belong to the commands.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TestCommandHost.h"
#include "app/document/Varentolio4Doc.h"
#include "display/pages/ScorePages.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"
#include "support/RichSampleScore.h"
#include "support/ScratchUserFolders.h"

namespace {

using StaffJobLabels = std::vector<std::string>;

// Every parameter of every measure of the staff, column by column.
std::vector<std::array<int32_t, 7>> StaffParams(const CStaff& staff) {
  // The result holds copies of the values, so one taken before a command still shows the old state
  // when it is compared afterwards.
  std::vector<std::array<int32_t, 7>> params;
  for (int32_t i = 0; i < staff.GetMeasureCount(); ++i) {
    std::array<int32_t, 7> each{};
    for (int p = 0; p < 7; ++p) each[static_cast<size_t>(p)] = staff.GetMeasure(i)->GetParam(p);
    params.push_back(each);
  }
  return params;
}

// One entry per column, so comparing with a vector of n equal values checks the number of columns
// as well as the spacing.
std::vector<int32_t> LineSpacings(const CStaff& staff) {
  std::vector<int32_t> spacings;
  for (const auto& each : StaffParams(staff)) spacings.push_back(each[CMeasure::kParamLineDistance]);
  return spacings;
}

TEST(StaffPropertiesJob, WholePartSpacingChangesEveryRegularStaffAndNothingElse) {
  CommandScore s(3, 2, 30000);
  CEditController& c = s.Controller();
  c.SetCursor(0, 0, 0);
  ASSERT_TRUE(c.InsertOssia(c.GetCurrentRow(), 5000, false));
  // The ossia goes in below the first row, so it takes index 1 and the lower staff moves from
  // index 1 to 2.
  CStaff* ossia = s.grid->GetStaff(1);
  ASSERT_TRUE(ossia->IsOssia());
  CStaff* upper = s.grid->GetStaff(0);
  CStaff* lower = s.grid->GetStaff(2);
  // The cursor is on the upper staff, but the job gets the lower staff's row. The result therefore
  // shows that the row passed in is the source of the spacing, not the cursor.
  CStaffRow* row = c.GetCurrentLine()->FindRowOfStaff(lower);
  ASSERT_NE(row, nullptr);
  // Only this one measure holds 700 before the job. The other columns and the upper staff can get
  // the value from nowhere else.
  row->GetFirstMeasure()->SetParam(CMeasure::kParamLineDistance, 700);
  s.History().DeleteAll();
  const auto upperBefore = StaffParams(*upper);
  const auto ossiaBefore = StaffParams(*ossia);
  // Taken after the 700 was set by hand, so undo has to return to a part that still has that one
  // changed measure.
  const std::string rest = DescribePart(*s.part);

  s.host.staffChoices.scope = 0;
  s.host.staffChoices.spacing = true;
  ASSERT_TRUE(c.RunStaffProperties(s.host, row));
  EXPECT_EQ(s.host.dialogRow, row);
  EXPECT_EQ(LineSpacings(*upper), std::vector<int32_t>(3, 700));
  EXPECT_EQ(LineSpacings(*lower), std::vector<int32_t>(3, 700));
  EXPECT_EQ(StaffParams(*ossia), ossiaBefore);
  auto upperAfter = StaffParams(*upper);
  // Putting the old spacing of 609 back into the copy leaves the other six parameters to compare.
  // Any of them touched by the job would show up as a difference.
  for (auto& each : upperAfter) each[CMeasure::kParamLineDistance] = 609;
  EXPECT_EQ(upperAfter, upperBefore);
  EXPECT_EQ(s.UndoLabels(), StaffJobLabels{"Staff properties"});
  // The busy state is switched on once and off once, in that order, for one job.
  EXPECT_EQ(s.host.busyCalls, (std::vector<bool>{true, false}));

  ASSERT_TRUE(s.History().Undo());
  EXPECT_EQ(StaffParams(*upper), upperBefore);
  EXPECT_EQ(DescribePart(*s.part), rest);
}

// Hand-set widths that leave each line room to spare: the layout stretches
// them. With the document's keeper option the job stores each column's share
// of its line as laid out; without it the stored widths stay.
TEST(StaffPropertiesJob, TheKeeperOptionKeepsEachLinesColumnShares) {
  for (bool keep : {true, false}) {
    CommandScore s(4, 2, 30000);
    s.doc.GetProperties()->DeclareBool(8251, false, keep);
    const std::vector<int32_t> stored{4000, 12000, 9000, 6000};
    for (int32_t c = 0; c < 4; ++c) s.grid->GetSystem(c)->SetWidth(stored[static_cast<size_t>(c)]);
    s.Paginate(30000);
    std::vector<int32_t> laidOut;
    for (int32_t c = 0; c < 4; ++c) laidOut.push_back(s.grid->GetSystem(c)->GetLayoutWidth());
    // If the layout left the stored widths alone, both passes would expect the same numbers and
    // the option's effect could not be seen.
    ASSERT_NE(laidOut, stored) << "the lines stretch their columns";
    // Columns 0 and 1 share a line (4000 + 12000 = 16000); column 2 would bring it to 25000 and
    // starts the next. Two lines are needed to see that shares are kept line by line.
    ASSERT_EQ(s.part->FindLineOfColumn(s.grid->GetSystem(1)), s.part->FindLineOfColumn(s.grid->GetSystem(0)));
    ASSERT_NE(s.part->FindLineOfColumn(s.grid->GetSystem(2)), s.part->FindLineOfColumn(s.grid->GetSystem(1)));
    CEditController& c = s.Controller();
    c.SetCursor(0, 0, 1);
    s.host.staffChoices.scope = 1;
    s.host.staffChoices.staffType = true;
    s.host.staffChoices.kind = TStaffPropChoices::kTablature;
    ASSERT_TRUE(c.RunStaffProperties(s.host, c.GetCurrentRow())) << keep;
    std::vector<int32_t> after;
    for (int32_t col = 0; col < 4; ++col) after.push_back(s.grid->GetSystem(col)->GetWidth());
    // laidOut was read before the job, so with the option on the job must store the widths of the
    // old layout, not of the one that follows the change.
    EXPECT_EQ(after, keep ? laidOut : stored) << keep;
    EXPECT_EQ(s.UndoLabels(), StaffJobLabels{"Staff properties"}) << keep;
    // One undo restores the stored widths in both passes, so with the option on the width change
    // belongs to the same step as the new staff type.
    ASSERT_TRUE(s.History().Undo());
    after.clear();
    for (int32_t col = 0; col < 4; ++col) after.push_back(s.grid->GetSystem(col)->GetWidth());
    EXPECT_EQ(after, stored) << keep;
  }
}

TEST(StaffPropertiesJob, CancelRunsNoJob) {
  CommandScore s(2, 1, 30000);
  CEditController& c = s.Controller();
  c.SetCursor(0, 0, 0);
  s.host.ok = false;
  s.host.staffChoices.spacing = true;
  EXPECT_FALSE(c.RunStaffProperties(s.host, c.GetCurrentRow()));
  EXPECT_EQ(s.host.dialogs, 1);
  EXPECT_TRUE(s.host.busyCalls.empty());
  EXPECT_EQ(s.History().GetUndoCount(), 0u);
  // Without a row the command gives up before it opens a dialog, so the count stays at the one
  // cancelled dialog.
  EXPECT_FALSE(c.RunStaffProperties(s.host, nullptr));
  EXPECT_EQ(s.host.dialogs, 1);
}

TEST(StaffPropertiesJob, HidingOnTheLineOnlyTakesTheStaffOffThatLine) {
  CommandScore s(6, 2, 30000);
  CEditController& c = s.Controller();
  // Bar columns count from 0 here, so this goes to the line that holds the third column.
  c.GoTo(TGotoValues::kBarColumn, 2);
  const CSystem* first = c.GetCurrentLine()->GetFirstSystem();
  const CSystem* last = c.GetCurrentLine()->GetLastSystem();
  // The chosen line needs columns before and after it. Otherwise hiding on one line could not be
  // told from hiding to the start or end of the part.
  ASSERT_GT(first->GetIndex(), 0);
  ASSERT_LT(last->GetIndex(), 5);
  c.SetCursor(c.GetPageIndex(), c.GetLineIndex(), 1);
  CStaff* lower = s.grid->GetStaff(1);
  ASSERT_EQ(c.GetCurrentRow()->GetStaff(), lower);

  s.host.staffChoices.scope = 3;
  s.host.staffChoices.visibility = true;
  ASSERT_TRUE(c.RunStaffProperties(s.host, c.GetCurrentRow()));
  // The staff is hidden on the line, not deleted, so the part still has both staves.
  EXPECT_EQ(s.grid->GetStaffCount(), 2);
  for (int32_t i = 0; i < lower->GetMeasureCount(); ++i) {
    // If the line holds columns 2 and 3, for example, the lower staff must be hidden in those two
    // and visible in 0, 1, 4 and 5.
    const bool onLine = i >= first->GetIndex() && i <= last->GetIndex();
    EXPECT_EQ(lower->GetMeasure(i)->IsVisible(), !onLine) << i;
  }
  // Lines are looked up through their columns instead of being kept from before the job, because
  // the job changes the layout.
  EXPECT_TRUE(s.part->FindLineOfColumn(s.grid->GetSystem(0))->HasStaff(lower));
  EXPECT_FALSE(s.part->FindLineOfColumn(first)->HasStaff(lower));
  EXPECT_TRUE(s.part->FindLineOfColumn(s.grid->GetSystem(5))->HasStaff(lower));
  EXPECT_EQ(s.History().GetUndoCount(), 1u);

  // Show measures brings them back over the whole part.
  s.host.staffChoices.scope = 0;
  // Nothing here clears the visibility choice of the first run, so both choices are set and
  // showing has to win.
  s.host.staffChoices.showMeasures = true;
  // The lower staff no longer has a row on the line where it was hidden. The first line still
  // shows it, so the command can start from there.
  c.SetCursor(0, 0, 1);
  ASSERT_TRUE(c.RunStaffProperties(s.host, c.GetCurrentRow()));
  for (int32_t i = 0; i < lower->GetMeasureCount(); ++i) EXPECT_TRUE(lower->GetMeasure(i)->IsVisible()) << i;
  EXPECT_EQ(s.History().GetUndoCount(), 2u);
}

TEST(StaffPropertiesJob, StaffTypesSetTheirSpacingAndFiveLinesKeepFiveLines) {
  CommandScore s(2, 2, 30000);
  CStaff* plain = s.grid->GetStaff(0);
  CStaff* tab = s.grid->GetStaff(1);
  ASSERT_TRUE(tab->MakeTablatureStaff(s.Transaction(), 6, nullptr, false, nullptr));
  tab->SetLineSpacing(s.Transaction(), 914, 0, 1);
  // The rest gives the plain staff some music, so that the five-lines-to-five-lines run below has
  // something it could lose.
  ASSERT_NE(s.grid->GetSystem(0)->GetMeasure(0)->InsertWholeBarRest(s.Transaction()), nullptr);
  s.History().DeleteAll();
  // The staff type and spacing were changed after the score was laid out, so the pages are rebuilt
  // before the controller looks for rows.
  s.Paginate(30000);
  CEditController& c = s.Controller();
  ASSERT_TRUE(tab->IsTablatureStaff());

  s.host.staffChoices.scope = 1;
  s.host.staffChoices.staffType = true;
  s.host.staffChoices.kind = TStaffPropChoices::kFiveLines;
  c.SetCursor(0, 0, 1);
  ASSERT_TRUE(c.RunStaffProperties(s.host, c.GetCurrentRow()));
  EXPECT_FALSE(tab->IsTablatureStaff());
  // The tablature spacing of 914 becomes half of that, 457, in both columns. It does not take the
  // 609 of the other staff.
  EXPECT_EQ(LineSpacings(*tab), (std::vector<int32_t>{457, 457}));
  EXPECT_EQ(s.UndoLabels(), StaffJobLabels{"Staff properties"});

  // Five lines to five lines: the spacing and the music stay.
  const std::string before = DescribePart(*s.part);
  c.SetCursor(0, 0, 0);
  ASSERT_TRUE(c.RunStaffProperties(s.host, c.GetCurrentRow()));
  // 609 is this staff's own spacing from the start, so neither the job on the other staff nor this
  // one has touched it.
  EXPECT_EQ(LineSpacings(*plain), (std::vector<int32_t>{609, 609}));
  EXPECT_NE(s.grid->GetSystem(0)->GetMeasure(0)->GetWholeBarRest(), nullptr);
  EXPECT_EQ(DescribePart(*s.part), before);
  // The run succeeds but changes nothing, so it adds no step to the one from the first job.
  EXPECT_EQ(s.History().GetUndoCount(), 1u);

  // Back to tablature, then a percussion staff of one line.
  s.host.staffChoices.kind = TStaffPropChoices::kTablature;
  // Four differs from the six lines the staff had at first, which shows that the count comes from
  // the dialog and not from the earlier tablature.
  s.host.staffChoices.lineCount = 4;
  c.SetCursor(0, 0, 1);
  ASSERT_TRUE(c.RunStaffProperties(s.host, c.GetCurrentRow()));
  EXPECT_TRUE(tab->IsTablatureStaff());
  EXPECT_EQ(tab->GetMeasure(0)->GetLineCount(), 4);
  // 457 goes back to 914, so the way to five lines and back ends at the original spacing.
  EXPECT_EQ(LineSpacings(*tab), (std::vector<int32_t>{914, 914}));
  s.host.staffChoices.kind = TStaffPropChoices::kPercussion;
  s.host.staffChoices.lineCount = 1;
  s.host.staffChoices.verticalReference = 0x8004;
  // The cursor is not set again. It has to be still on this staff's row after the job before.
  ASSERT_TRUE(c.RunStaffProperties(s.host, c.GetCurrentRow()));
  EXPECT_TRUE(tab->IsPercussionStaff());
  EXPECT_EQ(tab->GetMeasure(1)->GetParam(CMeasure::kParamLineCount), 1);
  EXPECT_EQ(tab->GetMeasure(1)->GetParam(CMeasure::kParamBottomLinePosition), 0x8004);
  // The three steps are five lines, tablature and percussion; the run without a change left none.
  EXPECT_EQ(s.History().GetUndoCount(), 3u);
  ASSERT_TRUE(s.History().Undo());
  EXPECT_TRUE(tab->IsTablatureStaff());
}

TEST(PercussionMapJob, EveryPercussionStaffTakesTheFirstOnesLinesAndOneMap) {
  CommandScore s(3, 3, 30000);
  CStaff* first = s.grid->GetStaff(0);
  CStaff* plain = s.grid->GetStaff(1);
  CStaff* second = s.grid->GetStaff(2);
  CEditController& c = s.Controller();
  c.SetCursor(0, 0, 0);
  // With no percussion staff in the part the command fails before it opens a dialog.
  EXPECT_FALSE(c.EditDrumSet(s.host));
  EXPECT_EQ(s.host.dialogs, 0);

  first->MakePercussionStaff(s.Transaction(), nullptr);
  second->MakePercussionStaff(s.Transaction(), nullptr);
  // Only the first staff gets one line; the second keeps the setup that MakePercussionStaff gave
  // it. The two must differ here, or the job would have nothing to carry over.
  first->SetLineSetup(s.Transaction(), 0, 2, 1, 0x8004, 0);
  s.History().DeleteAll();
  const auto plainBefore = StaffParams(*plain);
  const TPercussionMaps plainMaps = plain->GetPercussionMaps();
  const TPercussionMaps firstMaps = first->GetPercussionMaps();
  TPercussionMaps wanted;
  // Marks one entry in each of two maps. The host gives this set back as the dialog's answer.
  wanted.Map(1)[TPercussionMaps::kMiddleEntry] = 42;
  wanted.Map(5)[0] = 36;
  s.host.drumMaps = wanted;

  // Cancel runs first on the same score, so anything it left behind would also show in the undo
  // labels and busy calls checked after the accepted run.
  s.host.ok = false;
  EXPECT_FALSE(c.EditDrumSet(s.host));
  EXPECT_EQ(s.History().GetUndoCount(), 0u);
  EXPECT_TRUE(s.host.busyCalls.empty());
  s.host.ok = true;
  ASSERT_TRUE(c.EditDrumSet(s.host));
  // The dialog opens with the line count and maps of the first percussion staff, as they were
  // before the job.
  EXPECT_EQ(s.host.shownLineCount, 1);
  EXPECT_EQ(s.host.shownMaps.Compare(firstMaps), 0);
  for (const CStaff* staff : {first, second}) {
    EXPECT_EQ(staff->GetPercussionMaps().Compare(wanted), 0);
    for (int32_t i = 0; i < staff->GetMeasureCount(); ++i) {
      EXPECT_EQ(staff->GetMeasure(i)->GetParam(CMeasure::kParamLineCount), 1);
      EXPECT_EQ(staff->GetMeasure(i)->GetParam(CMeasure::kParamBottomLinePosition), 0x8004);
    }
  }
  EXPECT_EQ(StaffParams(*plain), plainBefore);
  EXPECT_EQ(plain->GetPercussionMaps().Compare(plainMaps), 0);
  EXPECT_EQ(s.UndoLabels(), StaffJobLabels{"Staff properties"});
  EXPECT_EQ(s.host.busyCalls, (std::vector<bool>{true, false}));
  ASSERT_TRUE(s.History().Undo());
  // The second staff had five lines before the job, so the single line seen above came from it.
  // Lines and maps go back in one undo.
  EXPECT_EQ(second->GetMeasure(0)->GetParam(CMeasure::kParamLineCount), 5);
  EXPECT_NE(second->GetPercussionMaps().Compare(wanted), 0);
}

// The commands on the rich sample: one step each, undone and redone
// exactly.
TEST(ViewCommandsOnTheRichSample, EachIsOneStepThatUndoesAndRedoesExactly) {
  struct Case {
    const char* name;
    std::function<bool(CEditController&, TestCommandHost&, RichSample&)> run;
  };
  // SetCursor counts pages through all parts, so a part's first page is given by its index in the
  // score. The cases capture this lambda by reference, so it has to outlive them.
  const auto cursorOn = [](CEditController& c, const CPart* part, int32_t row) {
    c.SetCursor(part->GetFirstPage()->GetScoreIndex(), 0, row);
  };
  const std::vector<Case> cases = {
      {"insert column below",
       [&](CEditController& c, TestCommandHost&, RichSample& r) {
         cursorOn(c, r.piano, 0);
         return c.AddSystem();
       }},
      {"remove the line's columns",
       [&](CEditController& c, TestCommandHost&, RichSample& r) {
         cursorOn(c, r.violin, 0);
         return c.RemoveLineColumns();
       }},
      {"tablature to five lines",
       [&](CEditController& c, TestCommandHost& host, RichSample& r) {
         cursorOn(c, r.piano, 0);
         CStaff* tablature = r.piano->GetGrid()->GetStaff(2);
         EXPECT_TRUE(tablature->IsTablatureStaff());
         host.staffChoices.scope = 1;
         host.staffChoices.staffType = true;
         // The cursor is on the part's first row, so the row of the tablature staff has to be
         // searched for on the line.
         CStaffRow* row = c.GetCurrentLine()->FindRowOfStaff(tablature);
         EXPECT_NE(row, nullptr);
         return c.RunStaffProperties(host, row);
       }},
      {"percussion map",
       [&](CEditController& c, TestCommandHost& host, RichSample& r) {
         cursorOn(c, r.drums, 0);
         host.drumMaps.Map(5)[3] = 49;
         return c.EditDrumSet(host);
       }},
      {"erase everything",
       [&](CEditController& c, TestCommandHost&, RichSample& r) {
         cursorOn(c, r.piano, 0);
         c.SelectObjects(-1, -1, CPart::kAllStaves);
         c.EraseSelection();
         // The results of selecting and erasing are not looked at here. Whether anything happened
         // is decided by the comparison of states in the loop.
         return true;
       }},
      {"flip stems",
       [&](CEditController& c, TestCommandHost&, RichSample& r) {
         cursorOn(c, r.piano, 0);
         c.SelectObjects(-1, -1, CPart::kAllStaves);
         return c.FlipStems();
       }},
  };
  for (const Case& k : cases) {
    InlineJobs jobs;
    // A new document for each case keeps the cases independent of their order.
    auto d = MakeRichSampleDocument();
    RichSample r;
    r.piano = d->score->GetPartAt(0);
    r.violin = d->score->GetPartAt(1);
    r.drums = d->score->GetPartAt(2);
    TPageLayout layout;
    TPageSetup setup;
    setup.Width = 22000;
    setup.Height = 30000;
    setup.LeftMargin = setup.RightMargin = setup.TopMargin = setup.BottomMargin = 1000;
    layout.Setups = {setup};
    for (CPart* part : {r.piano, r.violin, r.drums}) part->SetLayoutDirect(layout);
    // The tablature staff is shown, so that it has rows.
    CStaff* tablature = r.piano->GetGrid()->GetStaff(2);
    // This has to happen before RebuildPages, which gives rows to the staves that are visible at
    // that time.
    for (int32_t i = 0; i < tablature->GetMeasureCount(); ++i) tablature->GetMeasure(i)->SetVisibleDirect(true);
    (void)d->score->RebuildPages(nullptr);  // it answers 1
    d->doc.GetUndoHistory().DeleteAll();
    TestViewServices view;
    TestCommandHost host;
    CEditController c(d->score, d->doc.GetTransaction(), &view);
    const ScoreState before = StateOf(*d);
    ASSERT_TRUE(k.run(c, host, r)) << k.name;
    const ScoreState after = StateOf(*d);
    // A command that changed nothing would pass the undo and redo comparisons below without
    // proving anything.
    EXPECT_NE(after, before) << k.name;
    EXPECT_EQ(d->doc.GetUndoHistory().GetUndoCount(), 1u) << k.name;
    ASSERT_TRUE(d->doc.GetUndoHistory().Undo()) << k.name;
    EXPECT_EQ(StateOf(*d), before) << k.name;
    ASSERT_TRUE(d->doc.GetUndoHistory().Redo()) << k.name;
    EXPECT_EQ(StateOf(*d), after) << k.name;
  }
}

// The sample score from its file: a column is inserted below its last line
// and a staff property set, the score is saved, opened again and drawn.
TEST(ViewCommandsOnAFile, InsertedColumnAndStaffSpacingSurviveSaveAndOpen) {
  // Declared first and so destroyed last, after both documents. The saved copy goes into its root
  // folder.
  ScratchUserFolders folders;
  InlineJobs jobs;
  // Goes up two levels, from /r/a/b to /r for example. A trailing slash in TEST_DATA_DIR would use
  // up one of them.
  const std::filesystem::path root = std::filesystem::path(TEST_DATA_DIR).parent_path().parent_path();
  CVarentolio4Doc doc;
  ASSERT_TRUE(doc.OnOpenDocument((root / "resources" / "samples" / "Chorale.zid").string()));
  CScore* score = doc.GetScore();
  (void)score->RebuildPages(nullptr);  // it answers 1
  CPart* part = score->GetPartAt(0);
  const int32_t columns = part->GetGrid()->GetSystemCount();
  TestViewServices view;
  TestCommandHost host;
  CEditController c(score, doc.GetTransaction(), &view);
  // The line index lies far past the end and relies on SetCursor to settle on the last line of the
  // last page.
  c.SetCursor(static_cast<int32_t>(score->GetPages().size()) - 1, 0x7fffffff, 0);
  // Read before AddSystem, because the new layout can put the cursor on another page.
  const int32_t contentWidth = c.GetCurrentPage()->GetContentWidth();
  ASSERT_TRUE(c.AddSystem());
  CStaffRow* row = c.GetCurrentRow();
  ASSERT_NE(row, nullptr);
  // As in the spacing test, one measure carries the new value and the job has to spread it, here
  // over the inserted column too.
  row->GetFirstMeasure()->SetParam(CMeasure::kParamLineDistance, 650);
  host.staffChoices.spacing = true;
  ASSERT_TRUE(c.RunStaffProperties(host, row));

  const std::string path = (folders.Root() / "inserted.zid").string();
  ASSERT_TRUE(doc.OnSaveDocument(path));
  CVarentolio4Doc reopened;
  ASSERT_TRUE(reopened.OnOpenDocument(path));
  CScore* again = reopened.GetScore();
  const CSystemManager* grid = again->GetPartAt(0)->GetGrid();
  ASSERT_EQ(grid->GetSystemCount(), columns + 1);
  EXPECT_EQ(grid->GetLastSystem()->GetWidth(), contentWidth);
  for (const CStaff* staff : grid->GetStaves()) {
    // Ossia staves are left out because the job does not change their spacing.
    if (!staff->IsOssia()) {
      EXPECT_EQ(LineSpacings(*staff), std::vector<int32_t>(static_cast<size_t>(columns + 1), 650));
    }
  }
  (void)again->RebuildPages(nullptr);  // it answers 1
  CScorePages rendered(*again, 48);
  ASSERT_GT(rendered.GetPageCount(), 0);
  // The last page is drawn because the inserted column is the last of its part.
  const TGfxSize size = rendered.GetPixelSize(rendered.GetPageCount() - 1);
  CDeviceContext picture(size.cx, size.cy);
  rendered.Draw(rendered.GetPageCount() - 1, picture);
  int inked = 0;
  for (int y = 0; y < size.cy; ++y) {
    // Each pixel that is not white counts as ink. The check asks only that the page shows
    // something, not how it looks.
    for (int x = 0; x < size.cx; ++x) inked += picture.GetPixel(x, y) != 0xffffff ? 1 : 0;
  }
  EXPECT_GT(inked, 0);
}

}  // namespace
