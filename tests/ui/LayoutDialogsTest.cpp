// The dialogs that format a score and shape its systems, on an opened
// sample score: Format Score, the moves of the dialogs that go through the
// score, Spacing, and the System Manager. Results are read from the score
// and its undo history.

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/application/ProgramGlobals.h"
#include "app/application/Varentolio4App.h"
#include "app/ui/ScrollListBox.h"
#include "display/ui/Varentolio4View.h"
#include "editing/controller/EditController.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/UndoHistory.h"
#include "formatting/ui/EMFSystemDlg.h"
#include "formatting/ui/FormatScoreDialog.h"
#include "formatting/ui/SpacingDlgWindow.h"
#include "formatting/ui/StaffPropDlg.h"
#include "formatting/ui/SystemManagerWindow.h"
#include "platform/strings/StringTable.h"
#include "score/file/ZidWriter.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "support/OpenScoreView.h"
#include "support/RichSampleScore.h"
#include "support/RunningApp.h"
#include "support/WindowActions.h"

namespace {

// Ids of program settings the tests set through g_pApp. The tests that compute with fixed units
// first set kMetricUnits to 0, after which one unit of an indent is stored as 9144 and one unit of
// a spacing distance as 914.4.
constexpr int32_t kMetricUnits = 48;
// How a move treats unapplied changes. As the tests use it, 0 asks the user, 1 applies them
// without asking and 2 discards them without asking.
constexpr int32_t kPendingChanges = 769;
constexpr int32_t kAskBeforeHiding = 770;

// The moves of the base with a derived dialog's two hooks counted.
class CMovingDialog : public CEMFPrevNextDialog {
 public:
  // The base's navigation buttons are really created, because the tests look them up by id to see
  // which are enabled.
  explicit CMovingDialog(wxWindow* parent) : CEMFPrevNextDialog(parent, 1, "Moves") {
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(CreateNavigationSizer());
    SetSizerAndFit(column);
  }
  // Runs the move as a button's id would, so the test needs neither to show the dialog nor to
  // press the button.
  void Navigate(int id) { OnNavigate(id); }
  int applied = 0;

 protected:
  // The decision is left to the base's ConfirmLeave, so the question and the option behind it are
  // what the test exercises.
  bool CanLeave() override { return ConfirmLeave(); }
  // Clearing the modified flag marks the changes as dealt with. A test that wants pending changes
  // again after an apply must call SetModified(true) itself. The counter tells an applied change
  // from a discarded one, since both end unmodified.
  bool ApplyChanges() override {
    ++applied;
    SetModified(false);
    return true;
  }
};

// Fixture for tests that open a dialog on the sample score, work its controls as a user would and
// then read the score. DriveDialog takes two callables: the first opens the dialog, the second
// acts on it while it is shown. Nearly every test relies on the undo count starting at zero, so
// helpers that change the score while preparing it must empty the history again.
class LayoutDialogsTest : public OpenScoreViewTest {
 protected:
  void SetUp() override {
    OpenSample(false);
    // A fatal assertion inside OpenSample returns from OpenSample alone. Without this check the
    // lines below would go on to use a document and view that may not exist.
    if (HasFatalFailure()) return;
    // With the history emptied, an undo count of 1 later means exactly one step made by the test's
    // own dialog.
    Doc().GetUndoHistory().DeleteAll();
    Controller().SetCursor(0, 0, 0);
    (void)Controller().ResyncCursor();
  }

  CVarentolio4Doc& Doc() { return m_document->GetDoc(); }
  CScore& Score() { return *Doc().GetScore(); }
  CEditController& Controller() { return *m_view->GetController(); }
  CPart& Part() { return *Score().GetPartAt(0); }
  wxWindow* Frame() { return App().GetMainFrame(); }
  size_t UndoCount() { return Doc().GetUndoHistory().GetUndoCount(); }
  // Writes the score out in memory. Comparing two such results shows whether a cancelled or undone
  // dialog left behind a change in anything the writer stores, without naming the fields one by
  // one.
  std::vector<uint8_t> Bytes() {
    CZidWriter writer;
    Score().WriteZid(writer);
    return writer.GetBytes();
  }
  static void Click(wxWindow* window, wxPoint at = wxDefaultPosition) {
    // The assertion leaves this helper but not the calling test, which goes on with a failure
    // recorded.
    ASSERT_NE(window, nullptr);
    ClickOn(*window, at);
    Settle();
  }
  // The click gives the field the focus, and Ctrl+A selects the old text so that the typed text
  // replaces it. Real key events are used so that the dialog's own change handling runs.
  static void Type(wxWindow* field, const std::string& text) {
    Click(field);
    wxUIActionSimulator keys;
    keys.Char('a', wxMOD_CONTROL);
    keys.Text(text.c_str());
    Settle();
  }
  static std::string Text(wxWindow* field) { return static_cast<wxTextCtrl*>(field)->GetValue().utf8_string(); }
  static void Choose(wxWindow* window, int entry) {
    auto* choice = static_cast<wxChoice*>(window);
    // SetSelection changes the shown entry without sending an event. The dialog would not hear of
    // the choice, so the event a user's pick causes is built and processed by hand below.
    choice->SetSelection(entry);
    wxCommandEvent changed(wxEVT_CHOICE, choice->GetId());
    changed.SetEventObject(choice);
    changed.SetInt(entry);
    choice->GetEventHandler()->ProcessEvent(changed);
    Settle();
  }
  // The part gets staves up to the count, every one shown on the first line.
  void ShowStavesOnFirstLine(int staves) {
    // Works in two rounds, because the new staves have to be part of the rebuilt pages before the
    // first line's columns can be walked to make them visible. Staves are added until the regular
    // ones reach the count; a part that already has enough gets none.
    CSystemManager& grid = *Part().GetGrid();
    CEditTransaction& transaction = Doc().GetTransaction();
    transaction.Begin(0);
    while (grid.CountRegularStaves() < staves) (void)grid.InsertStaff(transaction, 0, grid.GetStaffCount());
    transaction.End();
    (void)Score().RebuildPages(nullptr);
    // The cursor is set again after the rebuild, so that GetCurrentLine below answers from the new
    // layout.
    Controller().SetCursor(0, 0, 0);
    (void)Controller().ResyncCursor();
    transaction.Begin(0);
    // Visibility is held per measure and staff, so every column of the line is visited for each
    // staff from 0 to staves - 1.
    for (const TLineColumn& column : Controller().GetCurrentLine()->GetColumns()) {
      for (int s = 0; s < staves; ++s) column.column->GetMeasure(s)->SetVisible(transaction, true);
    }
    transaction.End();
    (void)Score().RebuildPages(nullptr);
    Controller().SetCursor(0, 0, 0);
    (void)Controller().ResyncCursor();
    // Drops the steps made by this preparation, so that the tests can still count from zero.
    Doc().GetUndoHistory().DeleteAll();
  }
  // Looks the row up anew at each call. Keep no reference across an edit or a rebuild; call it
  // again to read the present layout.
  const CStaffRow& FirstRow() { return *Controller().GetCurrentLine()->GetRow(0); }
};

// ---- Format Score ----

TEST_F(LayoutDialogsTest, FormatScoreFindsTheOptimalScaleAndAppliesTickedSettingsAsOneStep) {
  ASSERT_EQ(Score().GetParam(0), 0);
  const std::vector<uint8_t> before = Bytes();
  CFormatScoreDialog dialog(Frame());
  // Nothing ticked: the job's step is empty and leaves no undo entry.
  EXPECT_TRUE(DriveDialog<CFormatScoreDialog>([&] { (void)Controller().OnFormatScore(dialog); },
                                              [&](CFormatScoreDialog& shown) {
    // The scale field is enabled by its tick box, so it has to be disabled at first and enabled
    // after the click.
    EXPECT_FALSE(shown.FindWindow(CFormatScoreDialog::kIdScale)->IsEnabled());
    Click(shown.FindWindow(CFormatScoreDialog::kIdScaleScore));
    EXPECT_TRUE(shown.FindWindow(CFormatScoreDialog::kIdScale)->IsEnabled());
    EXPECT_EQ(Text(shown.FindWindow(CFormatScoreDialog::kIdScale)), "100");
    Click(shown.FindWindow(CFormatScoreDialog::kIdFindOptimal));
    // Compared with the value the dialog itself holds rather than a fixed number, so the test does
    // not depend on the sample's size.
    EXPECT_EQ(Text(shown.FindWindow(CFormatScoreDialog::kIdScale)), std::to_string(shown.optimalScale));
    // A second click unticks the box again. Without it OK would apply the scale found, and the
    // empty job tested here would not be empty.
    Click(shown.FindWindow(CFormatScoreDialog::kIdScaleScore));
    Click(shown.FindWindow(wxID_OK));
  }));
  EXPECT_EQ(UndoCount(), 0u);
  EXPECT_EQ(Bytes(), before);

  // Spacing and measures per system ticked: one step, undone at once.
  CFormatScoreDialog second(Frame());
  EXPECT_TRUE(DriveDialog<CFormatScoreDialog>([&] { (void)Controller().OnFormatScore(second); },
                                              [&](CFormatScoreDialog& shown) {
    Click(shown.FindWindow(CFormatScoreDialog::kIdSetSpacing));
    Type(shown.FindWindow(CFormatScoreDialog::kIdOverStaff), "0.75");
    Click(shown.FindWindow(CFormatScoreDialog::kIdSetMeasures));
    Type(shown.FindWindow(CFormatScoreDialog::kIdMeasures), "2");
    Click(shown.FindWindow(wxID_OK));
  }));
  ASSERT_EQ(UndoCount(), 1u);
  EXPECT_EQ(UndoLabels().front(), "Format score");
  // This test leaves the unit setting alone, so the factor is taken from the unit the dialog used.
  // The 0.75 typed is stored as 2700 with a factor of 3600, or as 6858 with 9144.
  const int32_t unit = second.unitTextId == 52001 ? 3600 : 9144;
  EXPECT_EQ(Part().GetGrid()->GetSystem(0)->GetMeasure(0)->GetParam(CMeasure::kParamTopDistance),
            static_cast<int32_t>(0.75 * unit));
  EXPECT_EQ(Controller().GetCurrentLine()->GetColumnCount(), 2);
  // One Undo has to take back the spacing and the measures per system together; the bytes show
  // that nothing of either remains.
  ASSERT_TRUE(Doc().GetUndoHistory().Undo());
  EXPECT_EQ(Bytes(), before);
}

TEST_F(LayoutDialogsTest, FormatScoreWithAnIndentGivesEveryLineItsBars) {
  // Fixes the unit, so that the 1.5 typed below is expected as 1.5 * 9144 = 13716.
  ASSERT_TRUE(g_pApp->SetPropInt(kMetricUnits, 0));
  CFormatScoreDialog dialog(Frame());
  EXPECT_TRUE(DriveDialog<CFormatScoreDialog>([&] { (void)Controller().OnFormatScore(dialog); },
                                              [&](CFormatScoreDialog& shown) {
    Click(shown.FindWindow(CFormatScoreDialog::kIdSetIndents));
    Type(shown.FindWindow(CFormatScoreDialog::kIdIndent), "1.5");
    Click(shown.FindWindow(CFormatScoreDialog::kIdSetMeasures));
    Type(shown.FindWindow(CFormatScoreDialog::kIdMeasures), "2");
    Click(shown.FindWindow(wxID_OK));
  }));
  ASSERT_EQ(UndoCount(), 1u);
  // The indent is checked twice: here as stored on the system, and further down as the left indent
  // of the line laid out from it.
  EXPECT_EQ(Part().GetGrid()->GetSystem(0)->GetParam(kSystemLeftIndent), static_cast<int32_t>(1.5 * 9144));
  // Two bars on every line, the first, indented, as the others; the last
  // line may hold what is left.
  const auto shape = [](const CPart& part) {
    // Column counts of the lines in page and line order. Five bars at two to a line would give 2,
    // 2, 1.
    std::vector<int32_t> counts;
    for (int32_t p = 0; p < part.GetPageCount(); ++p) {
      for (int32_t l = 0; l < part.GetPage(p)->GetLineCount(); ++l) {
        counts.push_back(part.GetPage(p)->GetLine(l)->GetColumnCount());
      }
    }
    return counts;
  };
  const std::vector<int32_t> counts = shape(Part());
  // The loop below skips the last line, so three lines are needed for it to check at least one
  // line after the indented first.
  ASSERT_GE(counts.size(), 3u);
  for (size_t l = 0; l + 1 < counts.size(); ++l) EXPECT_EQ(counts[l], 2) << "line " << l;
  EXPECT_LE(counts.back(), 2);
  EXPECT_EQ(Part().GetPage(0)->GetLine(0)->GetLeftIndent(), static_cast<int32_t>(1.5 * 9144));
  // Saved and opened again, the lines stay as formatted.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("formatted-" + std::to_string(::getpid()) + ".zid")).string();
  ASSERT_TRUE(Doc().OnSaveDocument(path));
  {
    // A separate document reads the file back, so the counts come from what was saved and not from
    // the score still in memory. Its pages are rebuilt first, as a fresh layout is what could lose
    // the formatted line breaks.
    CVarentolio4Doc reread;
    ASSERT_TRUE(reread.OnOpenDocument(path));
    ASSERT_NE(reread.GetScore(), nullptr);
    (void)reread.GetScore()->RebuildPages(nullptr);  // it answers 1
    EXPECT_EQ(shape(*reread.GetScore()->GetPartAt(0)), counts);
  }
  std::filesystem::remove(path);
}

TEST_F(LayoutDialogsTest, OpenPageSetupClosesFormatScoreAndOpensThePageSetup) {
  const std::vector<uint8_t> before = Bytes();
  // Queued before anything opens: it answers the page setup, which comes up by itself once Format
  // Score has closed. Cancelling it keeps the score as it was.
  m_dialogs.answers.push_back(wxID_CANCEL);
  CFormatScoreDialog dialog(Frame());
  EXPECT_TRUE(DriveDialog<CFormatScoreDialog>([&] { (void)Controller().OnFormatScore(dialog); },
                                              [&](CFormatScoreDialog& shown) {
    // A ticked setting makes the check meaningful: leaving by the page setup button must not apply
    // it, so the undo count stays 0.
    Click(shown.FindWindow(CFormatScoreDialog::kIdSetSpacing));
    Click(shown.FindWindow(CFormatScoreDialog::kIdOpenPageSetup));
    EXPECT_FALSE(shown.IsModal());
  }));
  // The page setup is waited for, since it need not be up yet when the Format Score dialog has
  // returned.
  ASSERT_TRUE(PumpUntil([&] { return !m_dialogs.shown.empty(); }));
  EXPECT_EQ(m_dialogs.shown.front().title, LoadString(46027));
  EXPECT_EQ(UndoCount(), 0u);
  EXPECT_EQ(Bytes(), before);
}

// ---- moving through the score ----

TEST_F(LayoutDialogsTest, MovesAskAboutPendingChangesAsTheOptionSays) {
  // The moves below need a second system to go to; in a score of one line they would prove
  // nothing.
  ASSERT_TRUE(Controller().HasNextLine());
  ASSERT_TRUE(g_pApp->SetPropInt(kPendingChanges, 0));
  CMovingDialog dialog(Frame());
  dialog.SetEditController(&Controller());
  dialog.EnableNavigation(true);
  // The cursor stands on the first line, so there is nothing to go back to and the three backward
  // moves are disabled.
  for (const int id : {CEMFPrevNextDialog::kIdPrevPart, CEMFPrevNextDialog::kIdPrevPage,
                       CEMFPrevNextDialog::kIdPrevSystem}) {
    EXPECT_FALSE(dialog.FindWindow(id)->IsEnabled()) << id;
  }
  EXPECT_TRUE(dialog.FindWindow(CEMFPrevNextDialog::kIdNextSystem)->IsEnabled());

  // Cancel in the question: the cursor stays.
  dialog.SetModified(true);
  // Answers are queued before the move that raises the question, because Navigate returns only
  // after the question is answered.
  m_dialogs.answers.push_back(wxID_CANCEL);
  dialog.Navigate(CEMFPrevNextDialog::kIdNextSystem);
  ASSERT_EQ(m_dialogs.shown.size(), 1u);
  EXPECT_EQ(m_dialogs.shown[0].message, LoadString(112));
  EXPECT_EQ(Controller().GetLineIndex(), 0);
  EXPECT_TRUE(dialog.IsModified());

  // Apply with the box ticked: applied, and from now on without asking.
  m_dialogs.answers.push_back(wxID_YES);
  // The ticked box in the question is what turns the option from 0 to 1, checked below; the answer
  // alone decides just this one move.
  m_dialogs.tickCheckBoxes = true;
  dialog.Navigate(CEMFPrevNextDialog::kIdNextSystem);
  EXPECT_EQ(dialog.applied, 1);
  EXPECT_EQ(g_pApp->GetPropInt(kPendingChanges), 1);
  // The next system is either the second line of this page or the first line of the next page,
  // depending on how the sample is laid out.
  EXPECT_TRUE(Controller().GetLineIndex() == 1 || Controller().GetPageIndex() == 1);
  EXPECT_TRUE(dialog.FindWindow(CEMFPrevNextDialog::kIdPrevSystem)->IsEnabled());
  dialog.SetModified(true);
  dialog.Navigate(CEMFPrevNextDialog::kIdPrevSystem);
  EXPECT_EQ(dialog.applied, 2);
  // Still two questions in all: this move applied its changes, as the counter shows, without
  // raising a third.
  EXPECT_EQ(m_dialogs.shown.size(), 2u);
  EXPECT_EQ(Controller().GetLineIndex(), 0);

  // Discard without asking: the changes are dropped as the Discard button drops them.
  ASSERT_TRUE(g_pApp->SetPropInt(kPendingChanges, 2));
  dialog.SetModified(true);
  dialog.Navigate(CEMFPrevNextDialog::kIdNextSystem);
  // Unmodified while the applied counter stays at 2 means the changes were dropped and not
  // applied.
  EXPECT_FALSE(dialog.IsModified());
  EXPECT_EQ(dialog.applied, 2);
  EXPECT_EQ(m_dialogs.shown.size(), 2u);
}

// ---- Spacing ----

TEST_F(LayoutDialogsTest, SpacingMovesTheStaffAtOnceAndCancelRestoresTheSystem) {
  ASSERT_TRUE(g_pApp->SetPropInt(kMetricUnits, 0));
  ASSERT_TRUE(Controller().HasNextLine());
  const int32_t above = FirstRow().GetSpaceAbove();
  const std::vector<uint8_t> before = Bytes();
  {
    CENFSpacingDlgWindow dialog(Frame());
    dialog.SetEditController(&Controller());
    EXPECT_TRUE(DriveDialog<CENFSpacingDlgWindow>([&] { (void)dialog.ShowModal(); }, [&](CENFSpacingDlgWindow& shown) {
      EXPECT_EQ(shown.GetTable().GetCount(), Controller().GetCurrentLine()->GetRowCount());
      // 9144 shown as 10.0 makes 914.4 stored units to one shown unit, the factor the expected
      // distances below are worked out with.
      EXPECT_DOUBLE_EQ(shown.ToShownUnit(9144), 10.0);
      shown.BeginDistanceEdit(0, CENFSpacingDlgWindow::kTopColumn);
      Type(shown.FindWindow(CENFSpacingDlgWindow::kIdTop), "10");
      // Read while the dialog is still open: the typed distance reaches the layout at once, before
      // OK.
      EXPECT_EQ(FirstRow().GetSpaceAbove(), 9144);
      // With a cell being edited, the first OK ends the edit and leaves the dialog open, so the
      // table can be read afterwards. The Cancel that follows must still undo the distance, though
      // the cell's edit was accepted.
      Click(shown.FindWindow(wxID_OK));
      EXPECT_TRUE(shown.IsModal());
      EXPECT_NE(shown.GetTable().GetText(0).find("\t10.0\t"), std::string::npos) << shown.GetTable().GetText(0);
      Click(shown.FindWindow(wxID_CANCEL));
    }));
  }
  EXPECT_EQ(FirstRow().GetSpaceAbove(), above);
  EXPECT_EQ(UndoCount(), 0u);
  EXPECT_EQ(Bytes(), before);

  // To the next system and back: Cancel takes back only what came after.
  {
    CENFSpacingDlgWindow dialog(Frame());
    dialog.SetEditController(&Controller());
    EXPECT_TRUE(DriveDialog<CENFSpacingDlgWindow>([&] { (void)dialog.ShowModal(); }, [&](CENFSpacingDlgWindow& shown) {
      shown.BeginDistanceEdit(0, CENFSpacingDlgWindow::kTopColumn);
      Type(shown.FindWindow(CENFSpacingDlgWindow::kIdTop), "12");
      // Moving on turns the edit made so far into an undo step of its own. Cancel can therefore no
      // longer reach it.
      Click(shown.FindWindow(CEMFPrevNextDialog::kIdNextSystem));
      EXPECT_EQ(UndoCount(), 1u);
      Click(shown.FindWindow(CEMFPrevNextDialog::kIdPrevSystem));
      shown.BeginDistanceEdit(0, CENFSpacingDlgWindow::kTopColumn);
      Type(shown.FindWindow(CENFSpacingDlgWindow::kIdTop), "14");
      EXPECT_EQ(FirstRow().GetSpaceAbove(), static_cast<int32_t>(14 * 914.4));
      Click(shown.FindWindow(wxID_CANCEL));
    }));
  }
  // The result is the 12 entered before the move, not the 14 and not the first distance. 12 *
  // 914.4 is 10972.8, cut to 10972; the cancelled 14 had stood at 12801.
  EXPECT_EQ(FirstRow().GetSpaceAbove(), static_cast<int32_t>(12 * 914.4));
  ASSERT_EQ(UndoCount(), 1u);
  EXPECT_EQ(UndoLabels().front(), "Change spacing");
}

TEST_F(LayoutDialogsTest, SpacingCopiesToAllSystemsInOneStep) {
  ASSERT_TRUE(g_pApp->SetPropInt(kMetricUnits, 0));
  CENFSpacingDlgWindow dialog(Frame());
  dialog.SetEditController(&Controller());
  EXPECT_TRUE(DriveDialog<CENFSpacingDlgWindow>([&] { (void)dialog.ShowModal(); }, [&](CENFSpacingDlgWindow& shown) {
    Type(shown.FindWindow(CENFSpacingDlgWindow::kIdSystemSpacing), "23.5");
    // The copy mode is checked, not set: all systems is what the dialog starts with, and the copy
    // below relies on it.
    EXPECT_EQ(static_cast<wxChoice*>(shown.FindWindow(CENFSpacingDlgWindow::kIdCopyMode))->GetSelection(),
              CENFSpacingDlgWindow::kCopyAllSystems);
    Click(shown.FindWindow(CENFSpacingDlgWindow::kIdCopy));
    Click(shown.FindWindow(wxID_OK));
  }));
  int lines = 0;
  for (int32_t p = 0; p < Part().GetPageCount(); ++p) {
    const CPage* page = Part().GetPage(p);
    for (int32_t l = 0; l < page->GetLineCount(); ++l, ++lines) {
      // 23.5 * 914.4 is 21488.4, cut to 21488, expected on every line of every page.
      EXPECT_EQ(page->GetLine(l)->GetVerticalGap(), static_cast<int32_t>(23.5 * 914.4)) << p << " " << l;
    }
  }
  // Guards against a sample with a single line, where copying to all systems could not be seen to
  // work.
  EXPECT_GT(lines, 1);
  ASSERT_EQ(UndoCount(), 1u);
  EXPECT_EQ(UndoLabels().front(), "Change spacing");
}

TEST_F(LayoutDialogsTest, StaffPropertiesOpenLineStaffSpacingLeadsOnToTheSpacingDialog) {
  // The press that places the context menu's commands, over a staff; the
  // busy document keeps it from editing anything.
  Doc().SetBusy(true);
  bool placed = false;
  const wxSize size = m_view->GetWindow()->GetClientSize();
  // Steps down the middle of the window four pixels at a time until a press lands where the
  // controller can place its cursor. That way the test needs no fixed position of a staff.
  for (int y = 0; y < size.y && !placed; y += 4) {
    m_view->OnButtonDown(true, 0, TGfxPoint{size.x / 2, y});
    // The press leaves its place as the drag anchor in document coordinates, which already allow
    // for scrolling, so the anchor is used for the lookup instead of the window's y.
    const TGfxPoint at = m_view->GetDragAnchorInDocument();
    int32_t lineX = 0;
    placed = Controller().PlaceCursorAt(Controller().MakePoint(at.x, at.y), lineX) != nullptr;
  }
  Doc().SetBusy(false);
  ASSERT_TRUE(placed);
  const std::vector<uint8_t> before = Bytes();
  bool staffShown = false;
  bool spacingShown = false;
  // Called for the dialogs the program shows; the type decides what to do. True tells the fixture
  // that the dialog is being driven here, false leaves it to the usual handling.
  m_dialogs.drive = [&](wxDialog* shown) {
    if (auto* staff = dynamic_cast<CStaffPropDlg*>(shown)) {
      staffShown = true;
      // The click is put off until the dialog's events are running. Pressing the button inside
      // this callback would come before the dialog is shown.
      staff->CallAfter([staff] {
        WaitShown(*staff);
        Click(staff->FindWindow(CStaffPropDlg::kIdOpenSpacing));
      });
      return true;
    }
    if (auto* spacing = dynamic_cast<CENFSpacingDlgWindow*>(shown)) {
      spacingShown = true;
      spacing->CallAfter([spacing] {
        WaitShown(*spacing);
        Click(spacing->FindWindow(wxID_CANCEL));
      });
      return true;
    }
    return false;
  };
  wxCommandEvent command(wxEVT_MENU, 35027);
  // The command is posted and not processed here, so the modal dialogs run inside PumpUntil below
  // and the wait can watch for them.
  wxPostEvent(App().GetMainFrame(), command);
  EXPECT_TRUE(PumpUntil([&] { return spacingShown; }));
  Settle();
  // The callback refers to local variables of this test, so it is taken out before they go.
  m_dialogs.drive = nullptr;
  EXPECT_TRUE(staffShown);
  EXPECT_FALSE(Controller().IsSpacingOpen());
  EXPECT_EQ(UndoCount(), 0u);
  EXPECT_EQ(Bytes(), before);
}

// ---- System Manager ----

TEST_F(LayoutDialogsTest, SystemManagerInsertsAndRenamesInTheSuperSystemOnly) {
  ShowStavesOnFirstLine(2);
  CEMFSystemDlg request(Frame());
  CEMFSystemDlgWindow dialog(Frame(), &request, false);
  dialog.SetEditController(&Controller());
  EXPECT_TRUE(DriveDialog<CEMFSystemDlgWindow>([&] { (void)dialog.ShowModal(); }, [&](CEMFSystemDlgWindow& shown) {
    CScrollListBox& table = shown.GetTable();
    // The score's instrument templates open from here; cancelled, they change nothing.
    const size_t dialogs = m_dialogs.shown.size();
    m_dialogs.answers.push_back(wxID_CANCEL);
    Click(shown.FindWindow(CEMFSystemDlgWindow::kIdInstrumentTemplates));
    ASSERT_EQ(m_dialogs.shown.size(), dialogs + 1);
    EXPECT_EQ(m_dialogs.shown.back().title, "Instrument Templates");
    // Applied to one system, the dialog must not let the list of parts change. Inserting, removing
    // and editing a part's row are therefore all expected to be refused until the super system is
    // chosen.
    Choose(shown.FindWindow(CEMFSystemDlgWindow::kIdApplyTo), CEMFSystemDlgWindow::kApplySystem);
    const int line = shown.GetFirstPartLine();
    Click(&table, wxPoint(4, line * table.GetCharHeight() + 2));
    EXPECT_EQ(table.GetCurSel(), line);
    for (const int id : {CEMFSystemDlgWindow::kIdInsertAbove, CEMFSystemDlgWindow::kIdInsertBelow,
                         CEMFSystemDlgWindow::kIdRemove}) {
      EXPECT_FALSE(shown.FindWindow(id)->IsEnabled()) << id;
    }
    shown.BeginRowEdit(0, 1);
    EXPECT_FALSE(shown.IsEditingCell());

    // Adding a part switches the dialog to the super system by itself, after which the same
    // buttons and the row edit refused above have to work.
    Click(shown.FindWindow(CEMFSystemDlgWindow::kIdAddPart));
    EXPECT_EQ(static_cast<wxChoice*>(shown.FindWindow(CEMFSystemDlgWindow::kIdControlling))->GetSelection(),
              CEMFSystemDlgWindow::kSuper);
    Click(&table, wxPoint(4, line * table.GetCharHeight() + 2));
    EXPECT_TRUE(shown.FindWindow(CEMFSystemDlgWindow::kIdInsertAbove)->IsEnabled());
    EXPECT_TRUE(shown.FindWindow(CEMFSystemDlgWindow::kIdRemove)->IsEnabled());
    shown.BeginRowEdit(0, 1);
    ASSERT_TRUE(shown.IsEditingCell());
    static_cast<wxComboBox*>(shown.FindWindow(CEMFSystemDlgWindow::kIdNameCombo))->SetValue("Drum");
    // The first OK takes over the name and closes the cell's edit; the second closes the dialog.
    Click(shown.FindWindow(wxID_OK));
    EXPECT_FALSE(shown.IsEditingCell());
    EXPECT_EQ(shown.GetRows().GetName(0), "Drum");
    Click(shown.FindWindow(wxID_OK));
  }));
  // The name reaches further than the label: choosing "Drum" makes the first staff a percussion
  // staff.
  EXPECT_TRUE(Part().GetGrid()->GetRegularStaff(0)->IsPercussionStaff());
  // The added part and the new name go into the history together as one step.
  ASSERT_EQ(UndoCount(), 1u);
  EXPECT_EQ(UndoLabels().front(), "System manager changes");
}

TEST_F(LayoutDialogsTest, SystemManagerHidingAStaffOffersANewDocumentAndRefusesNoStaffAtAll) {
  ShowStavesOnFirstLine(3);
  const std::vector<uint8_t> before = Bytes();
  ASSERT_TRUE(g_pApp->SetPropBool(kAskBeforeHiding, true));
  // No staff visible: refused with a message.
  {
    CEMFSystemDlg request(Frame());
    CEMFSystemDlgWindow dialog(Frame(), &request, false);
    dialog.SetEditController(&Controller());
    EXPECT_TRUE(DriveDialog<CEMFSystemDlgWindow>([&] { (void)dialog.ShowModal(); }, [&](CEMFSystemDlgWindow& shown) {
      // There are kBoxCount boxes at most, while the part may have more rows, so both limits are
      // needed. Clicking just the ticked boxes makes each click untick one, whatever was visible
      // before.
      for (int j = 0; j < shown.GetRows().GetSize() && j < CEMFSystemDlgWindow::kBoxCount; ++j) {
        if (shown.GetBox(shown.GetFirstPartLine() + j).GetValue()) Click(&shown.GetBox(shown.GetFirstPartLine() + j));
      }
      // Apply is refused with a message and the dialog stays open, so Cancel is still needed to
      // close it.
      Click(shown.FindWindow(CEMFSystemDlgWindow::kIdApply));
      Click(shown.FindWindow(wxID_CANCEL));
    }));
  }
  ASSERT_EQ(m_dialogs.shown.size(), 1u);
  EXPECT_EQ(m_dialogs.shown[0].message, LoadString(167));
  EXPECT_EQ(UndoCount(), 0u);
  EXPECT_EQ(Bytes(), before);

  // One staff taken out, OK, "OK-New": a new document without it.
  const std::string described = DescribeScore(Score());
  const int32_t staves = Part().GetGrid()->CountRegularStaves();
  // Yes stands for the "OK-New" answer: the change goes to a new document and this one keeps its
  // staves.
  m_dialogs.answers.push_back(wxID_YES);
  EXPECT_TRUE(DriveDialog<CEMFSystemDlgWindow>(
      [&] {
        wxCommandEvent command(wxEVT_MENU, 32819);
        wxPostEvent(App().GetMainFrame(), command);
        Settle();
      },
      [&](CEMFSystemDlgWindow& shown) {
        // The second part line is unticked, so two of the three staves stay visible and the
        // refusal tested above does not come up.
        Click(&shown.GetBox(shown.GetFirstPartLine() + 1));
        Click(shown.FindWindow(wxID_OK));
      }));
  // The list of shown messages runs on from the first half of the test, so the new question is the
  // second entry.
  ASSERT_EQ(m_dialogs.shown.size(), 2u);
  EXPECT_EQ(m_dialogs.shown[1].message, LoadString(47));
  // The opened score has to stay whole: same description, same staves, no undo step.
  EXPECT_EQ(DescribeScore(Score()), described);
  EXPECT_EQ(Part().GetGrid()->CountRegularStaves(), staves);
  EXPECT_EQ(UndoCount(), 0u);
  const wxDocVector documents = App().GetDocManager()->GetDocumentsVector();
  ASSERT_EQ(documents.size(), 2u);
  auto* made = dynamic_cast<CScoreDocument*>(documents[1]);
  ASSERT_NE(made, nullptr);
  // In the new document the staff is gone from the grid and not merely hidden, so the count is one
  // less.
  EXPECT_EQ(made->GetDoc().GetScore()->GetPartAt(0)->GetGrid()->CountRegularStaves(), staves - 1);
}

}  // namespace
