// The tablature, percussion map, template and staff property dialogs as the
// user works them: typed names, clicked tabs, drags and Shift+clicks on the
// map control through the X server; the tunings, maps, template files and
// the preview device's notes are checked after.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "formatting/ui/StaffPropDlg.h"
#include "instruments/percussion/DrumSetTemplates.h"
#include "instruments/tab/TabTemplates.h"
#include "instruments/ui/CustTabDlg.h"
#include "instruments/ui/DrumSetDlg.h"
#include "instruments/ui/DrumSetTemplateDlgs.h"
#include "instruments/ui/DrumStatic.h"
#include "instruments/ui/TabTemplateDlgs.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/GfxFont.h"
#include "platform/paths/Paths.h"
#include "platform/ui/NumberField.h"
#include "support/RunningApp.h"

namespace {

// Finds a child control by id and casts it to T, so an id carried by a control of another class
// fails the test just as a missing one does. The id is printed with the failure.
template <class T>
T& Control(wxWindow& dialog, int id) {
  T* control = dynamic_cast<T*>(dialog.FindWindow(id));
  EXPECT_NE(control, nullptr) << id;
  return *control;
}

// Hands the click straight to the button's own handler, from where it travels up to the dialog, so
// neither the pointer nor the button's place on the screen matters. Settle lets whatever the click
// set off finish before the caller checks anything.
void Press(wxWindow& dialog, int id) {
  wxWindow* button = dialog.FindWindow(id);
  ASSERT_NE(button, nullptr) << id;
  wxCommandEvent event(wxEVT_BUTTON, id);
  event.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(event);
  Settle();
}

// SetSelection sends no event in wxWidgets, so the dialog would not hear of the change. The event
// a user's choice would cause is therefore built and sent by hand, with the position in it.
void Choose(wxChoice& choice, int position) {
  choice.SetSelection(position);
  wxCommandEvent event(wxEVT_CHOICE, choice.GetId());
  event.SetEventObject(&choice);
  event.SetInt(position);
  choice.GetEventHandler()->ProcessEvent(event);
  Settle();
}

// As with Choose, SetValue alone is silent, and the event is what makes the dialog react to the
// new state.
void Tick(wxCheckBox& box, bool on) {
  box.SetValue(on);
  wxCommandEvent event(wxEVT_CHECKBOX, box.GetId());
  event.SetEventObject(&box);
  event.SetInt(on ? 1 : 0);
  box.GetEventHandler()->ProcessEvent(event);
  Settle();
}

// Binary mode keeps the line ends as they are on disk, so a test can check for "\r\n". A file that
// can't be opened reads as an empty string.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The centre of a field of the map control, on the screen.
wxPoint FieldOnScreen(CDrumStatic& control, const CDrumField& field) {
  // Field rectangles are in the control's client coordinates, while the simulated mouse works in
  // screen coordinates.
  return control.ClientToScreen(
      wxPoint((field.rect.left + field.rect.right) / 2, (field.rect.top + field.rect.bottom) / 2));
}

// Takes screen points. The stop half way gives the control a movement with the button held before
// the pointer reaches the target, and the Settle after each step has that step handled before the
// next one is sent.
void DragOnScreen(wxPoint from, wxPoint to) {
  wxUIActionSimulator mouse;
  mouse.MouseMove(from);
  Settle();
  mouse.MouseDown();
  Settle();
  mouse.MouseMove(wxPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
  Settle();
  mouse.MouseMove(to);
  Settle();
  mouse.MouseUp();
  Settle();
}

class StaffTypeDialogsTest : public RunningAppTest {
 protected:
  // The map control draws its names with the font configuration that the
  // toolkit shares, as the program does.
  StaffTypeDialogsTest() { KeepFontConfigurationAtExit(); }
  // Shows the dialog modally and runs act on it while it is up. The code returned by ShowModal is
  // dropped; a test that needs it calls DriveDialog itself.
  template <class Dialog>
  bool Run(Dialog& dialog, const std::function<void(Dialog&)>& act) {
    return DriveDialog<Dialog>([&] { (void)dialog.ShowModal(); }, act);
  }
  // The next dialog of the kind that the button opens is acted on; false
  // when none opened.
  template <class Dialog>
  bool PressInto(wxWindow& owner, int button, const std::function<void(Dialog&)>& act) {
    // PressInto is called while another dialog is already being driven, so the handler in place is
    // kept and put back afterwards.
    auto previous = m_dialogs.drive;
    bool acted = false;
    m_dialogs.drive = [&](wxDialog* shown) {
      auto* dialog = dynamic_cast<Dialog*>(shown);
      // A dialog of another kind goes to the earlier handler, if there is one, and doesn't count
      // as the one waited for.
      if (!dialog) return previous && previous(shown);
      // The work is queued, not done here, so that it runs once the new dialog is up and handling
      // events. The captured references stay valid because Press doesn't return until that
      // dialog's modal loop ends.
      dialog->CallAfter([&acted, dialog, &act] {
        WaitShown(*dialog);
        act(*dialog);
        acted = true;
        Settle();
        // A dialog that act left open is cancelled, or its modal loop would hold up Press for
        // good. One that act closed with OK is no longer modal and keeps its result.
        if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
      });
      return true;
    };
    Press(owner, button);
    m_dialogs.drive = previous;
    return acted;
  }
  // Simulated keys go to the window with the focus, so the focus is set and settled first. Ctrl+A
  // selects the old text, so that the typed name replaces it and isn't added to it.
  static void TypeName(wxComboBox& combo, const std::string& name) {
    combo.SetFocus();
    Settle();
    wxUIActionSimulator typing;
    typing.Char('a', wxMOD_CONTROL);
    typing.Text(name.c_str());
    Settle();
  }
};

TEST_F(StaffTypeDialogsTest, SaveRefusesBlanksAndKeepsTheTrimmedName) {
  CDrumSetSaveTemplateDlg save(nullptr);
  ASSERT_TRUE(Run<CDrumSetSaveTemplateDlg>(save, [](CDrumSetSaveTemplateDlg& shown) {
    auto& combo = Control<wxComboBox>(shown, CSaveTemplateDlg::kIdName);
    EXPECT_EQ(combo.GetSelection(), wxNOT_FOUND);
    // Three blanks trim to nothing, so OK must leave the dialog open and the name empty.
    TypeName(combo, "   ");
    Press(shown, wxID_OK);
    EXPECT_TRUE(shown.IsModal());
    EXPECT_EQ(shown.GetTemplateName(), "");
    TypeName(combo, "  Jazz Kit ");
    Press(shown, wxID_OK);
    EXPECT_FALSE(shown.IsModal());
  }));
  // Only the outer blanks go: "  Jazz Kit " becomes "Jazz Kit", with the inner one kept.
  EXPECT_EQ(save.GetTemplateName(), "Jazz Kit");
}

TEST_F(StaffTypeDialogsTest, LoadPreselectsTheFirstAndCancelLeavesNoName) {
  TDrumSetTemplateMap three;
  // Added out of alphabetical order, so that finding "Brushes" at position 0 shows that the list
  // is sorted by name.
  for (const char* name : {"Rock", "Brushes", "Latin"}) three[name] = TDrumSetTemplate{name, TPercussionMaps()};
  ASSERT_TRUE(WriteDrumSetTemplates(three));
  CDrumSetLoadTemplateDlg load(nullptr);
  int result = 0;
  ASSERT_TRUE(DriveDialog<CDrumSetLoadTemplateDlg>([&] { result = load.ShowModal(); },
                                                   [](CDrumSetLoadTemplateDlg& shown) {
    auto& combo = Control<wxComboBox>(shown, CLoadTemplateDlg::kIdName);
    ASSERT_EQ(combo.GetCount(), 3u);
    EXPECT_EQ(combo.GetSelection(), 0);
    EXPECT_EQ(combo.GetValue(), "Brushes");
    Press(shown, wxID_CANCEL);
  }));
  EXPECT_EQ(result, wxID_CANCEL);
  // "Brushes" was selected when the dialog was cancelled, yet it must not come out as the chosen
  // name.
  EXPECT_EQ(load.GetTemplateName(), "");
}

TEST_F(StaffTypeDialogsTest, TablatureRowsFollowTheCountAndSavedTuningsMatch) {
  CCustTabDlg dialog(nullptr);
  ASSERT_TRUE(Run<CCustTabDlg>(dialog, [this](CCustTabDlg& shown) {
    EXPECT_EQ(shown.GetMatchText(), "");
    CSpinNumberField& count = *shown.GetCountCtrl();
    count.SetValue("4");
    Settle();
    EXPECT_TRUE(shown.GetKeyChoice(3)->IsShown());
    for (int i = 4; i < TTabTuning::kMaxStrings; ++i) EXPECT_FALSE(shown.GetKeyChoice(i)->IsShown()) << i;
    EXPECT_EQ(shown.m_tuning.count, 4);
    // Lowering the count to 4 hides the fifth row but keeps its key, 57, in the tuning.
    EXPECT_EQ(shown.m_tuning.keys[4], 57);

    EXPECT_TRUE(PressInto<CCustTabSaveTemplateDlg>(shown, CCustTabDlg::kIdSave, [](CCustTabSaveTemplateDlg& save) {
      TypeName(Control<wxComboBox>(save, CSaveTemplateDlg::kIdName), "My Bass");
      Press(save, wxID_OK);
    }));
    // The name's blank is written as an underscore, since blanks separate the fields. The count
    // and that many keys follow, so the 57 kept in the fifth place is not written.
    EXPECT_EQ(ReadText(GetUserDataPath(kTabTemplatesFile)), "My_Bass 4 76 71 67 62\r\n");
    // The name shows from the next change on.
    EXPECT_EQ(shown.GetMatchText(), "");
    // The list runs from key 127 downwards, so a key's position is 127 minus the key: 87 for key
    // 40 here, and 51 for key 76 below.
    Choose(*shown.GetKeyChoice(0), 127 - 40);
    // Has the pending key change dealt with now. The next change is left to the timer, which is
    // why that check waits with PumpUntil.
    shown.FlushKeyTimer();
    EXPECT_EQ(shown.GetMatchText(), "");
    // Key 76 makes the four strings equal to the saved tuning again, so its name can be found,
    // shown with its blank.
    Choose(*shown.GetKeyChoice(0), 127 - 76);
    ASSERT_TRUE(PumpUntil([&] { return shown.GetMatchText() == "My Bass"; }));
    Press(shown, wxID_OK);
  }));
  EXPECT_EQ(dialog.m_tuning.count, 4);
}

TEST_F(StaffTypeDialogsTest, MapDialogLinksByDragSoundsByShiftAndKeepsUntouchedTabs) {
  std::vector<int32_t> sounded;
  // Preview notes are recorded here and not played for as long as this object lives.
  CHookInstaller<CDrumStatic::Preview> preview(CDrumStatic::PreviewHook(),
                                              [&sounded](int32_t key) { sounded.push_back(key); });
  TPercussionMaps maps;
  maps.Map(5)[14] = 38;
  // The same mark goes into two tabs: Default must clear it from the 3-line map, while the 1-line
  // map, whose tab is never opened, must keep it.
  maps.Map(3)[0] = 81;
  maps.Map(1)[0] = 81;
  CDrumSetDlg dialog(nullptr);
  dialog.m_resultMaps = maps;
  dialog.m_initialLines = 5;
  ASSERT_TRUE(Run<CDrumSetDlg>(dialog, [&](CDrumSetDlg& shown) {
    EXPECT_EQ(shown.GetShownName(), "");
    CDrumStatic& control = *shown.GetMapCtrl();
    const CDrumMapEditor& editor = control.GetEditor();
    DragOnScreen(FieldOnScreen(control, *editor.FindName(38)), FieldOnScreen(control, editor.GetPositions()[10]));
    // On a busy machine the drop may come a little after the pointer's release.
    PumpUntil([&] { return control.GetCurrentMap()[10] == 38; });
    EXPECT_EQ(control.GetCurrentMap()[10], 38);
    // Linking a drum to a new position takes it off its old one, where 0 means unlinked.
    EXPECT_EQ(control.GetCurrentMap()[14], 0);
    // A name dropped on a name links nothing.
    const TPercussionMap before = control.GetCurrentMap();
    DragOnScreen(FieldOnScreen(control, *editor.FindName(42)), FieldOnScreen(control, *editor.FindName(44)));
    EXPECT_EQ(control.GetCurrentMap(), before);

    // Shift+click sounds the drum on the preview device; the release stops it.
    wxUIActionSimulator mouse;
    mouse.MouseMove(FieldOnScreen(control, *editor.FindName(49)));
    Settle();
    // Shift has to be down before the button, or the press would start a drag instead of a note.
    mouse.KeyDown(WXK_SHIFT);
    mouse.MouseDown();
    Settle();
    EXPECT_EQ(control.GetSoundingKey(), 49);
    mouse.MouseUp();
    mouse.KeyUp(WXK_SHIFT);
    Settle();
    // The press sends key 49 and the release sends 0, which stops the note.
    EXPECT_EQ(sounded, (std::vector<int32_t>{49, 0}));
    EXPECT_EQ(control.GetSoundingKey(), 0);

    const std::unique_ptr<CDeviceContext> picture = control.RenderPicture();
    EXPECT_TRUE(picture->WritePng(Folder("tmp") + "/drum-map.png"));
    if (const char* out = std::getenv("VARENTOLIO_DRUM_MAP_PNG")) {
      EXPECT_TRUE(picture->WritePng(out));
    }

    // The 3-line tab, Default, OK.
    shown.GetTabs()->SetSelection(2);
    Settle();
    ASSERT_EQ(shown.GetLineCount(), 3);
    EXPECT_EQ(control.GetCurrentMap()[0], 81);
    Press(shown, CDrumSetDlg::kIdDefault);
    EXPECT_EQ(control.GetCurrentMap()[0], TPercussionMaps().Map(3)[0]);
    Press(shown, wxID_OK);
  }));
  const TPercussionMaps presets;
  // A map has 25 positions, 0 to 24, and all of them must be back at their presets.
  EXPECT_TRUE(std::equal(presets.Map(3), presets.Map(3) + 25, dialog.m_resultMaps.Map(3)));
  EXPECT_EQ(dialog.m_resultMaps.Map(5)[10], 38);   // left before Default
  EXPECT_EQ(dialog.m_resultMaps.Map(5)[14], 0);
  EXPECT_EQ(dialog.m_resultMaps.Map(1)[0], 81);    // never shown
}

TEST_F(StaffTypeDialogsTest, MapTemplatesShowTheirNames) {
  CDrumSetDlg dialog(nullptr);
  ASSERT_TRUE(Run<CDrumSetDlg>(dialog, [this](CDrumSetDlg& shown) {
    EXPECT_EQ(shown.GetShownName(), "<default>");
    CDrumStatic& control = *shown.GetMapCtrl();
    // An unlinked position right-clicked still tells the dialog.
    const CDrumField& top = control.GetEditor().GetPositions()[24];
    wxUIActionSimulator mouse;
    mouse.MouseMove(FieldOnScreen(control, top));
    Settle();
    mouse.MouseClick(wxMOUSE_BTN_RIGHT);
    Settle();
    EXPECT_EQ(shown.GetShownName(), "<default>");
    // This link differs from the presets, so "<default>" no longer applies and the name goes
    // blank.
    DragOnScreen(FieldOnScreen(control, *control.GetEditor().FindName(38)),
                 FieldOnScreen(control, control.GetEditor().GetPositions()[24]));
    PumpUntil([&] { return shown.GetShownName().empty(); });
    EXPECT_EQ(shown.GetShownName(), "");
    EXPECT_TRUE(PressInto<CDrumSetSaveTemplateDlg>(shown, CDrumSetDlg::kIdSave, [](CDrumSetSaveTemplateDlg& save) {
      TypeName(Control<wxComboBox>(save, CSaveTemplateDlg::kIdName), "Jazz Kit");
      Press(save, wxID_OK);
    }));
    EXPECT_EQ(shown.GetShownName(), "Jazz Kit");
    Press(shown, CDrumSetDlg::kIdDefault);
    EXPECT_EQ(shown.GetShownName(), "<default>");
    EXPECT_TRUE(PressInto<CDrumSetLoadTemplateDlg>(shown, CDrumSetDlg::kIdLoad, [](CDrumSetLoadTemplateDlg& load) {
      Control<wxComboBox>(load, CLoadTemplateDlg::kIdName).SetValue("Jazz Kit");
      Press(load, wxID_OK);
    }));
    // Right after loading, the name appears in the underscored form used in the file.
    EXPECT_EQ(shown.GetShownName(), "Jazz_Kit");
    // A link change that keeps the maps shows the key.
    DragOnScreen(FieldOnScreen(control, *control.GetEditor().FindName(38)),
                 FieldOnScreen(control, control.GetEditor().GetPositions()[24]));
    PumpUntil([&] { return shown.GetShownName() == "Jazz Kit"; });
    EXPECT_EQ(shown.GetShownName(), "Jazz Kit");
  }));
  TDrumSetTemplateMap saved;
  LoadDrumSetTemplates(saved);
  EXPECT_EQ(saved.count("Jazz Kit"), 1u);
}

TEST_F(StaffTypeDialogsTest, StaffPropertiesRules) {
  CStaffPropDlg dialog(nullptr);
  dialog.m_values.applyType = true;
  int result = 0;
  ASSERT_TRUE(DriveDialog<CStaffPropDlg>([&] { result = dialog.ShowModal(); }, [this](CStaffPropDlg& shown) {
    Choose(Control<wxChoice>(shown, CStaffPropDlg::kIdType), 6);
    EXPECT_TRUE(shown.FindWindow(CStaffPropDlg::kIdPercussionMap)->IsEnabled());
    EXPECT_FALSE(shown.FindWindow(CStaffPropDlg::kIdCustomTab)->IsEnabled());
    EXPECT_TRUE(PressInto<CDrumSetDlg>(shown, CStaffPropDlg::kIdPercussionMap, [](CDrumSetDlg& map) {
      // The map dialog opens on the tab for the chosen staff type; tab n holds the map for n + 1
      // lines.
      EXPECT_EQ(map.GetLineCount(), 2);
      EXPECT_EQ(map.GetTabs()->GetSelection(), 1);
    }));
    // Showing only, over the whole score.
    Tick(Control<wxCheckBox>(shown, CStaffPropDlg::kIdVisibility), true);
    EXPECT_TRUE(shown.FindWindow(CStaffPropDlg::kIdHide)->IsEnabled());
    Choose(Control<wxChoice>(shown, CStaffPropDlg::kIdScope), 0);
    EXPECT_FALSE(shown.FindWindow(CStaffPropDlg::kIdHide)->IsEnabled());
    EXPECT_TRUE(Control<wxRadioButton>(shown, CStaffPropDlg::kIdShow).GetValue());
    // 25 measures fail the range check.
    Tick(Control<wxCheckBox>(shown, CStaffPropDlg::kIdSetMeasures), true);
    auto& measures = Control<wxTextCtrl>(shown, CStaffPropDlg::kIdMeasures);
    measures.SetFocus();
    Settle();
    wxUIActionSimulator typing;
    typing.Char('a', wxMOD_CONTROL);
    typing.Text("25");
    Settle();
    Press(shown, wxID_OK);
    EXPECT_TRUE(shown.IsModal());
    // The same 25 that stopped OK doesn't stop this button, which closes the dialog with a result
    // of its own.
    Press(shown, CStaffPropDlg::kIdOpenSpacing);
    EXPECT_FALSE(shown.IsModal());
  }));
  EXPECT_EQ(result, CStaffPropDlg::kResultOpenSpacing);
  int32_t lines = 0;
  int32_t reference = 0;
  uint32_t hidden = 0;
  int32_t kind = 0;
  dialog.m_values.GetStaffType(lines, reference, hidden, kind);
  // The two-line percussion staff is stored as three lines with one hidden: the mask 2 has only
  // bit 1 set, which is the middle line, and 3 - 1 leaves the two lines that the map dialog
  // counted.
  EXPECT_EQ(lines, 3);
  EXPECT_EQ(hidden, 2u);
}

}  // namespace
