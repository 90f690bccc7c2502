// What the staff dialogs change in the score, driven through the X server
// as the user does it: a staff type applied from Staff Properties (with its
// custom tuning or its percussion map), and staves and voices hidden from
// the System Manager. Each change is read from the score, saved, and read
// again from the file opened anew.

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/application/ProgramGlobals.h"
#include "app/application/Varentolio4App.h"
#include "app/ui/ScoreDocument.h"
#include "app/ui/ScrollListBox.h"
#include "app/ui/TitleMenu.h"
#include "app/ui/dialogs/ModalRunner.h"
#include "display/ui/ScoreContextMenu.h"
#include "display/ui/ScoreViewCommandHost.h"
#include "display/ui/ScoreViewWindow.h"
#include "display/ui/Varentolio4View.h"
#include "editing/controller/EditController.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/UndoHistory.h"
#include "formatting/symbols/StaffPropValues.h"
#include "formatting/ui/StaffPropDlg.h"
#include "formatting/ui/SystemManagerWindow.h"
#include "instruments/ui/CustTabDlg.h"
#include "instruments/ui/DrumSetDlg.h"
#include "notation/ClefChunk.h"
#include "notation/DurationChunk.h"
#include "platform/ui/NumberField.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/PercussionMaps.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "support/OpenScoreView.h"
#include "support/WindowActions.h"

namespace {

constexpr int kStaffPropertiesCommand = 35027;
constexpr int kSystemManagerCommand = 32819;
constexpr int kDrumSetCommand = 22446;

void Click(wxWindow* window) {
  ASSERT_NE(window, nullptr);
  ClickOn(*window, wxPoint(8, window->GetClientSize().y / 2));
}

void ChooseEntry(wxWindow* window, int entry) {
  auto* choice = dynamic_cast<wxChoice*>(window);
  ASSERT_NE(choice, nullptr);
  choice->SetSelection(entry);
  wxCommandEvent changed(wxEVT_CHOICE, choice->GetId());
  changed.SetEventObject(choice);
  changed.SetInt(entry);
  choice->GetEventHandler()->ProcessEvent(changed);
  Settle();
}

class StaffChangesTest : public OpenScoreViewTest {
 protected:
  void SetUp() override {
    OpenSample(false);
    if (HasFatalFailure()) return;
    Doc().GetUndoHistory().DeleteAll();
    Controller().SetCursor(0, 0, 0);
    (void)Controller().ResyncCursor();
  }

  CVarentolio4Doc& Doc() { return m_document->GetDoc(); }
  CScore& Score() { return *Doc().GetScore(); }
  CPart& Part() { return *Score().GetPartAt(0); }
  CEditController& Controller() { return *m_view->GetController(); }

  // The press the context menu's commands start from lands on the first
  // staff of the first line.
  CStaff* AnchorOnAStaff() {
    Doc().SetBusy(true);
    CStaffRow* row = nullptr;
    const wxSize size = m_view->GetWindow()->GetClientSize();
    for (int y = 0; y < size.y && !row; y += 4) {
      m_view->OnButtonDown(true, 0, TGfxPoint{size.x / 2, y});
      const TGfxPoint at = m_view->GetDragAnchorInDocument();
      int32_t lineX = 0;
      row = Controller().PlaceCursorAt(Controller().MakePoint(at.x, at.y), lineX);
    }
    Doc().SetBusy(false);
    return row ? row->GetStaff() : nullptr;
  }

  // Drives the dialogs that come up while the command runs: the first of
  // each class by its act.
  void RunCommand(int command, const std::vector<std::function<bool(wxDialog*)>>& drivers) {
    bool ended = false;
    m_dialogs.drive = [&](wxDialog* shown) {
      for (const auto& driver : drivers) {
        if (driver(shown)) return true;
      }
      return false;
    };
    wxCommandEvent event(wxEVT_MENU, command);
    wxPostEvent(App().GetMainFrame(), event);
    App().GetMainFrame()->CallAfter([&ended] { ended = true; });
    EXPECT_TRUE(PumpUntil([&] { return ended; }));
    Settle();
    m_dialogs.drive = nullptr;
  }

  // The score saved and opened again, as a new document.
  CScore* SavedAndOpened(const std::string& name) {
    const std::string path = Folder("files") + "/" + name;
    EXPECT_TRUE(m_document->wxDocument::OnSaveDocument(wxString::FromUTF8(path)));
    auto* opened = dynamic_cast<CScoreDocument*>(App().OpenDocumentFile(path));
    return opened ? opened->GetDoc().GetScore() : nullptr;
  }

  // A dialog of the class, driven once inside its own modal loop.
  template <class Dialog>
  static std::function<bool(wxDialog*)> Drive(const std::function<void(Dialog&)>& act) {
    auto done = std::make_shared<bool>(false);
    return [act, done](wxDialog* shown) {
      auto* dialog = dynamic_cast<Dialog*>(shown);
      if (!dialog || *done) return false;
      *done = true;
      dialog->CallAfter([dialog, act] {
        WaitShown(*dialog);
        act(*dialog);
        Settle();
        if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
      });
      return true;
    };
  }
};

// "Apply staff type" is the user's to tick: a tablature with its own tuning
// reaches the score and its file, and the dialog shows it again as it was
// set, its first string highest.
TEST_F(StaffChangesTest, ACustomTablatureIsAppliedSavedAndShownAgain) {
  CStaff* anchored = AnchorOnAStaff();
  ASSERT_NE(anchored, nullptr);
  const int32_t staffIndex = Part().GetGrid()->IndexOfStaff(anchored);
  bool tuningShown = false;
  RunCommand(kStaffPropertiesCommand, {Drive<CStaffPropDlg>([&](CStaffPropDlg& dialog) {
                                         wxWindow* apply = dialog.FindWindow(CStaffPropDlg::kIdApplyType);
                                         ASSERT_TRUE(apply->IsEnabled());
                                         EXPECT_FALSE(dialog.FindWindow(CStaffPropDlg::kIdType)->IsEnabled());
                                         Click(apply);
                                         EXPECT_TRUE(static_cast<wxCheckBox*>(apply)->GetValue());
                                         EXPECT_TRUE(dialog.FindWindow(CStaffPropDlg::kIdType)->IsEnabled());
                                         ChooseEntry(dialog.FindWindow(CStaffPropDlg::kIdType),
                                                     staffprop::kCustomTabRow);
                                         ASSERT_TRUE(dialog.FindWindow(CStaffPropDlg::kIdCustomTab)->IsEnabled());
                                         ClickOn(*dialog.FindWindow(CStaffPropDlg::kIdCustomTab));
                                         EXPECT_TRUE(PumpUntil([&] { return tuningShown; }));
                                         ClickOn(*dialog.FindWindow(wxID_OK));
                                         EXPECT_TRUE(PumpUntil([&] { return !dialog.IsModal(); }));
                                       }),
                                       Drive<CCustTabDlg>([&](CCustTabDlg& tab) {
                                         tuningShown = true;
                                         tab.GetCountCtrl()->SetValue("4");
                                         Settle();
                                         ClickOn(*tab.FindWindow(wxID_OK));
                                       })});
  const CStaff* staff = Part().GetGrid()->GetStaff(staffIndex);
  ASSERT_TRUE(staff->IsTablatureStaff());
  const CClefChunk* clef = staff->GetMeasure(0)->GetClefAt(0);
  ASSERT_NE(clef, nullptr);
  // The clef keeps the strings from the lowest up.
  EXPECT_EQ(clef->GetStringPitches(), (std::vector<int32_t>{62, 67, 71, 76}));
  ASSERT_EQ(UndoLabels().size(), 1u);
  EXPECT_EQ(UndoLabels().front(), "Staff properties");

  // The dialog as the view opens it for the staff's row.
  CStaffRow* row = Controller().GetCurrentRow();
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->GetStaff(), staff);
  TStaffPropChoices choices;
  TStaffPropRequest request{row, &choices};
  EXPECT_TRUE(DriveDialog<CStaffPropDlg>([&] { (void)CModalRunner<TStaffPropRequest>::Run(request); },
                                         [](CStaffPropDlg& dialog) {
                                           EXPECT_EQ(dialog.m_values.staffType, staffprop::kCustomTabRow);
                                           EXPECT_EQ(dialog.m_values.tuning.count, 4);
                                           EXPECT_EQ(dialog.m_values.tuning.keys[0], 76);
                                           EXPECT_EQ(dialog.m_values.tuning.keys[3], 62);
                                         }));

  CScore* opened = SavedAndOpened("Tablature.zid");
  ASSERT_NE(opened, nullptr);
  const CStaff* reopened = opened->GetPartAt(0)->GetGrid()->GetStaff(staffIndex);
  ASSERT_TRUE(reopened->IsTablatureStaff());
  EXPECT_EQ(reopened->GetMeasure(0)->GetClefAt(0)->GetStringPitches(), (std::vector<int32_t>{62, 67, 71, 76}));
}

// A percussion row opens its map: "2-line percussion" makes a staff of
// three lines with the middle one hidden, and its map shows two lines.
TEST_F(StaffChangesTest, ATwoLinePercussionStaffIsAppliedWithItsMapAndSaved) {
  CStaff* anchored = AnchorOnAStaff();
  ASSERT_NE(anchored, nullptr);
  const int32_t staffIndex = Part().GetGrid()->IndexOfStaff(anchored);
  bool mapShown = false;
  RunCommand(kStaffPropertiesCommand, {Drive<CStaffPropDlg>([&](CStaffPropDlg& dialog) {
                                         Click(dialog.FindWindow(CStaffPropDlg::kIdApplyType));
                                         ChooseEntry(dialog.FindWindow(CStaffPropDlg::kIdType), 6);
                                         ASSERT_TRUE(dialog.FindWindow(CStaffPropDlg::kIdPercussionMap)->IsEnabled());
                                         ClickOn(*dialog.FindWindow(CStaffPropDlg::kIdPercussionMap));
                                         EXPECT_TRUE(PumpUntil([&] { return mapShown; }));
                                         ClickOn(*dialog.FindWindow(wxID_OK));
                                         EXPECT_TRUE(PumpUntil([&] { return !dialog.IsModal(); }));
                                       }),
                                       Drive<CDrumSetDlg>([&](CDrumSetDlg& map) {
                                         mapShown = true;
                                         EXPECT_EQ(map.GetLineCount(), 2);
                                         ClickOn(*map.FindWindow(wxID_OK));
                                       })});
  const CStaff* staff = Part().GetGrid()->GetStaff(staffIndex);
  ASSERT_TRUE(staff->IsPercussionStaff());
  EXPECT_EQ(staff->GetMeasure(0)->GetLineCount(), 3);
  EXPECT_EQ(staff->GetMeasure(0)->GetParam(CMeasure::kParamHiddenLines), 2);
  CScore* opened = SavedAndOpened("Percussion.zid");
  ASSERT_NE(opened, nullptr);
  const CStaff* reopened = opened->GetPartAt(0)->GetGrid()->GetStaff(staffIndex);
  EXPECT_TRUE(reopened->IsPercussionStaff());
  EXPECT_EQ(reopened->GetMeasure(0)->GetLineCount(), 3);
  EXPECT_EQ(reopened->GetMeasure(0)->GetParam(CMeasure::kParamHiddenLines), 2);
}

// "Drum Set..." of the "Score Properties" menu: off while the part has no
// percussion staff; on one, it opens the staff's map at its line count, and
// the map the dialog gives back is one step that undo takes back.
TEST_F(StaffChangesTest, DrumSetEditsThePercussionMapAsOneStepThatUndoTakesBack) {
  // The state the view answers, and the one the context menu shows.
  const auto drumSetEnabled = [&] {
    wxUpdateUIEvent state(kDrumSetCommand);
    (void)m_view->ProcessEvent(state);
    TMenuCommandMap commands;
    const std::unique_ptr<CTitleMenu> menu = MakeScoreContextMenu(commands);
    EXPECT_NE(menu, nullptr);
    if (!menu) return state.GetEnabled();
    ShowCommandStates(*menu, commands, *m_view, nullptr);
    const auto item = std::find_if(commands.begin(), commands.end(),
                                   [](const auto& entry) { return entry.second == kDrumSetCommand; });
    const int itemId = item != commands.end() ? item->first : kDrumSetCommand;
    const wxMenuItem* shown = menu->FindItem(itemId);
    ReleaseScoreContextMenuIds(commands);
    EXPECT_NE(shown, nullptr);
    EXPECT_EQ(shown && shown->IsEnabled(), state.GetEnabled()) << "the context menu shows the command's state";
    return state.GetEnabled();
  };
  EXPECT_FALSE(drumSetEnabled());
  CStaff* anchored = AnchorOnAStaff();
  ASSERT_NE(anchored, nullptr);
  const int32_t staffIndex = Part().GetGrid()->IndexOfStaff(anchored);
  RunCommand(kStaffPropertiesCommand, {Drive<CStaffPropDlg>([&](CStaffPropDlg& dialog) {
                                         Click(dialog.FindWindow(CStaffPropDlg::kIdApplyType));
                                         ChooseEntry(dialog.FindWindow(CStaffPropDlg::kIdType), 6);
                                         ClickOn(*dialog.FindWindow(wxID_OK));
                                         EXPECT_TRUE(PumpUntil([&] { return !dialog.IsModal(); }));
                                       })});
  CStaff* staff = Part().GetGrid()->GetStaff(staffIndex);
  ASSERT_TRUE(staff->IsPercussionStaff());
  EXPECT_TRUE(drumSetEnabled());
  // A map of the user's own: the first entry of every kind moved off its
  // preset, which "Default" in the dialog replaces.
  TPercussionMaps own = staff->GetPercussionMaps();
  for (int kind = 1; kind <= TPercussionMaps::kKinds; ++kind) {
    own.Map(kind)[0] = own.Map(kind)[0] == 35 ? 36 : 35;
  }
  staff->SetPercussionMapsDirect(own);
  Doc().GetUndoHistory().DeleteAll();
  bool mapShown = false;
  TPercussionMaps returned;
  RunCommand(kDrumSetCommand, {Drive<CDrumSetDlg>([&](CDrumSetDlg& map) {
                                 mapShown = true;
                                 // The staff's three lines, the middle one hidden.
                                 EXPECT_EQ(map.GetLineCount(), 3);
                                 ClickOn(*map.FindWindow(CDrumSetDlg::kIdDefault));
                                 ClickOn(*map.FindWindow(wxID_OK));
                                 EXPECT_TRUE(PumpUntil([&] { return !map.IsModal(); }));
                                 returned = map.m_resultMaps;
                               })});
  EXPECT_TRUE(mapShown);
  ASSERT_NE(returned.Compare(own), 0);
  EXPECT_EQ(staff->GetPercussionMaps().Compare(returned), 0);
  ASSERT_EQ(UndoLabels().size(), 1u);
  ASSERT_TRUE(Doc().GetUndoHistory().Undo());
  EXPECT_EQ(staff->GetPercussionMaps().Compare(own), 0);
  ASSERT_TRUE(Doc().GetUndoHistory().Redo());
  EXPECT_EQ(staff->GetPercussionMaps().Compare(returned), 0);
}

// ---- System Manager ----

class SystemManagerTest : public StaffChangesTest {
 protected:
  // The part gets a second staff, shown on the first line with the first.
  void TwoStavesOnTheFirstLine() {
    CSystemManager& grid = *Part().GetGrid();
    CEditTransaction& transaction = Doc().GetTransaction();
    transaction.Begin(0);
    while (grid.CountRegularStaves() < 2) (void)grid.InsertStaff(transaction, 0, grid.GetStaffCount());
    transaction.End();
    (void)Score().RebuildPages(nullptr);
    Controller().SetCursor(0, 0, 0);
    (void)Controller().ResyncCursor();
    transaction.Begin(0);
    for (const TLineColumn& column : Controller().GetCurrentLine()->GetColumns()) {
      for (int s = 0; s < 2; ++s) column.column->GetMeasure(s)->SetVisible(transaction, true);
    }
    transaction.End();
    (void)Score().RebuildPages(nullptr);
    Controller().SetCursor(0, 0, 0);
    (void)Controller().ResyncCursor();
    Doc().GetUndoHistory().DeleteAll();
  }
  // The first staff's measures of the first line shown, and of the part.
  std::vector<bool> VisibleOnFirstLine(const CScore& score, int staff) {
    std::vector<bool> visible;
    const CPart& part = *score.GetPartAt(0);
    const CPageLine* line = part.GetPage(0)->GetLine(0);
    for (const TLineColumn& column : line->GetColumns()) {
      visible.push_back(part.GetGrid()->GetStaff(staff)->GetMeasure(column.column->GetIndex())->IsVisible());
    }
    return visible;
  }
  // Whether any chord or rest of the voice on the staff is shown.
  static bool VoiceShown(const CStaff& staff, int voice) {
    for (int32_t c = 0; c < staff.GetMeasureCount(); ++c) {
      const CMeasure* measure = staff.GetMeasure(c);
      for (const CVerticalEventChunk* column = measure->FindNextColumn(nullptr); column;
           column = measure->FindNextColumn(column)) {
        for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
          const CDurationChunk* chunk = column->GetVoiceChunk(slot);
          if (chunk && chunk->GetVoice() == voice && !chunk->IsHidden()) return true;
        }
      }
    }
    return false;
  }
};

// Unticking a staff's "Visible" box and pressing OK hides it in the system:
// the score and its file change, in one undo step.
TEST_F(SystemManagerTest, UntickingVisibleHidesTheStaffInTheSystemAndTheFileKeepsIt) {
  // Not asked whether to make a new document instead.
  ASSERT_TRUE(g_pApp->SetPropBool(CEMFSystemDlgWindow::kAskBeforeHidingOption, false));
  TwoStavesOnTheFirstLine();
  const std::vector<bool> shownBefore = VisibleOnFirstLine(Score(), 1);
  ASSERT_FALSE(shownBefore.empty());
  RunCommand(kSystemManagerCommand, {Drive<CEMFSystemDlgWindow>([&](CEMFSystemDlgWindow& dialog) {
               ChooseEntry(dialog.FindWindow(CEMFSystemDlgWindow::kIdApplyTo), CEMFSystemDlgWindow::kApplySystem);
               wxCheckBox& box = dialog.GetBox(dialog.GetFirstPartLine() + 1);
               ASSERT_TRUE(box.GetValue());
               Click(&box);
               EXPECT_FALSE(box.GetValue());
               // What the boxes show is what OK applies.
               EXPECT_TRUE(static_cast<wxCheckBox*>(dialog.FindWindow(CEMFSystemDlgWindow::kIdVisibility))->GetValue());
               ClickOn(*dialog.FindWindow(wxID_OK));
             })});
  EXPECT_EQ(VisibleOnFirstLine(Score(), 1), std::vector<bool>(shownBefore.size(), false));
  ASSERT_EQ(UndoLabels().size(), 1u);
  EXPECT_EQ(UndoLabels().front(), "System manager changes");
  CScore* opened = SavedAndOpened("Hidden.zid");
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(VisibleOnFirstLine(*opened, 1), std::vector<bool>(shownBefore.size(), false));
}

// A voice box unticked hides that voice's chords and rests in the whole
// part; the other voices keep theirs.
TEST_F(SystemManagerTest, AVoiceUntickedIsHiddenOverTheWholePartAndSaved) {
  ASSERT_TRUE(g_pApp->SetPropBool(CEMFSystemDlgWindow::kAskBeforeHidingOption, false));
  const CStaff& staff = *Part().GetGrid()->GetRegularStaff(0);
  int used = -1;
  for (int voice = 0; voice < 4 && used < 0; ++voice) {
    if (VoiceShown(staff, voice)) used = voice;
  }
  ASSERT_GE(used, 0);
  RunCommand(kSystemManagerCommand, {Drive<CEMFSystemDlgWindow>([&](CEMFSystemDlgWindow& dialog) {
               ChooseEntry(dialog.FindWindow(CEMFSystemDlgWindow::kIdApplyTo), CEMFSystemDlgWindow::kApplyScorePart);
               CScrollListBox& table = dialog.GetTable();
               const int line = dialog.GetFirstPartLine();
               ClickOn(table, wxPoint(4, line * table.GetCharHeight() + 2));
               Settle();
               if (dialog.IsEditingCell()) dialog.EndRowEdit(false);
               auto* box = static_cast<wxCheckBox*>(dialog.FindWindow(CEMFSystemDlgWindow::kIdFirstVoiceBox + used));
               ASSERT_TRUE(box->IsEnabled());
               Click(box);
               ClickOn(*dialog.FindWindow(wxID_OK));
             })});
  EXPECT_FALSE(VoiceShown(*Part().GetGrid()->GetRegularStaff(0), used));
  CScore* opened = SavedAndOpened("Voice.zid");
  ASSERT_NE(opened, nullptr);
  EXPECT_FALSE(VoiceShown(*opened->GetPartAt(0)->GetGrid()->GetRegularStaff(0), used));
}

// The headings stand over their columns; the wheel over the dialog scrolls
// the score behind it.
TEST_F(SystemManagerTest, TheHeadingsStandOverTheirColumnsAndTheWheelScrollsTheScore) {
  TwoStavesOnTheFirstLine();
  m_view->GetScoreFrame()->Maximize();
  Settle();
  RunCommand(kSystemManagerCommand, {Drive<CEMFSystemDlgWindow>([&](CEMFSystemDlgWindow& dialog) {
               const CScrollListBox& table = dialog.GetTable();
               const int tableLeft = dialog.ScreenToClient(table.ClientToScreen(wxPoint(0, 0))).x;
               // Tab stops 12 (the name) and 91, 149, 208, 266 (the voices).
               const int stops[] = {12, 91, 149, 208, 266};
               for (int h = 0; h < 5; ++h) {
                 const int stop = dialog.ConvertDialogToPixels(wxSize(stops[h], 0)).x;
                 EXPECT_EQ(dialog.GetHeading(h).GetPosition().x, tableLeft + stop) << h;
               }
               const TGfxPoint before = m_view->GetScrollPosition();
               wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
               wheel.m_wheelRotation = -120;
               wheel.m_wheelDelta = 120;
               wheel.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
               wheel.SetEventObject(&dialog);
               dialog.GetEventHandler()->ProcessEvent(wheel);
               Settle();
               EXPECT_GT(m_view->GetScrollPosition().y, before.y);
             })});
}

}  // namespace
