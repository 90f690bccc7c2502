// The score dialogs on an opened sample score, typed into and clicked
// through the X server: Go To, Add empty pages, Unify Score, Part Name, the
// cell rectangles of tabbed lists, the association of scanned pages with
// score pages, and re-linking the rows of a system to other staves. Results
// are read from the score and its undo history.

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/application/ProgramGlobals.h"
#include "app/application/Varentolio4App.h"
#include "app/ui/ScoreDocument.h"
#include "app/ui/ScrollListBox.h"
#include "app/ui/dialogs/AddEmptyPagesDlg.h"
#include "app/ui/dialogs/AssociateDlg.h"
#include "app/ui/dialogs/GotoDlg.h"
#include "app/ui/dialogs/ListBoxCells.h"
#include "app/ui/dialogs/PartNameDlg.h"
#include "app/ui/dialogs/RelinkDlg.h"
#include "app/ui/dialogs/UnifyScoreDialog.h"
#include "display/ui/Varentolio4View.h"
#include "editing/controller/EditController.h"
#include "editing/controller/ScoreCommandHost.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/UndoHistory.h"
#include "images/library/ImageFiles.h"
#include "images/library/ImageRec.h"
#include "images/pdf/PdfFixtures.h"
#include "images/pdf/PdfToTiff.h"
#include "images/ui/PdfToTiffDialogs.h"
#include "images/ui/PreviewWnd.h"
#include "score/layout/Page.h"
#include "score/layout/PageImageList.h"
#include "score/layout/PageLine.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/UserNotices.h"
#include "support/OpenScoreView.h"
#include "support/RunningApp.h"
#include "support/ScreenShot.h"
#include "support/WindowActions.h"

namespace {

using namespace std::chrono_literals;

// What the score view asks of its window for these commands: the dialogs
// themselves.
class CDialogsHost : public IScoreCommandHost, public IUserNotices {
 public:
  // The parent is borrowed and has to outlive the host; the dialogs opened here become its
  // children.
  explicit CDialogsHost(wxWindow* parent) : m_parent(parent) {}
  IUserNotices& GetNotices() override { return *this; }
  // Notices are dropped, so a command that gives one does not stop to wait for an answer.
  void ShowNotice(int32_t, ENoticeIcon) override {}
  void SetBusy(bool) override {}
  // The dialogs these tests do not need answer false, as if the user had cancelled them.
  bool RunStaffPropDlg(const CStaffRow&, TStaffPropChoices&) override { return false; }
  bool RunDrumSetDlg(TPercussionMaps&, int32_t) override { return false; }
  // The leading :: is needed, because inside the class the plain name finds this member and hides
  // the free function that opens the real dialog.
  bool RunGotoDlg(TGotoValues& values) override { return ::RunGotoDlg(m_parent, values); }
  bool RunNewPartDlg(TPartInfo&, TPageLayout&) override { return false; }
  // The first argument is left untouched; only the numbers of systems and measures come from the
  // dialog.
  bool RunAddEmptyPagesDlg(int32_t&, int32_t& lines, int32_t& bars) override {
    return ::RunAddEmptyPagesDlg(m_parent, lines, bars);
  }

 private:
  wxWindow* m_parent;
};

// Opens the sample score and offers helpers that work the dialogs with real clicks and keys, then
// read the outcome from the score. Helpers that change pages outside a command have to rebuild the
// layout and resync the cursor themselves before the current line is read.
class ScoreDialogsTest : public OpenScoreViewTest {
 protected:
  void SetUp() override {
    OpenSample(false);
    // A failed ASSERT in OpenSample only returns from OpenSample, so it is checked here before the
    // document is used.
    if (HasFatalFailure()) return;
    // The tests count undo steps from zero, so whatever opening left in the history is removed.
    Doc().GetUndoHistory().DeleteAll();
  }

  CVarentolio4Doc& Doc() { return m_document->GetDoc(); }
  CScore& Score() { return *Doc().GetScore(); }
  CEditController& Controller() { return *m_view->GetController(); }
  CPart& Part() { return *Score().GetPartAt(0); }
  wxWindow* Frame() { return App().GetMainFrame(); }
  // The label of the step that Undo would take next, or an empty string when there is none.
  std::string TopUndoLabel() {
    std::vector<std::string> lines;
    Doc().GetUndoHistory().FillList(lines, cmd::kUndo);
    return lines.empty() ? std::string() : lines.front();
  }

  // Moves the real pointer through the X server, so the window has to be on screen. Settle lets
  // the program handle the click before the caller reads any state.
  static void Click(wxWindow* window, wxPoint at = wxDefaultPosition) {
    ASSERT_NE(window, nullptr);
    ClickOn(*window, at);
    Settle();
  }
  // The click gives the field the focus, since simulated keys go to whatever window has it. Ctrl+A
  // then selects the old text so that the typed text replaces it; otherwise it would be added to
  // the number already there.
  static void Type(wxWindow* field, const std::string& text) {
    Click(field);
    wxUIActionSimulator keys;
    keys.Char('a', wxMOD_CONTROL);
    keys.Text(text.c_str());
    Settle();
  }
  std::string File(const std::string& name) { return Folder("files") + "/" + name; }
  // A file of bilevel pages through the program's TIFF writer.
  static void WriteTiff(const std::string& path, int pages) {
    std::vector<TImageRecPtr> records;
    // SaveImages takes plain pointers while the records stay owned by the first vector. Growing
    // that vector moves only the owners, so the pointers collected here stay valid.
    std::vector<const TImageRec*> pointers;
    for (int i = 0; i < pages; ++i) {
      // The first size grows with the index, so no two pages of a file have the same size.
      records.emplace_back(ImageNewBilevel(40 + i, 32));
      pointers.push_back(records.back().get());
    }
    ASSERT_EQ(SaveImages(path.c_str(), pointers.data(), pages, kFormatTiffGroup4), kImageOk);
  }
  static std::vector<std::string> Entries(const wxListBox& list) {
    std::vector<std::string> entries;
    for (unsigned i = 0; i < list.GetCount(); ++i) entries.push_back(list.GetString(i).utf8_string());
    return entries;
  }
  static std::string Cell(const wxListCtrl& list, long row, int column) {
    return list.GetItemText(row, column).utf8_string();
  }
  // Searches from before the first row and gives -1 when no row is selected.
  static long SelectedRow(const wxListCtrl& list) { return list.GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); }
  // The part's page images as (path, page from 1), one a slot.
  std::vector<std::pair<std::string, int32_t>> PageImages() {
    std::vector<TPageImageRow> rows;
    Part().GetPageImages().ListImages(rows, 0);
    std::vector<std::pair<std::string, int32_t>> images;
    // Only the file name is kept, because the folder belongs to the test run. A slot without an
    // image gives an empty name and its stored page number.
    for (const TPageImageRow& row : rows) images.emplace_back(GetFileNameOfImage(row.path), row.page);
    return images;
  }
  static std::string GetFileNameOfImage(const std::string& path) {
    return path.empty() ? std::string() : std::filesystem::path(path).filename().string();
  }
  // Pages enough for the association and Go To tests, in one undo step.
  void AddPages(const std::string& systems, const std::string& measures) {
    CDialogsHost host(Frame());
    // DriveDialog takes two functions: the first opens the modal dialog and returns only once it
    // is closed, the second works the dialog while it is open. The second must therefore end by
    // closing it.
    ASSERT_TRUE(DriveDialog<CAddEmptyPagesDlg>([&] { (void)Controller().AddEmptyPages(host); },
                                         [&](CAddEmptyPagesDlg& dialog) {
                                           // The counts are passed as text because they are typed
                                           // into the fields as a user would.
                                           Type(dialog.FindWindow(CAddEmptyPagesDlg::kIdSystems), systems);
                                           Type(dialog.FindWindow(CAddEmptyPagesDlg::kIdMeasures), measures);
                                           Click(dialog.FindWindow(wxID_OK));
                                         }));
  }
  // The part gets staves up to the count (new ones start hidden); on the
  // first line the staves before firstHidden are shown, the others hidden.
  // The cursor goes to the first line.
  void ShapeFirstLine(int staves, int firstHidden) {
    CSystemManager& grid = *Part().GetGrid();
    CEditTransaction& transaction = Doc().GetTransaction();
    // Staves are added straight to the grid, each one after the last, inside a transaction of
    // their own. A part that already has enough staves is left as it is, and the ASSERT below then
    // catches one that has too many.
    transaction.Begin(0);
    while (grid.CountRegularStaves() < staves) (void)grid.InsertStaff(transaction, 0, grid.GetStaffCount());
    transaction.End();
    ASSERT_EQ(grid.CountRegularStaves(), staves);
    (void)Score().RebuildPages(nullptr);
    // The pages have just been rebuilt, so the cursor is placed and resynced before the current
    // line is asked for; a line fetched earlier could belong to the old layout.
    Controller().SetCursor(0, 0, 0);
    (void)Controller().ResyncCursor();
    CPageLine* line = Controller().GetCurrentLine();
    ASSERT_NE(line, nullptr);
    transaction.Begin(0);
    // Visibility is kept for each measure, so every column of the line needs the same choice. With
    // 14 staves and firstHidden 6, staves 0 to 5 are shown and 6 to 13 hidden.
    for (const TLineColumn& column : line->GetColumns()) {
      for (int s = 0; s < staves; ++s) column.column->GetMeasure(s)->SetVisible(transaction, s < firstHidden);
    }
    transaction.End();
    (void)Score().RebuildPages(nullptr);
    // Hiding staves changes the rows of the line, so the layout is rebuilt once more and the
    // cursor set on the new first line.
    Controller().SetCursor(0, 0, 0);
    (void)Controller().ResyncCursor();
    // The steps made here are preparation, and tests that count undo steps must not see them.
    Doc().GetUndoHistory().DeleteAll();
  }
  // Reads the score through the current line, so after an undo the pages must be rebuilt and the
  // cursor resynced before this is called.
  std::vector<bool> VisibleOnFirstColumn() {
    std::vector<bool> visible;
    const CSystem* column = Controller().GetCurrentLine()->GetFirstSystem();
    for (int s = 0; s < Part().GetGrid()->CountRegularStaves(); ++s) visible.push_back(column->GetMeasure(s)->IsVisible());
    return visible;
  }
};

// ---- Go To ----

// A number outside the range is refused (the walk over every dialog's
// number fields shows how); the ends and what lies between are taken.
TEST_F(ScoreDialogsTest, GoToTakesTheTypedNumberWithinTheKindsRange) {
  struct TCase {
    const char* typed;
    // The last case shows that blanks around the number are accepted.
    int32_t page;
  } cases[] = {{"1", 1}, {"12", 12}, {"7", 7}, {" 3 ", 3}};
  for (const TCase& c : cases) {
    TGotoValues values;
    values.partCount = 1;
    values.pageCount = 12;
    values.pageNumber = 5;
    values.firstBarNumber = 1;
    values.lastBarNumber = 40;
    // The last kind is static and outlives a dialog, so it is set before each one to make the
    // dialog open on Page whatever ran earlier.
    CGotoDlg::SetLastKind(CGotoDlg::kPage);
    bool ok = false;
    EXPECT_TRUE(DriveDialog<CGotoDlg>([&] { ok = RunGotoDlg(Frame(), values); },
                                [&](CGotoDlg& dialog) {
                                  // The field starts with the current page, 5, which differs from
                                  // each typed number; a dialog that ignored the typing would be
                                  // noticed.
                                  EXPECT_EQ(static_cast<wxTextCtrl*>(dialog.FindWindow(CGotoDlg::kIdNumber))->GetValue(),
                                            "5");
                                  Type(dialog.FindWindow(CGotoDlg::kIdNumber), c.typed);
                                  Click(dialog.FindWindow(wxID_OK));
                                }));
    EXPECT_TRUE(ok) << c.typed;
    EXPECT_EQ(values.kind, TGotoValues::kPage) << c.typed;
    EXPECT_EQ(values.number, c.page) << c.typed;
  }
}

TEST_F(ScoreDialogsTest, GoToOpensOnTheRequestedKindWithoutScoreParts) {
  // The two bits of 0x300 ask for the dialog to open on Measure. The scan bit is set beside them
  // to show further down that only the request is cleared.
  g_pApp->m_nDocRequestFlags |= 0x300 | CVarentolio4App::kRequestScanEnabled;
  TGotoValues values;
  // The number of parts is left at its default, and the score part choice is expected to be
  // hidden.
  values.pageCount = 12;
  values.firstBarNumber = 1;
  values.lastBarNumber = 40;
  values.firstColumnNumber = 9;
  bool ok = false;
  EXPECT_TRUE(DriveDialog<CGotoDlg>([&] { ok = RunGotoDlg(Frame(), values); }, [&](CGotoDlg& dialog) {
    auto* measure = static_cast<wxRadioButton*>(dialog.FindWindow(CGotoDlg::kIdMeasure));
    EXPECT_TRUE(measure->GetValue());
    EXPECT_FALSE(dialog.FindWindow(CGotoDlg::kIdScorePart)->IsShown());
    EXPECT_EQ(dialog.FindWindow(CGotoDlg::kIdRange)->GetLabel(), "1 ... 40");
    // The field for Measure starts from firstColumnNumber, 9, and not from the start of the range,
    // 1.
    EXPECT_EQ(static_cast<wxTextCtrl*>(dialog.FindWindow(CGotoDlg::kIdNumber))->GetValue(), "9");
    EXPECT_TRUE(dialog.FindWindow(CGotoDlg::kIdNewView)->IsEnabled());
    // The line from the chosen button to the label, dark at its middle.
    Settle();
    const wxImage shot = ScreenShotOf(dialog, "goto-measure.png");
    ASSERT_TRUE(shot.IsOk());
    const wxRect from = measure->GetRect();
    const wxRect to = dialog.FindWindow(CGotoDlg::kIdNumberLabel)->GetRect();
    // Halfway between the button's right edge and the label's left edge, and halfway between their
    // vertical centres: a straight line joining the two passes here.
    const wxPoint mid((from.GetRight() + to.GetLeft()) / 2,
                      (from.GetTop() + from.GetHeight() / 2 + to.GetTop() + to.GetHeight() / 2) / 2);
    int darkest = 255;
    // Three rows are looked at, because rounding can put the drawn line one pixel above or below
    // the computed middle.
    for (int dy = -1; dy <= 1; ++dy) darkest = std::min<int>(darkest, shot.GetRed(mid.x, mid.y + dy));
    EXPECT_LT(darkest, 180);
    // Switching to Page and back keeps the number typed for Measure.
    Type(dialog.FindWindow(CGotoDlg::kIdNumber), "33");
    Click(dialog.FindWindow(CGotoDlg::kIdPage));
    // The range label follows the chosen kind: 1 to 12 for the pages, 1 to 40 for the measures.
    EXPECT_EQ(dialog.FindWindow(CGotoDlg::kIdRange)->GetLabel(), "1 ... 12");
    Click(dialog.FindWindow(CGotoDlg::kIdMeasure));
    EXPECT_EQ(static_cast<wxTextCtrl*>(dialog.FindWindow(CGotoDlg::kIdNumber))->GetValue(), "33");
    Click(dialog.FindWindow(wxID_OK));
  }));
  EXPECT_TRUE(ok);
  // Measure in the dialog comes back as a bar column in the values, so the number 33 counts
  // columns.
  EXPECT_EQ(values.kind, TGotoValues::kBarColumn);
  EXPECT_EQ(values.number, 33);
  // The request is used up by opening the dialog, so the next Go To is free to follow the last
  // kind, while the other bit stays.
  EXPECT_EQ(g_pApp->m_nDocRequestFlags & 0x300u, 0u);
  EXPECT_NE(g_pApp->m_nDocRequestFlags & CVarentolio4App::kRequestScanEnabled, 0u);
  EXPECT_EQ(CGotoDlg::GetLastKind(), CGotoDlg::kMeasure);

  // A last kind of score part opens on Page.
  CGotoDlg::SetLastKind(CGotoDlg::kScorePart);
  // The values still name no score parts, so the remembered kind cannot be offered and Page is
  // chosen in its place.
  EXPECT_TRUE(DriveDialog<CGotoDlg>([&] { (void)RunGotoDlg(Frame(), values); }, [&](CGotoDlg& dialog) {
    EXPECT_TRUE(static_cast<wxRadioButton*>(dialog.FindWindow(CGotoDlg::kIdPage))->GetValue());
  }));
}

TEST_F(ScoreDialogsTest, EmptyPagesAddedInOneStepThenGoToReachesTheLastPage) {
  // Opened directly, without the controller, so that the starting values and limits are seen and
  // no pages are added.
  CAddEmptyPagesDlg fresh(Frame());
  EXPECT_TRUE(DriveDialog<CAddEmptyPagesDlg>([&] { (void)fresh.ShowModal(); }, [&](CAddEmptyPagesDlg& dialog) {
    EXPECT_EQ(static_cast<wxTextCtrl*>(dialog.FindWindow(CAddEmptyPagesDlg::kIdSystems))->GetValue(), "3");
    EXPECT_EQ(static_cast<wxTextCtrl*>(dialog.FindWindow(CAddEmptyPagesDlg::kIdMeasures))->GetValue(), "3");
    EXPECT_EQ(dialog.GetSystemsSpin().GetMin(), 1);
    EXPECT_EQ(dialog.GetSystemsSpin().GetMax(), 100);
    EXPECT_EQ(dialog.GetMeasuresSpin().GetMin(), 1);
    EXPECT_EQ(dialog.GetMeasuresSpin().GetMax(), 10);
    // The spin's range is the field's: its end is taken.
    Type(dialog.FindWindow(CAddEmptyPagesDlg::kIdMeasures), "10");
    Click(dialog.FindWindow(wxID_OK));
  }));
  // OK writes the typed number to the member: 10 is the upper end of the range and is taken as
  // typed.
  EXPECT_EQ(fresh.m_nMeasures, 10);

  const int32_t pagesBefore = Part().GetPageCount();
  AddPages("6", "2");
  EXPECT_GT(Part().GetPageCount(), pagesBefore);
  // Adding several pages is a single step, so one Undo further down takes them away together.
  EXPECT_EQ(Doc().GetUndoHistory().GetUndoCount(), 1u);
  EXPECT_EQ(TopUndoLabel(), "Add empty pages");

  CDialogsHost host(Frame());
  // Pages are numbered from 1 in the dialog and from 0 in the controller, so typing the page count
  // leads to index last - 1.
  const int32_t last = static_cast<int32_t>(Score().GetPages().size());
  CGotoDlg::SetLastKind(CGotoDlg::kPage);
  EXPECT_TRUE(DriveDialog<CGotoDlg>([&] { EXPECT_TRUE(Controller().GoToDialog(host)); },
                                    [&](CGotoDlg& dialog) {
                                      Type(dialog.FindWindow(CGotoDlg::kIdNumber), std::to_string(last));
                                      Click(dialog.FindWindow(wxID_OK));
                                    }));
  EXPECT_EQ(Controller().GetPageIndex(), last - 1);

  // Undo restores the score but the test has to rebuild the pages itself before it compares their
  // number.
  ASSERT_TRUE(Doc().GetUndoHistory().Undo());
  (void)Score().RebuildPages(nullptr);
  EXPECT_EQ(Part().GetPageCount(), pagesBefore);
}

// ---- Unify Score and Part Name ----

TEST_F(ScoreDialogsTest, UnifyScoreStartsWithKeysAndRunsAsOneStep) {
  // Setting 530 holds the opposite of the "don't launch" box: true means that the box starts
  // clear.
  ASSERT_TRUE(g_pApp->SetPropBool(530, true));
  CUnifyScoreDialog dialog(Frame());
  EXPECT_TRUE(DriveDialog<CUnifyScoreDialog>([&] { (void)Controller().OnUnifySignatures(dialog); },
                                       [&](CUnifyScoreDialog& shown) {
    const auto box = [&](int id) { return static_cast<wxCheckBox*>(shown.FindWindow(id)); };
    const auto radio = [&](int id) { return static_cast<wxRadioButton*>(shown.FindWindow(id)); };
    EXPECT_TRUE(box(CUnifyScoreDialog::kIdUnifyKeys)->GetValue());
    EXPECT_FALSE(box(CUnifyScoreDialog::kIdUnifyTimes)->GetValue());
    EXPECT_FALSE(box(CUnifyScoreDialog::kIdUnifyClefs)->GetValue());
    EXPECT_FALSE(box(CUnifyScoreDialog::kIdUnifySpacing)->GetValue());
    EXPECT_TRUE(radio(CUnifyScoreDialog::kIdKeyFirstMeasure)->GetValue());
    EXPECT_TRUE(radio(CUnifyScoreDialog::kIdKeyFirstMeasure)->IsEnabled());
    EXPECT_TRUE(radio(CUnifyScoreDialog::kIdSpacingActive)->GetValue());
    // A choice keeps its value while its group is off: the button is selected but disabled until
    // Unify Spacing is ticked.
    EXPECT_FALSE(radio(CUnifyScoreDialog::kIdSpacingActive)->IsEnabled());
    EXPECT_FALSE(box(CUnifyScoreDialog::kIdParseChanges)->IsEnabled());
    // Time signatures change no enabling; clefs enable "Parse for changes".
    Click(box(CUnifyScoreDialog::kIdUnifyTimes));
    EXPECT_FALSE(box(CUnifyScoreDialog::kIdParseChanges)->IsEnabled());
    Click(box(CUnifyScoreDialog::kIdUnifyClefs));
    EXPECT_TRUE(box(CUnifyScoreDialog::kIdParseChanges)->IsEnabled());
    // Clefs are ticked and cleared again, so they must come back false in the result, unlike the
    // times ticked before them.
    Click(box(CUnifyScoreDialog::kIdUnifyClefs));
    EXPECT_FALSE(box(CUnifyScoreDialog::kIdParseChanges)->IsEnabled());
    Click(box(CUnifyScoreDialog::kIdUnifyKeys));
    EXPECT_FALSE(radio(CUnifyScoreDialog::kIdKeyFirstMeasure)->IsEnabled());
    // Ticked again so that keys take part in the result after their dependent choices have been
    // seen to switch off.
    Click(box(CUnifyScoreDialog::kIdUnifyKeys));
    // Taken at once, before OK.
    Click(box(CUnifyScoreDialog::kIdDontLaunch));
    EXPECT_TRUE(shown.dontLaunch);
    Click(shown.FindWindow(wxID_OK));
  }));
  EXPECT_TRUE(dialog.unifyKeys);
  EXPECT_TRUE(dialog.unifyTimes);
  EXPECT_FALSE(dialog.unifyClefs);
  EXPECT_EQ(dialog.keyBase, CUnifyScoreDlg::kBasedOnFirstMeasure);
  // Ticking the box turned the setting off.
  EXPECT_FALSE(g_pApp->GetPropBool(530));
  // The sample is unified already: a step only when something changed.
  const size_t steps = Doc().GetUndoHistory().GetUndoCount();
  EXPECT_LE(steps, 1u);
  if (steps == 1) {
    EXPECT_EQ(TopUndoLabel(), "Unify Score");
  }

  // Cancelled: no step, but the box still counts.
  CUnifyScoreDialog cancelled(Frame());
  EXPECT_TRUE(DriveDialog<CUnifyScoreDialog>([&] { (void)Controller().OnUnifySignatures(cancelled); },
                                       [&](CUnifyScoreDialog& shown) {
    // The second dialog reads the setting left by the first, so its box starts ticked. The click
    // clears it, and the setting is true again although the dialog is cancelled.
    EXPECT_TRUE(static_cast<wxCheckBox*>(shown.FindWindow(CUnifyScoreDialog::kIdDontLaunch))->GetValue());
    Click(shown.FindWindow(CUnifyScoreDialog::kIdDontLaunch));
    Click(shown.FindWindow(wxID_CANCEL));
  }));
  EXPECT_TRUE(g_pApp->GetPropBool(530));
  // Compared with the count taken after the first run, which may be 0 or 1, so that only a step
  // made by the cancelled dialog would show.
  EXPECT_EQ(Doc().GetUndoHistory().GetUndoCount(), steps);
}

TEST_F(ScoreDialogsTest, PartNameKeepsAtMostSixtyFourCharacters) {
  CPartNameDlg dialog(Frame());
  dialog.m_strName = "Soprano";
  EXPECT_TRUE(DriveDialog<CPartNameDlg>([&] { EXPECT_EQ(dialog.ShowModal(), wxID_OK); }, [&](CPartNameDlg& shown) {
    auto* field = static_cast<wxTextCtrl*>(shown.FindWindow(CPartNameDlg::kIdName));
    EXPECT_EQ(field->GetValue(), "Soprano");
    // Seventy characters are typed and the field stops at 64. The limit works during typing,
    // before OK is pressed.
    Type(field, std::string(70, 'x'));
    EXPECT_EQ(field->GetValue().length(), 64u);
    Click(shown.FindWindow(wxID_OK));
  }));
  EXPECT_EQ(dialog.m_strName, std::string(64, 'x'));
}

// ---- cells of tabbed lists ----

TEST_F(ScoreDialogsTest, CellRectangleFollowsTheTabStopsAndThePointer) {
  // A wxWidgets window with a parent is not deleted by its creator; Destroy at the end of the test
  // removes the dialog and the list inside it.
  auto* dialog = new wxDialog(Frame(), wxID_ANY, "cells", wxDefaultPosition, wxSize(500, 300));
  auto* list = new CScrollListBox(dialog, 1120, wxPoint(20, 30), wxSize(400, 200));
  for (int i = 0; i < 5; ++i) (void)list->AddString("a\tb\tc");
  // Row 1 is selected because the lookup by column, tested last, takes its row from the selection.
  list->SetCurSel(1);
  dialog->Show();
  ASSERT_TRUE(WaitShown(*dialog));
  // Tab stops are in dialog units and end with a 0. Two stops make three columns: 0 to 40, 40 to
  // 80, and 80 to the row's end.
  const int stops[] = {40, 80, 0};
  const wxRect item = list->GetItemRect(1);
  const auto expected = [&](int fromUnits, int right) {
    const int left = item.GetLeft() + DialogUnitsToPixelsX(*dialog, fromUnits);
    // The item's rectangle is relative to the list and the result relative to the dialog, so the
    // corner goes through screen coordinates.
    const wxPoint corner = dialog->ScreenToClient(list->ClientToScreen(wxPoint(left, item.GetTop())));
    // The cell is enlarged by 2 pixels to the left and above. Its height grows by 4 to cover both
    // margins, while its width is the column's less 1.
    return wxRect(corner.x - 2, corner.y - 2, right - left - 1, item.GetHeight() + 4);
  };
  const int at40 = item.GetLeft() + DialogUnitsToPixelsX(*dialog, 40);
  const int at80 = item.GetLeft() + DialogUnitsToPixelsX(*dialog, 80);
  // Checks the helper against wxWidgets' own conversion, since the expected rectangles are built
  // with that helper.
  EXPECT_EQ(DialogUnitsToPixelsX(*dialog, 80), dialog->ConvertDialogToPixels(wxSize(80, 0)).x);

  // The pointer beyond 80 units: the last column, to the row's right edge.
  wxUIActionSimulator mouse;
  mouse.MouseMove(list->ClientToScreen(wxPoint(at80 + 15, item.GetTop() + item.GetHeight() / 2)));
  Settle();
  TListBoxCell cell;
  wxRect rect;
  // With true as the last argument the pointer decides: the column is returned, and both column
  // and row are stored in the cell.
  EXPECT_EQ(GetListBoxCellRect(*dialog, *list, stops, cell, rect, true), 2);
  EXPECT_EQ(cell.column, 2);
  EXPECT_EQ(cell.item, 1);
  // GetRight is the last pixel inside the row, so 1 is added to get the edge at which the column
  // ends.
  EXPECT_EQ(rect, expected(80, item.GetRight() + 1));
  // Over the second column.
  mouse.MouseMove(list->ClientToScreen(wxPoint(at40 + 3, item.GetTop() + 2)));
  Settle();
  EXPECT_EQ(GetListBoxCellRect(*dialog, *list, stops, cell, rect, true), 1);
  EXPECT_EQ(rect, expected(40, at80));
  // By column, wherever the pointer is; the cell is not touched.
  cell = {0, 7};
  EXPECT_EQ(GetListBoxCellRect(*dialog, *list, stops, cell, rect, false), 0);
  EXPECT_EQ(rect, expected(0, at40));
  EXPECT_EQ(cell.item, 7);
  list->SetSelection(wxNOT_FOUND);
  // Without a selection there is no row to measure, and the result is -1.
  EXPECT_EQ(GetListBoxCellRect(*dialog, *list, stops, cell, rect, false), -1);
  dialog->Destroy();
}

// ---- association of scanned pages ----

TEST_F(ScoreDialogsTest, AssociationRowsAndLoadedImagePages) {
  WriteTiff(File("three.tif"), 3);
  WriteTiff(File("one.tif"), 1);
  // The same two records are shown under both numberings: a score with one part names only the
  // page, one with two parts names the part as well.
  struct TCase {
    int32_t parts;
    std::vector<std::string> rows;
  } cases[] = {{1, {"page 1", "page 2"}}, {2, {"part 1, page 1", "part 2, page 1"}}};
  for (const TCase& c : cases) {
    CAssociateDlg dialog(Frame());
    dialog.AddRecord("", 0, 0, 0, 0);
    // The last two arguments are part and page counted from 0. With one part they are 0 and 1,
    // shown as "page 2"; with two they are 1 and 0, shown as "part 2, page 1".
    dialog.AddRecord(File("one.tif"), 1, 1, c.parts == 1 ? 0 : 1, c.parts == 1 ? 1 : 0);
    dialog.SetPartCount(c.parts);
    EXPECT_TRUE(DriveDialog<CAssociateDlg>([&] { EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL); }, [&](CAssociateDlg& shown) {
      wxListCtrl& rows = shown.GetScorePages();
      ASSERT_EQ(rows.GetItemCount(), 2);
      EXPECT_EQ(Cell(rows, 0, 0), c.rows[0]);
      EXPECT_EQ(Cell(rows, 1, 0), c.rows[1]);
      EXPECT_EQ(Cell(rows, 0, 1), "");
      EXPECT_EQ(Cell(rows, 1, 1), "one.tif");
      EXPECT_EQ(SelectedRow(rows), 0);
      if (c.parts == 1) {
        EXPECT_TRUE(shown.AddImageFile(File("three.tif")));
        EXPECT_TRUE(shown.AddImageFile(File("one.tif")));
        // A file that cannot be loaded adds nothing, which the list of entries below confirms.
        EXPECT_FALSE(shown.AddImageFile(File("missing.tif")));
        // Pages of a file with several are listed with their number, a file with just one by its
        // name alone.
        EXPECT_EQ(Entries(shown.GetImagePages()),
                  (std::vector<std::string>{"three.tif, p. 1", "three.tif, p. 2", "three.tif, p. 3", "one.tif"}));
        // With Preview ticked (its setting's default) the chosen page shows.
        shown.GetImagePages().SetSelection(1);
        // SetSelection from code sends no event in wxWidgets, so the preview has to be updated by
        // hand.
        shown.UpdatePreview();
        EXPECT_TRUE(shown.GetPreview().HasPreview());
      }
      Click(shown.FindWindow(wxID_CANCEL));
    }));
  }
}

TEST_F(ScoreDialogsTest, APdfFileIsConvertedAndAnExistingTiffIsNotReplacedUnasked) {
  if (!IsPdfConverterPresent()) GTEST_SKIP() << "no PDF converter in this build";
  // Each rectangle is drawn on a page of its own, giving two pages. The upper-case extension
  // checks that the file is still recognised as a PDF.
  ASSERT_TRUE(fixtures::WritePdf(File("X.PDF"), 72, 72, {{10, 10, 20, 20}, {30, 30, 20, 20}}));
  ASSERT_TRUE(fixtures::WritePdf(File("Y.pdf"), 72, 72, {{10, 10, 20, 20}, {30, 30, 20, 20}}));
  WriteTiff(File("Y.tif"), 1);
  const auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // The content is kept before the dialog opens, so that an overwritten file shows even if it ends
  // up with the same name and page count.
  const std::string before = bytes(File("Y.tif"));
  CAssociateDlg dialog(Frame());
  dialog.AddRecord("", 0, 0, 0, 0);
  EXPECT_TRUE(DriveDialog<CAssociateDlg>([&] { (void)dialog.ShowModal(); }, [&](CAssociateDlg& shown) {
    EXPECT_TRUE(shown.AddImageFile(File("X.PDF")));
    EXPECT_EQ(Entries(shown.GetImagePages()), (std::vector<std::string>{"X.tif, p. 1", "X.tif, p. 2"}));
    EXPECT_TRUE(std::filesystem::exists(File("X.tif")));
    // Y.tif is there: the user is asked, and cancels.
    const size_t asked = m_dialogs.shown.size();
    // The answer must be queued first, because AddImageFile does not return until the question has
    // been answered.
    m_dialogs.answers.push_back(wxID_CANCEL);
    EXPECT_FALSE(shown.AddImageFile(File("Y.pdf")));
    EXPECT_EQ(m_dialogs.shown.size(), asked + 1);
    // Only the two pages of X are listed, so the refused file added none.
    EXPECT_EQ(shown.GetImagePages().GetCount(), 2u);
    Click(shown.FindWindow(wxID_CANCEL));
  }));
  EXPECT_EQ(bytes(File("Y.tif")), before);
}

TEST_F(ScoreDialogsTest, AssociatingDisassociatingAndCancellingReachTheScore) {
  // Twenty-four systems are typed so that there are pages enough for the three images; the ASSERT
  // below makes sure of it.
  AddPages("24", "2");
  ASSERT_GE(Part().GetPageCount(), 3);
  WriteTiff(File("three.tif"), 3);
  // Kept for the last check: slots may be added by associating, but emptying them must not take
  // them away.
  const int32_t slotsBefore = Part().GetPageImages().GetCount();

  // Rows 1 to 3 take the three pages in turn; the last image page empties
  // the list and the row after it is chosen.
  EXPECT_TRUE(DriveDialog<CAssociateDlg>([&] { m_view->OnAssociateImages(); }, [&](CAssociateDlg& shown) {
    ASSERT_TRUE(shown.AddImageFile(File("three.tif")));
    shown.GetImagePages().SetSelection(0);
    // One click moves both lists on. The used image page leaves its list, so the next one slides
    // under selection 0, and the next score page is selected.
    Click(shown.FindWindow(CAssociateDlg::kIdAssociate));
    EXPECT_EQ(Cell(shown.GetScorePages(), 0, 1), "three.tif, p. 1");
    EXPECT_EQ(shown.GetImagePages().GetSelection(), 0);
    EXPECT_EQ(SelectedRow(shown.GetScorePages()), 1);
    Click(shown.FindWindow(CAssociateDlg::kIdAssociate));
    EXPECT_EQ(Cell(shown.GetScorePages(), 1, 1), "three.tif, p. 2");
    Click(shown.FindWindow(CAssociateDlg::kIdAssociate));
    EXPECT_EQ(Cell(shown.GetScorePages(), 2, 1), "three.tif, p. 3");
    EXPECT_EQ(shown.GetImagePages().GetCount(), 0u);
    // The selection moves on after the third page too, which puts it on row 3, a row without an
    // image.
    EXPECT_EQ(SelectedRow(shown.GetScorePages()), 3);
    // Nothing to give: Associate changes nothing.
    Click(shown.FindWindow(CAssociateDlg::kIdAssociate));
    EXPECT_EQ(Cell(shown.GetScorePages(), 3, 1), "");
    Click(shown.FindWindow(wxID_OK));
  }));
  auto images = PageImages();
  ASSERT_GE(images.size(), 3u);
  // Slots and image pages are paired in order, and the image page is stored counted from 1.
  EXPECT_EQ(images[0], std::make_pair(std::string("three.tif"), 1));
  EXPECT_EQ(images[1], std::make_pair(std::string("three.tif"), 2));
  EXPECT_EQ(images[2], std::make_pair(std::string("three.tif"), 3));
  EXPECT_TRUE(Score().HasPageImages());

  // Cancel leaves the links as they are.
  EXPECT_TRUE(DriveDialog<CAssociateDlg>([&] { m_view->OnAssociateImages(); }, [&](CAssociateDlg& shown) {
    EXPECT_EQ(Cell(shown.GetScorePages(), 0, 1), "three.tif, p. 1");
    Click(shown.FindWindow(CAssociateDlg::kIdDisassociate));
    Click(shown.FindWindow(wxID_CANCEL));
  }));
  // The dialog works on its own records, so a removal made before Cancel does not reach the score.
  EXPECT_EQ(PageImages(), images);

  // Disassociate, OK: every page that had an image loses it.
  EXPECT_TRUE(DriveDialog<CAssociateDlg>([&] { m_view->OnAssociateImages(); }, [&](CAssociateDlg& shown) {
    Click(shown.FindWindow(CAssociateDlg::kIdDisassociate));
    // A row that had an image keeps a record with an empty name and page 0, shown as ", p. 0". Row
    // 3 had none and stays blank, which tells the two cases apart.
    EXPECT_EQ(Cell(shown.GetScorePages(), 0, 1), ", p. 0");
    EXPECT_EQ(Cell(shown.GetScorePages(), 3, 1), "");
    Click(shown.FindWindow(wxID_OK));
  }));
  for (const auto& [name, page] : PageImages()) EXPECT_TRUE(name.empty() && page == 0) << name << page;
  // Emptied slots remain, so the count is the earlier one or 3, whichever is larger.
  EXPECT_EQ(Part().GetPageImages().GetCount(), std::max(slotsBefore, 3));
}

// ---- re-linking the rows of a system ----

TEST_F(ScoreDialogsTest, FourteenStavesShowTenBoxesThatFollowTheScrolledList) {
  // Fourteen staves are more than the ten boxes, so the list has to scroll; six are shown on the
  // first line, staves 0 to 5.
  ShapeFirstLine(14, 6);
  CRelinkDlg dialog(Frame(), Controller(), Doc().GetTransaction());
  EXPECT_TRUE(DriveDialog<CRelinkDlg>([&] { (void)dialog.ShowModal(); }, [&](CRelinkDlg& shown) {
    EXPECT_EQ(shown.GetList().GetCount(), 14);
    for (int j = 0; j < CRelinkDlg::kBoxCount; ++j) {
      EXPECT_TRUE(shown.GetBox(j).IsShown()) << j;
      // Before scrolling, box j stands for staff j, so the first six boxes are ticked.
      EXPECT_EQ(shown.GetBox(j).GetValue(), j < 6) << j;
    }
    // Down the list from the first row to the last: the list scrolls by four.
    Click(&shown.GetList(), wxPoint(40, shown.GetList().GetCharHeight() / 2));
    wxUIActionSimulator keys;
    // Thirteen steps lead from row 0 to row 13, the last one.
    for (int i = 0; i < 13; ++i) keys.Char(WXK_DOWN);
    Settle();
    EXPECT_EQ(shown.GetList().GetTopIndex(), 4);
    // With row 4 on top, box j stands for staff 4 + j. Boxes 0 and 1 show staves 4 and 5 and stay
    // ticked; the others stand for hidden staves.
    for (int j = 0; j < CRelinkDlg::kBoxCount; ++j) EXPECT_EQ(shown.GetBox(j).GetValue(), 4 + j < 6) << j;
    (void)ScreenShotOf(shown, "relink-14.png");
    Click(shown.FindWindow(wxID_CANCEL));
  }));
}

TEST_F(ScoreDialogsTest, ThreeStavesShowThreeBoxes) {
  ShapeFirstLine(3, 3);
  CRelinkDlg dialog(Frame(), Controller(), Doc().GetTransaction());
  EXPECT_TRUE(DriveDialog<CRelinkDlg>([&] { (void)dialog.ShowModal(); }, [&](CRelinkDlg& shown) {
    // With fewer staves than boxes, the boxes without a staff are hidden.
    for (int j = 0; j < CRelinkDlg::kBoxCount; ++j) EXPECT_EQ(shown.GetBox(j).IsShown(), j < 3) << j;
    EXPECT_EQ(static_cast<wxChoice*>(shown.FindWindow(CRelinkDlg::kIdScope))->GetSelection(), 0);
    Click(shown.FindWindow(wxID_CANCEL));
  }));
}

TEST_F(ScoreDialogsTest, RelinkRefusesAnotherCountAndAppliesAsOneUndoStep) {
  ShapeFirstLine(6, 4);
  // The dialog requires as many ticked boxes as the line has rows, so the 4 checked here is the
  // basis of the two refusals below.
  ASSERT_EQ(Controller().GetCurrentLine()->CountRegularRows(), 4);
  const std::vector<bool> before = VisibleOnFirstColumn();
  CRelinkDlg dialog(Frame(), Controller(), Doc().GetTransaction());
  EXPECT_TRUE(DriveDialog<CRelinkDlg>([&] { (void)dialog.ShowModal(); }, [&](CRelinkDlg& shown) {
    // Three ticked: one more to check; six ticked: two to uncheck.
    Click(&shown.GetBox(0));
    EXPECT_EQ(shown.GetCheckedCount(), 3);
    Click(shown.FindWindow(CEMFPrevNextDialog::kIdApply));
    // Ticking box 0 again and adding 4 and 5 gives 6, and OK asks for 2 fewer.
    Click(&shown.GetBox(0));
    Click(&shown.GetBox(4));
    Click(&shown.GetBox(5));
    EXPECT_EQ(shown.GetCheckedCount(), 6);
    Click(shown.FindWindow(wxID_OK));
    // A refused OK must leave the dialog open with its ticks, because the steps below continue
    // from them.
    EXPECT_TRUE(shown.IsModal());
    // Staves 2 to 5 instead of 1 to 4.
    Click(&shown.GetBox(0));
    Click(&shown.GetBox(5));
    Click(shown.FindWindow(CEMFPrevNextDialog::kIdApply));
    EXPECT_FALSE(shown.IsModified());
    // Cancel after Apply does not take the applied change back, so one undo step is found below.
    Click(shown.FindWindow(wxID_CANCEL));
  }));
  const std::vector<std::string> messages = MessagesShown();
  ASSERT_GE(messages.size(), 2u);
  // Read from the end of the list, so that messages shown earlier do not shift the two refusals.
  EXPECT_EQ(messages[messages.size() - 2],
            "You cannot change number of parts in system.\nPlease check 1 part(s).");
  EXPECT_EQ(messages.back(), "You cannot change number of parts in system.\nPlease uncheck 2 part(s).");
  EXPECT_EQ(Doc().GetUndoHistory().GetUndoCount(), 1u);
  EXPECT_EQ(TopUndoLabel(), "Relink parts");
  // The four rows have moved down by one staff: staff 0 is hidden and staff 4 shown in its place.
  EXPECT_EQ(VisibleOnFirstColumn(), (std::vector<bool>{false, true, true, true, true, false}));
  ASSERT_TRUE(Doc().GetUndoHistory().Undo());
  (void)Score().RebuildPages(nullptr);
  (void)Controller().ResyncCursor();
  EXPECT_EQ(VisibleOnFirstColumn(), before);
}

TEST_F(ScoreDialogsTest, MergingWithASystemOfOtherBarCountsIsRefusedAndKeepsTheList) {
  // Empty pages of another number of bars a system follow the music.
  const int32_t bars = Controller().GetCurrentLine()->GetColumnCount();
  // The new systems must differ from the music in their number of bars: 3 when the current line
  // has 2, otherwise 2.
  AddPages("2", bars == 2 ? "3" : "2");
  Doc().GetUndoHistory().DeleteAll();
  bool placed = false;
  for (int32_t p = 0; p < Part().GetPageCount() && !placed; ++p) {
    const CPage* page = Part().GetPage(p);
    for (int32_t l = 0; l < page->GetLineCount() && !placed; ++l) {
      // The system after the last line of a page is the first line of the next page. After the
      // last page there is none, and the search moves on.
      const CPageLine* next = l + 1 < page->GetLineCount() ? page->GetLine(l + 1)
                              : p + 1 < Part().GetPageCount() ? Part().GetPage(p + 1)->GetLine(0)
                                                              : nullptr;
      // Systems with equal counts could be merged, so only a pair with different numbers of bars
      // will do.
      if (!next || next->GetColumnCount() == page->GetLine(l)->GetColumnCount()) continue;
      // The cursor goes on the upper system of the pair, because the dialog starts from the
      // controller's current line.
      Controller().SetCursor(page->GetScoreIndex(), l, 0);
      (void)Controller().ResyncCursor();
      placed = true;
    }
  }
  ASSERT_TRUE(placed);
  const int32_t lineIndex = Controller().GetLineIndex();
  const int32_t pageIndex = Controller().GetPageIndex();
  CRelinkDlg dialog(Frame(), Controller(), Doc().GetTransaction());
  EXPECT_TRUE(DriveDialog<CRelinkDlg>([&] { (void)dialog.ShowModal(); }, [&](CRelinkDlg& shown) {
    Click(&shown.GetMergeWith());
    const int rows = shown.GetList().GetCount();
    // A known row is selected so that a list filled anew by the refused merge would be noticed.
    shown.GetList().SetCurSel(0);
    const size_t shownBefore = m_dialogs.shown.size();
    // With Merge With ticked, Next System picks the system to merge with, and the bar counts are
    // compared at this click.
    Click(shown.FindWindow(CEMFPrevNextDialog::kIdNextSystem));
    ASSERT_EQ(m_dialogs.shown.size(), shownBefore + 1);
    EXPECT_EQ(m_dialogs.shown.back().message,
              "Numbers of barlines in systems aren't equal or there are no barlines. \nPlease check barlines before "
              "merging.");
    EXPECT_EQ(shown.GetList().GetCount(), rows);
    EXPECT_EQ(shown.GetList().GetCurSel(), 0);
    Click(shown.FindWindow(wxID_CANCEL));
  }));
  // A refusal must leave the score and the cursor alone: no undo step, and the same line and page
  // as before the dialog.
  EXPECT_EQ(Doc().GetUndoHistory().GetUndoCount(), 0u);
  EXPECT_EQ(Controller().GetLineIndex(), lineIndex);
  EXPECT_EQ(Controller().GetPageIndex(), pageIndex);
}

}  // namespace
