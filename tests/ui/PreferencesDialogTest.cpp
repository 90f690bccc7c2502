// The property-grid dialog of the program's options (command 35023) and of a
// score's (command 35024): its pages and where their controls stand, the
// header, Apply, Cancel and Restore default, the unit conversion, the spins,
// faulty numbers, the rehearsal-mark style, the score brought up to date,
// and the PDF printers of a print server of the test's own.

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "app/settings/PropertyGridPage.h"
#include "app/settings/PropertyItemKinds.h"
#include "app/settings/PropertySet.h"
#include "app/ui/DocTemplates.h"
#include "app/ui/MainFrame.h"
#include "app/ui/PaletteBar.h"
#include "app/ui/ScoreDocument.h"
#include "app/ui/bars/ToolBoxBtn.h"
#include "app/ui/preferences/DialogPropertiesManager.h"
#include "app/ui/preferences/PreferenceCommands.h"
#include "app/ui/preferences/SelectPdfPrinterDlg.h"
#include "app/ui/preferences/SpinArrows.h"
#include "app/ui/preferences/ValueStatic.h"
#include "display/ui/Varentolio4View.h"
#include "editing/undo/CommandIds.h"
#include "notation/BarlineChunk.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/NumberField.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "support/RunningApp.h"
#include "support/ScratchCupsServer.h"
#include "support/ScreenShot.h"
#include "support/WindowActions.h"

namespace {

using namespace std::chrono_literals;

// Runs checks inside the modal option dialogs. Drive arms a hook and calls open, which blocks
// while the dialog is up; the queued act works the controls, and Drive then tells whether it ran.
// The helpers send simulated mouse and key input and settle after it, so a check on the next line
// sees the outcome. An ASSERT in a helper or in act leaves only that function, so the caller goes
// on after a recorded failure.
class PreferencesDialogTest : public RunningAppTest {
 protected:
  using TAct = std::function<void(CDialogPropertiesManager&)>;

  // Runs act inside the property-grid dialog that open brings up; false
  // when no dialog came.
  bool Drive(const std::function<void()>& open, const TAct& act) {
    // Stays false when no property-grid dialog reached the hook. It becomes true even if an ASSERT
    // cut act short, because that returns from act alone and the failure is recorded by the test
    // framework.
    bool acted = false;
    m_dialogs.drive = [&](wxDialog* dialog) {
      auto* grid = dynamic_cast<CDialogPropertiesManager*>(dialog);
      if (!grid) return false;
      // The work is queued rather than done here, so that the hook can return and the dialog's own
      // event loop runs it. The lambda holds references to acted and act, so open must stay
      // blocked until the dialog has ended.
      grid->CallAfter([&acted, grid, &act] {
        WaitShown(*grid);
        act(*grid);
        acted = true;
        // An act that leaves the dialog open gets it cancelled here, otherwise open would not
        // return. An act that already pressed OK or Cancel has ended the modal loop, and EndModal
        // must not be called a second time.
        if (grid->IsModal()) grid->EndModal(wxID_CANCEL);
      });
      return true;
    };
    open();
    // The hook refers to this call's locals, so it must not outlive the call.
    m_dialogs.drive = nullptr;
    return acted;
  }
  // The command is only posted, so Settle is what handles it: the dialog's modal loop runs nested
  // in that call, and Drive gets control back once the dialog has closed.
  bool DriveCommand(int command, const TAct& act) {
    return Drive(
        [&] {
          PostCommand(App().GetMainFrame(), command);
          Settle();
        },
        act);
  }

  static CVarentolio4App& Program() { return *App().GetSettingsApp(); }
  // Needs exactly one open document. With none, at(0) throws, and a document of another type makes
  // the reference cast throw, so no caller gets a bad reference.
  CVarentolio4Doc& Doc() {
    const wxDocVector documents = App().GetDocManager()->GetDocumentsVector();
    EXPECT_EQ(documents.size(), 1u);
    return dynamic_cast<CScoreDocument&>(*documents.at(0)).GetDoc();
  }
  // Opens the registry file anew on each call, so it reads what has been written out rather than
  // the options the program holds in memory. The answer -1 means no entry.
  static int32_t Stored(int32_t id) {
    return CRegistryFile(GetRegistryFilePath(kCompanyName, kApplicationName))
        .GetInt("Settings", OptionValueName(id), -1);
  }

  // The user's actions, through the X server.
  static void Click(wxWindow* window, wxPoint at = wxDefaultPosition) {
    ASSERT_NE(window, nullptr);
    ClickOn(*window, at);
    Settle();
  }
  // The click gives the field the focus and Ctrl+A selects its old text, so the typed characters
  // replace it instead of being added to it.
  static void Type(wxWindow* field, const std::string& text) {
    Click(field);
    wxUIActionSimulator keys;
    keys.Char('a', wxMOD_CONTROL);
    keys.Text(text.c_str());
    Settle();
  }
  // The simulator selects by text in the focused control, so the index is turned into its label
  // and the focus is set first. The closing check compares the index again, which would catch a
  // label that occurs twice.
  static void Choose(wxWindow* list, int index) {
    auto* choice = dynamic_cast<wxChoice*>(list);
    ASSERT_NE(choice, nullptr);
    choice->SetFocus();
    Settle();
    wxUIActionSimulator keys;
    ASSERT_TRUE(keys.Select(choice->GetString(static_cast<unsigned>(index))));
    Settle();
    ASSERT_EQ(choice->GetSelection(), index);
  }
  template <class Window>
  static Window* Control(CDialogPropertiesManager& dialog, int id) {
    return dynamic_cast<Window*>(dialog.FindWindow(id));
  }
  static std::string Text(CDialogPropertiesManager& dialog, int id) {
    auto* field = Control<wxTextCtrl>(dialog, id);
    return field ? field->GetValue().utf8_string() : "<none>";
  }
  // Looks the page up by its title from the string table, with case respected, so a test does not
  // depend on the page's position in the list.
  static void ShowPageTitled(CDialogPropertiesManager& dialog, int titleId) {
    const int index = dialog.GetPageList().FindString(wxString::FromUTF8(LoadString(titleId)), true);
    ASSERT_NE(index, wxNOT_FOUND);
    dialog.SelectPage(index);
    Settle();
  }
};

// Every window the palettes show for a rehearsal mark, with its command.
void CollectRehearsalButtons(wxWindow* window, std::vector<CRVToolBoxBtn*>& found) {
  // Null is accepted, so the callers can pass on whatever a palette lookup returns. The search
  // goes through the whole window tree and drops no duplicates: a command shown in two places is
  // found twice.
  if (!window) return;
  if (auto* button = dynamic_cast<CRVToolBoxBtn*>(window)) {
    if (button->GetCommandId() >= 16536 && button->GetCommandId() <= 16545) found.push_back(button);
  }
  for (wxWindow* child : window->GetChildren()) CollectRehearsalButtons(child, found);
}

TEST_F(PreferencesDialogTest, ProgramPagesListInDeclarationOrderWithTheirControlsInPlace) {
  ASSERT_TRUE(Start(""));
  const bool acted = DriveCommand(cmd::kProgramPreferences, [&](CDialogPropertiesManager& dialog) {
    EXPECT_EQ(dialog.GetTitle().utf8_string(), "Program Preferences");
    std::vector<std::string> titles;
    for (unsigned i = 0; i < dialog.GetPageList().GetCount(); ++i) {
      titles.push_back(dialog.GetPageList().GetString(i).utf8_string());
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"User Interface", "Page Type & Printing", "Units & zoom", "Tabulature",
                                                "Color settings", "Midi", "Notifications", "Scanning", "ZID-PDF",
                                                "Systems", "Score symbols", "Page numbers"}));
    EXPECT_EQ(dialog.GetSelectedPage(), 0);

    // Option 539 and the settings set have no control; every other option
    // with a control stands where its declaration puts it, lower when a
    // control above it is drawn taller than its line, and further left in
    // a group narrower than its lines.
    EXPECT_EQ(dialog.FindWindow(539), nullptr);
    for (const auto& [id, item] : Program().GetSettingsSet()->GetItems()) {
      EXPECT_EQ(dialog.FindWindow(id), nullptr) << "setting " << id;
    }
    const wxPoint origin = dialog.GetPageOrigin();
    // The page area starts right of the list and below the header. With a list 150 wide and a
    // header 24 high, the origin would be (173, 39).
    EXPECT_EQ(origin, wxPoint(dialog.GetPageList().GetSize().x + 23, dialog.GetHeader().GetSize().y + 15));
    int placed = 0;
    int pageIndex = 0;
    // The page and group indexes count in the order of the declarations, which is the order the
    // dialog numbers its group boxes in. The page's own number is not used for the lookup.
    for (const auto& [number, page] : Program().GetPropertySet()->GetPages()) {
      int groupIndex = 0;
      for (const auto& group : page->GetGroups()) {
        const TControlRect& box = group->GetRect();
        wxWindow* groupBox = dialog.GetGroupBox(pageIndex, groupIndex++);
        ASSERT_NE(groupBox, nullptr);
        EXPECT_EQ(groupBox->GetPosition().x, box.left + origin.x);
        EXPECT_GE(groupBox->GetPosition().y, box.top + origin.y);
        for (const auto& [id, item] : group->GetItems()) {
          for (const TPropertyControl& control : item->GetControls()) {
            // An item can declare further controls besides the one that carries its own id; only
            // that one is compared with its declaration.
            if (control.controlId != id) continue;
            wxWindow* window = dialog.FindWindow(id);
            ASSERT_NE(window, nullptr) << id;
            // Declared places are relative to the group, whose contents begin 9 to the right and
            // 20 below its corner. With origin x 173, group left 5 and control left 10, the
            // declared x is 197, and the control may stand anywhere from 178 to 197.
            const wxPoint declared(control.rect.left + box.left + origin.x + 9, control.rect.top + box.top + origin.y + 20);
            EXPECT_LE(window->GetPosition().x, declared.x) << id;
            EXPECT_GE(window->GetPosition().x, box.left + origin.x) << id;
            EXPECT_GE(window->GetPosition().y, declared.y) << id;
            ++placed;
          }
        }
      }
      ++pageIndex;
    }
    // Guards against the loops passing because they compared next to nothing.
    EXPECT_GT(placed, 80);

    // The header: navy in a black frame, the page's title in white from (9, 8).
    wxImage shot = ScreenShotOf(dialog, "preferences-program.png");
    ASSERT_TRUE(shot.IsOk());
    const wxRect header = dialog.GetHeader().GetRect();
    // Takes a point counted from the header's corner and reads it from the picture of the whole
    // dialog.
    const auto colour = [&](int x, int y) {
      return wxColour(shot.GetRed(header.x + x, header.y + y), shot.GetGreen(header.x + x, header.y + y),
                      shot.GetBlue(header.x + x, header.y + y));
    };
    EXPECT_EQ(colour(0, 0), *wxBLACK);
    EXPECT_EQ(colour(header.width - 1, header.height - 1), *wxBLACK);
    EXPECT_EQ(colour(3, 3), wxColour(0, 0, 128));
    EXPECT_EQ(colour(header.width - 3, header.height - 3), wxColour(0, 0, 128));
    // Counts the light pixels inside the frame, with all three channels at 200 or more. More than
    // 30 of them show that the title was drawn, and none may lie left of 9 or above 8: one at (8,
    // 12) would count as too early.
    int white = 0;
    int whiteBefore = 0;
    for (int y = 1; y < header.height - 1; ++y) {
      for (int x = 1; x < header.width - 1; ++x) {
        const wxColour c = colour(x, y);
        if (c.Red() < 200 || c.Green() < 200 || c.Blue() < 200) continue;
        ++white;
        if (x < 9 || y < 8) ++whiteBefore;
      }
    }
    EXPECT_GT(white, 30);
    EXPECT_EQ(whiteBefore, 0);

    // The second entry, chosen with the keyboard, shows the second page alone.
    Click(&dialog.GetPageList(), wxPoint(20, 8));
    // The click before this gave the list the focus on its first entry, so one press of Down lands
    // on index 1.
    wxUIActionSimulator keys;
    keys.Char(WXK_DOWN);
    Settle();
    ASSERT_EQ(dialog.GetSelectedPage(), 1);
    EXPECT_EQ(dialog.GetHeaderTitle(), "Page Type & Printing");
    EXPECT_TRUE(dialog.FindWindow(50)->IsShown());
    EXPECT_FALSE(dialog.FindWindow(64)->IsShown());
    for (wxWindow* window : dialog.GetPageWindows(0)) EXPECT_FALSE(window->IsShown());
    for (wxWindow* window : dialog.GetPageWindows(1)) EXPECT_TRUE(window->IsShown());
    (void)ScreenShotOf(dialog, "preferences-program-page2.png");

    // Colour fields show the colour option's value; the line to measure is
    // the black of its declaration.
    ShowPageTitled(dialog, 50001);
    // The field that shows an option's value has the option's id plus 0x4000, here 1553 + 16384 =
    // 17937.
    auto* error = Control<CValueStatic>(dialog, 1553 + 0x4000);
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->IsShowingColour());
    EXPECT_EQ(error->GetFill(), wxColour(255, 170, 255));
    shot = ScreenShotOf(dialog, "preferences-colours.png");
    const wxRect field = error->GetRect();
    // Three pixels in from the corner lies the fill; the corner pixel itself belongs to the black
    // frame.
    EXPECT_EQ(wxColour(shot.GetRed(field.x + 3, field.y + 3), shot.GetGreen(field.x + 3, field.y + 3),
                       shot.GetBlue(field.x + 3, field.y + 3)),
              wxColour(255, 170, 255));
    EXPECT_EQ(wxColour(shot.GetRed(field.x, field.y), shot.GetGreen(field.x, field.y), shot.GetBlue(field.x, field.y)),
              *wxBLACK);
    ShowPageTitled(dialog, 50005);
    (void)ScreenShotOf(dialog, "preferences-midi.png");
    ShowPageTitled(dialog, 50000);
    (void)ScreenShotOf(dialog, "preferences-units.png");
  });
  // Without this the test would pass when the dialog did not come up, since the checks above run
  // only inside it.
  EXPECT_TRUE(acted);
}

// The controls of every page of a dialog: none covers another, and each
// stands inside its page's group boxes.
void ExpectControlsClear(CDialogPropertiesManager& dialog, const char* which) {
  for (unsigned page = 0; page < dialog.GetPageList().GetCount(); ++page) {
    const std::string title = dialog.GetPageList().GetString(page).utf8_string();
    std::vector<wxRect> controls;
    std::vector<wxRect> boxes;
    // The group boxes are kept apart because they enclose the controls and would count as covering
    // them.
    for (wxWindow* window : dialog.GetPageWindows(static_cast<int>(page))) {
      (dynamic_cast<wxStaticBox*>(window) ? boxes : controls).push_back(window->GetRect());
    }
    for (size_t i = 0; i < controls.size(); ++i) {
      // Starting at i + 1 compares each pair once: four controls give six comparisons. Controls
      // that merely touch pass, such as one 10 wide at x 0 beside one at x 10.
      for (size_t j = i + 1; j < controls.size(); ++j) {
        EXPECT_FALSE(controls[i].Intersects(controls[j]))
            << which << ", page " << title << ": " << controls[i].x << "," << controls[i].y << " " << controls[i].width
            << "x" << controls[i].height << " and " << controls[j].x << "," << controls[j].y << " " << controls[j].width
            << "x" << controls[j].height;
      }
      // The whole control must lie within a single box; one that straddles two boxes fails, and so
      // does any control on a page without boxes.
      EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [&](const wxRect& box) { return box.Contains(controls[i]); }))
          << which << ", page " << title << ": " << controls[i].x << "," << controls[i].y << " " << controls[i].width
          << "x" << controls[i].height << " outside its group";
    }
  }
}

TEST_F(PreferencesDialogTest, NoControlCoversAnotherAndTheFontListsShowTheirFace) {
  ASSERT_TRUE(Start(SampleScore()));
  EXPECT_TRUE(DriveCommand(cmd::kProgramPreferences, [](CDialogPropertiesManager& dialog) {
    ExpectControlsClear(dialog, "program");
    // Index 5 is the "Midi" page in the program's list.
    dialog.SelectPage(5);
    Settle();
    (void)ScreenShotOf(dialog, "preferences-midi-clear.png");
  }));
  EXPECT_TRUE(DriveCommand(cmd::kDocumentPreferences, [](CDialogPropertiesManager& dialog) {
    ExpectControlsClear(dialog, "document");
    // The text symbols' faces: the installed faces to choose from, the
    // score's own face shown even where this computer lacks it.
    struct TFace {
      int list;
      const char* face;
    };
    for (const TFace& face : {TFace{8256, "Times New Roman"}, TFace{8293, "Arial"}}) {
      auto* list = Control<wxChoice>(dialog, face.list);
      ASSERT_NE(list, nullptr) << face.list;
      EXPECT_EQ(list->GetStringSelection().utf8_string(), face.face);
      // This needs the Liberation Serif face installed on the computer that runs the test.
      EXPECT_NE(list->FindString("Liberation Serif", true), wxNOT_FOUND);
    }
    (void)ScreenShotOf(dialog, "preferences-text-symbols.png");
  }));
}

TEST_F(PreferencesDialogTest, AStartPageIsFoundByItsExactTitleElseTheFirstShows) {
  ASSERT_TRUE(Start(""));
  struct TCase {
    int32_t startPage;
    int selected;
  };
  // 52046 "Tabulature"; 30502 "OK" is no page's title; -1 asks for none.
  for (const TCase c : {TCase{52046, 3}, TCase{30502, 0}, TCase{-1, 0}}) {
    // A value no case expects, so a dialog that did not come up cannot pass for one that shows
    // page 0.
    int selected = -2;
    EXPECT_TRUE(Drive([&] { (void)Program().ShowPropertiesDialog(nullptr, false, c.startPage); },
                      [&](CDialogPropertiesManager& dialog) { selected = dialog.GetSelectedPage(); }));
    EXPECT_EQ(selected, c.selected) << c.startPage;
  }
}

TEST_F(PreferencesDialogTest, CancelAfterApplyKeepsTheAppliedValuesAndRestoreShowsTheDefaults) {
  ASSERT_TRUE(Start(""));
  // The steps below rely on option 65 starting off: the first click turns it on for Apply, the
  // second turns it off in the dialog only, and Cancel drops that second change.
  ASSERT_FALSE(Program().GetPropBool(65));
  int result = 0;
  EXPECT_TRUE(Drive([&] { result = Program().ShowPropertiesDialog(nullptr, false, -1); },
                    [&](CDialogPropertiesManager& dialog) {
                      auto* box = Control<wxCheckBox>(dialog, 65);
                      ASSERT_NE(box, nullptr);
                      Click(box);
                      ASSERT_TRUE(box->GetValue());
                      Click(dialog.FindWindow(wxID_APPLY));
                      EXPECT_TRUE(Program().GetPropBool(65));
                      EXPECT_EQ(Stored(65), 1);
                      Click(box);
                      EXPECT_FALSE(box->GetValue());
                      Click(dialog.FindWindow(wxID_CANCEL));
                    }));
  // ShowPropertiesDialog returns 2 when the dialog ends with Cancel, even though Apply was used
  // before.
  EXPECT_EQ(result, 2);
  EXPECT_TRUE(Program().GetPropBool(65));
  EXPECT_EQ(Stored(65), 1);

  // Restore default shows the declared default, not the applied value.
  EXPECT_TRUE(DriveCommand(cmd::kProgramPreferences, [&](CDialogPropertiesManager& dialog) {
    EXPECT_TRUE(Control<wxCheckBox>(dialog, 65)->GetValue());
    Click(dialog.FindWindow(CDialogPropertiesManager::kIdRestoreDefault));
    EXPECT_FALSE(Control<wxCheckBox>(dialog, 65)->GetValue());
    EXPECT_TRUE(Control<wxCheckBox>(dialog, 64)->GetValue());
  }));
  // Restore default changed only the controls. The act left the dialog open, so Drive cancelled it
  // and the applied value stayed.
  EXPECT_TRUE(Program().GetPropBool(65));
}

TEST_F(PreferencesDialogTest, TheUnitListConvertsTheCalibrationAndSpinsStepFromTheirOwnPosition) {
  ASSERT_TRUE(Start(""));
  EXPECT_TRUE(DriveCommand(cmd::kProgramPreferences, [&](CDialogPropertiesManager& dialog) {
    ShowPageTitled(dialog, 50000);
    Type(dialog.FindWindow(49), "10");
    Choose(dialog.FindWindow(48), 1);
    // The second unit multiplies by 2.54, so 10 becomes 25.40; going back to the first divides
    // again and gives 10.00, which OK stores further down.
    EXPECT_EQ(Text(dialog, 49), "25.40");
    Choose(dialog.FindWindow(48), 0);
    EXPECT_EQ(Text(dialog, 49), "10.00");

    // Option 70: 0 to 60, showing 4.
    ShowPageTitled(dialog, 52046);
    auto* spin = Control<CSpinArrows>(dialog, 71);
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->GetValue(), 4);
    Type(dialog.FindWindow(70), "59");
    // A click near the top edge hits the upper arrow. The arrows still stand at 4 although the
    // field says 59, so the step gives 5 and not 60.
    Click(spin, wxPoint(spin->GetClientSize().x / 2, 2));
    EXPECT_EQ(Text(dialog, 70), "5");
    Type(dialog.FindWindow(70), "60");
    Click(dialog.FindWindow(wxID_OK));
  }));
  EXPECT_EQ(Program().GetPropInt(70), 60);
  EXPECT_DOUBLE_EQ(Program().GetPropDouble(49), 10.0);
  EXPECT_TRUE(DriveCommand(cmd::kProgramPreferences, [&](CDialogPropertiesManager& dialog) {
    ShowPageTitled(dialog, 52046);
    auto* spin = Control<CSpinArrows>(dialog, 71);
    EXPECT_EQ(spin->GetValue(), 60);
    // Now the arrows start from the stored 60, the upper end of the range, so a step up leaves the
    // field at 60.
    Click(spin, wxPoint(spin->GetClientSize().x / 2, 2));
    EXPECT_EQ(Text(dialog, 70), "60");
    (void)ScreenShotOf(dialog, "preferences-tabulature.png");
  }));
}

// A field that holds no number keeps the dialog open and takes nothing:
// neither the options changed before it nor those after it are applied.
TEST_F(PreferencesDialogTest, TextThatIsNoNumberKeepsTheDialogOpenAndAppliesNothing) {
  ASSERT_TRUE(Start(""));
  const int32_t units = Program().GetPropInt(48);
  const bool option64 = Program().GetPropBool(64);
  int result = 0;
  EXPECT_TRUE(Drive([&] { result = Program().ShowPropertiesDialog(nullptr, false, -1); },
                    [&](CDialogPropertiesManager& dialog) {
                      // 48 is read before 49, 64 after it.
                      Click(dialog.FindWindow(64));
                      ShowPageTitled(dialog, 50000);
                      // Picks the other of the first two units, which needs the current one to be
                      // 0 or 1. The change must be a real one, or the check that 48 was not
                      // applied would prove nothing.
                      Choose(dialog.FindWindow(48), 1 - units);
                      Type(dialog.FindWindow(49), "abc");
                      Click(dialog.FindWindow(wxID_APPLY));
                      const CNumberValidator* checker = GetNumberValidator(dialog.FindWindow(49));
                      ASSERT_NE(checker, nullptr);
                      EXPECT_EQ(checker->Message(), checker->GetName() + " must be a number.");
                      EXPECT_EQ(MessagesShown(), std::vector<std::string>{checker->Message()});
                      EXPECT_EQ(Program().GetPropInt(48), units);
                      EXPECT_EQ(Program().GetPropBool(64), option64);
                      EXPECT_DOUBLE_EQ(Program().GetPropDouble(49), 4.3);
                      // OK is refused just as Apply was: the dialog stays modal and the same fault
                      // brings a second message.
                      Click(dialog.FindWindow(wxID_OK));
                      EXPECT_TRUE(dialog.IsModal());
                      EXPECT_EQ(MessagesShown().size(), 2u);
                      Click(dialog.FindWindow(wxID_CANCEL));
                    }));
  EXPECT_EQ(result, 2);
  EXPECT_EQ(Program().GetPropInt(48), units);
  EXPECT_EQ(Program().GetPropBool(64), option64);
}

TEST_F(PreferencesDialogTest, AScoresOptionsRenumberItsBarsAndGiveTheRehearsalFaces) {
  ASSERT_TRUE(Start(SampleScore()));
  CVarentolio4Doc& doc = Doc();
  CSystemManager* grid = doc.GetScore()->GetPartAt(0)->GetGrid();
  // Makes sure the barline exists before its number is read after the dialog has closed.
  ASSERT_NE(grid->GetFirstSystem()->GetLeftBarline(), nullptr);
  auto* view = dynamic_cast<CVarentolio4View*>(GetActiveView(*App().GetDocManager()));
  ASSERT_NE(view, nullptr);
  // Taken before the dialog opens, so that the last check can tell whether the score was drawn
  // again.
  const int renders = view->GetRenderCount();
  EXPECT_TRUE(DriveCommand(cmd::kDocumentPreferences, [&](CDialogPropertiesManager& dialog) {
    EXPECT_EQ(dialog.GetTitle().utf8_string(), "Document Preferences");
    std::vector<std::string> titles;
    for (unsigned i = 0; i < dialog.GetPageList().GetCount(); ++i) {
      titles.push_back(dialog.GetPageList().GetString(i).utf8_string());
    }
    EXPECT_EQ(titles,
              (std::vector<std::string>{"Text symbols", "Systems", "Score symbols", "Page numbers", "Playback"}));
    (void)ScreenShotOf(dialog, "preferences-document.png");
    ShowPageTitled(dialog, 53002);
    Type(dialog.FindWindow(8242), "5");
    ShowPageTitled(dialog, 53001);
    Choose(dialog.FindWindow(8224), 1);
    (void)ScreenShotOf(dialog, "preferences-score-symbols.png");
    Click(dialog.FindWindow(wxID_OK));
  }));
  EXPECT_EQ(doc.GetProperties()->GetPropInt(8242), 5);
  EXPECT_EQ(doc.GetProperties()->GetPropInt(8224), 1);
  EXPECT_EQ(grid->GetFirstSystem()->GetLeftBarline()->GetBarNumber(), 5);
  // The document's options stay in the document.
  EXPECT_EQ(Stored(8242), -1);
  std::vector<CRVToolBoxBtn*> buttons;
  CPaletteBar& palettes = App().GetMainFrame()->GetPaletteBar();
  for (int i = 0; i < CPaletteBar::kPaletteCount; ++i) CollectRehearsalButtons(palettes.GetPaletteWindow(i), buttons);
  for (int i = 0; i < CPaletteBar::kFlyoutCount; ++i) CollectRehearsalButtons(palettes.GetFlyout(i), buttons);
  // Ten commands are looked for, and one may have several buttons, so ten is the least number and
  // not the exact one.
  ASSERT_GE(buttons.size(), 10u);
  for (CRVToolBoxBtn* button : buttons) {
    const int k = button->GetCommandId() - 16536;
    // Each command has a block of eight faces, and choice 1 in list 8224 leads to the fifth of its
    // block: 16536 gives 41581 and 16545 gives 41653.
    EXPECT_EQ(button->GetFaces()[0], 41577 + 8 * k + 4) << button->GetCommandId();
  }
  // Lets pending painting happen before the renders are counted.
  Settle();
  EXPECT_GT(view->GetRenderCount(), renders);
}

TEST_F(PreferencesDialogTest, ADocumentsRestoreDefaultFallsBackToTheProgramsStoredValues) {
  ASSERT_TRUE(Start(SampleScore()));
  // The program keeps 2 for part names; the document holds 0 and, of its
  // own playback options, grace notes before the beat.
  ASSERT_TRUE(Program().SetPropInt(8240, 2));
  IPropertiesOwner& options = *Doc().GetProperties();
  ASSERT_TRUE(options.SetPropInt(8240, 0));
  ASSERT_TRUE(options.SetPropInt(8320, 0));
  EXPECT_TRUE(DriveCommand(cmd::kDocumentPreferences, [&](CDialogPropertiesManager& dialog) {
    EXPECT_EQ(Control<wxChoice>(dialog, 8240)->GetSelection(), 0);
    EXPECT_EQ(Control<wxChoice>(dialog, 8320)->GetSelection(), 0);
    // A slider's value text follows its position.
    auto* slider = Control<wxSlider>(dialog, 8324);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(Control<wxStaticText>(dialog, 8325)->GetLabel(), "5");
    slider->SetValue(17);
    // SetValue moves the thumb without sending an event, so the notice a user's drag would cause
    // is made by hand; the text beside the slider follows that notice.
    wxCommandEvent moved(wxEVT_SLIDER, 8324);
    moved.SetInt(17);
    moved.SetEventObject(slider);
    slider->ProcessWindowEvent(moved);
    EXPECT_EQ(Control<wxStaticText>(dialog, 8325)->GetLabel(), "17");
    Click(dialog.FindWindow(CDialogPropertiesManager::kIdRestoreDefault));
    // Option 8240 takes the 2 the program keeps, while 8320 goes from the document's 0 to 1.
    EXPECT_EQ(Control<wxChoice>(dialog, 8240)->GetSelection(), 2);
    EXPECT_EQ(Control<wxChoice>(dialog, 8320)->GetSelection(), 1);
  }));
  // Cancelled: the document keeps its values.
  EXPECT_EQ(options.GetPropInt(8240), 0);
}

TEST_F(PreferencesDialogTest, ChoosingAPrinterOfTheServerSetsTheOtherDriver) {
  CScratchCupsServer server({"PDFCreator", "Office"});
  // The test is skipped, not failed, where such a server cannot be run.
  if (!server.Problem().empty()) GTEST_SKIP() << "no print server of the test's own: " << server.Problem();
  ASSERT_TRUE(Start(""));
  ASSERT_EQ(Program().GetPropInt(8336), 3);
  std::vector<std::string> listed;
  EXPECT_TRUE(DriveCommand(cmd::kProgramPreferences, [&](CDialogPropertiesManager& dialog) {
    ShowPageTitled(dialog, 50049);
    EXPECT_EQ(Control<wxChoice>(dialog, 8336)->GetSelection(), 3);
    // The preferences dialog has already been caught, so the hook can be replaced to wait for the
    // printer dialog that the button opens on top of it. Drive clears this hook as well when it
    // ends.
    m_dialogs.drive = [&](wxDialog* shown) {
      auto* printers = dynamic_cast<CSelectPDFPrinterDlg*>(shown);
      if (!printers) return false;
      printers->CallAfter([&, printers] {
        WaitShown(*printers);
        for (unsigned i = 0; i < printers->GetList().GetCount(); ++i) {
          listed.push_back(printers->GetList().GetString(i).utf8_string());
        }
        // The list is in alphabetical order although the server was given PDFCreator first, so
        // entry 0 is "Office".
        printers->GetList().SetSelection(0);
        (void)ScreenShotOf(*printers, "pdf-printer.png");
        Click(printers->FindWindow(wxID_OK));
      });
      return true;
    };
    // The click returns only after the printer dialog has closed, so the checks below already see
    // its choice: the driver list moves from 3 to 4 and the field shows the printer's name.
    Click(dialog.FindWindow(8337));
    EXPECT_EQ(Control<wxChoice>(dialog, 8336)->GetSelection(), 4);
    auto* name = Control<CValueStatic>(dialog, 8337 + 0x4000);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetText().utf8_string(), "Office");
    (void)ScreenShotOf(dialog, "preferences-pdf.png");
    Click(dialog.FindWindow(wxID_OK));
  }));
  EXPECT_EQ(listed, (std::vector<std::string>{"Office", "PDFCreator"}));
  EXPECT_EQ(Program().GetPropInt(8336), 4);
  EXPECT_EQ(Program().GetPropString(8337), "Office");
}

}  // namespace
