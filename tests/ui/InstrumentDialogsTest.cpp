// The instrument dialogs as the user works them: the templates grid with
// its cell editors, the per-port instrument settings and the custom names
// editor, each run modally and clicked and typed into; the tables, port
// records, names files and the score are checked after.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/vlbox.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/CheckedMessageBox.h"
#include "app/ui/dialogs/ListBoxCells.h"
#include "editing/undo/CommandIds.h"
#include "instruments/templates/InstrumentTemplates.h"
#include "instruments/templates/NameBanks.h"
#include "instruments/ui/InstrumentSettingsDialog.h"
#include "instruments/ui/InstrumentSettingsDialogCustomWnd.h"
#include "instruments/ui/InstrumentTemplatesDialog.h"
#include "platform/paths/Paths.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/ProgramMessages.h"
#include "score/model/Score.h"
#include "support/OpenScoreView.h"

namespace {

// The id lookup and the cast are checked together, so an absent id and a control of another class
// fail alike, with the id printed. A gtest ASSERT needs a void function, hence EXPECT here; the
// reference is formed either way, so pass an id the dialog holds with exactly this type.
template <class T>
T& Control(wxWindow& dialog, int id) {
  T* control = dynamic_cast<T*>(dialog.FindWindow(id));
  EXPECT_NE(control, nullptr) << id;
  return *control;
}

// A button as its click sends it.
void Press(wxWindow& dialog, int id) {
  // The event goes straight to the button's handler, so neither the mouse position nor the focus
  // matters, and the handler has run before ProcessEvent returns. A failed ASSERT ends Press
  // alone; the calling lambda goes on.
  wxWindow* button = dialog.FindWindow(id);
  ASSERT_NE(button, nullptr) << id;
  wxCommandEvent event(wxEVT_BUTTON, id);
  event.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(event);
  Settle();
}

// wxChoice::SetSelection sends no event, so the choice event is built by hand with the position in
// it; without it the list would change while the dialog never heard of it.
void Choose(wxChoice& choice, int position) {
  choice.SetSelection(position);
  wxCommandEvent event(wxEVT_CHOICE, choice.GetId());
  event.SetEventObject(&choice);
  event.SetInt(position);
  choice.GetEventHandler()->ProcessEvent(event);
  Settle();
}

// As with Choose, SetValue alone is silent in wxWidgets, so the checkbox event is sent after it.
// The box is set first because a handler may read either the control or the event.
void Tick(wxCheckBox& box, bool on) {
  box.SetValue(on);
  wxCommandEvent event(wxEVT_CHECKBOX, box.GetId());
  event.SetEventObject(&box);
  event.SetInt(on ? 1 : 0);
  box.GetEventHandler()->ProcessEvent(event);
  Settle();
}

// Base of the dialog tests. Run drives a dialog the test built itself, ClickCell works the
// templates grid, and AnswerFileDialog must be called before the press that opens the chooser,
// since it merely leaves a hook behind.
class InstrumentDialogsTest : public RunningAppTest {
 protected:
  // Runs the dialog modally with act inside it; false when it never ran.
  template <class Dialog>
  bool Run(Dialog& dialog, const std::function<void(Dialog&)>& act) {
    // ShowModal's result is dropped; a test that cares how the dialog ended asks GetReturnCode
    // afterwards.
    return DriveDialog<Dialog>([&] { (void)dialog.ShowModal(); }, act);
  }
  // A left click on a cell of a row of the templates grid: x in dialog
  // units from the row's left edge.
  static void ClickCell(CInstrumentTemplatesDialog& dialog, int row, int x) {
    // In the tests below x = 20 falls in the name column, 150 in the instrument column and 215 in
    // the transpose column, so a change of the column layout has to be followed here.
    auto& list = Control<wxVListBox>(dialog, CInstrumentTemplatesDialog::IDC_LIST);
    // wxVListBox gives an empty rectangle for a row that is not on screen, so the row is scrolled
    // into view before its rectangle is asked for.
    if (!list.IsRowVisible(static_cast<size_t>(row))) {
      list.ScrollToRow(static_cast<size_t>(row));
      Settle();
    }
    const wxRect item = list.GetItemRect(static_cast<size_t>(row));
    // The click lands at half the row's height, clear of the borders to its neighbours. The units
    // are converted through the dialog because the pixel size of a dialog unit depends on its
    // font.
    ClickOn(list, wxPoint(item.x + DialogUnitsToPixelsX(dialog, x), item.y + item.height / 2));
  }
  // The file dialog that the next action opens is given the path and
  // confirmed with Enter, as the user does; with vanish the file is gone
  // by the time the program reads it.
  void AnswerFileDialog(const std::string& path, bool vanish = false) {
    // The flag sits on the heap because the hook is stored as a copy and outlives this call; a
    // captured local would be gone by the time a dialog appears.
    auto taken = std::make_shared<wxDialog*>(nullptr);
    m_dialogs.drive = [path, vanish, taken](wxDialog* shown) {
      // Dialogs of other classes are left alone and reported with false. The settings dialog that
      // opens the chooser is one of them.
      auto* files = dynamic_cast<wxFileDialog*>(shown);
      if (!files) return false;
      // A file dialog passes the hook twice on its way to the screen.
      if (*taken == shown) return true;
      *taken = shown;
      // The answer is queued, since the hook runs before the chooser is up and Enter would have no
      // window to go to. Path and vanish are captured by value because AnswerFileDialog has long
      // returned by then.
      files->CallAfter([files, path, vanish] {
        WaitShown(*files);
        files->SetPath(wxString::FromUTF8(path));
        Settle();
        wxUIActionSimulator().Char(WXK_RETURN);
        // The wait is bounded at three seconds so that a chooser which ignores Enter falls through
        // to the fallback below and does not hang the test.
        PumpUntil([files] { return !files->IsModal(); }, std::chrono::seconds(3));
        // Where the chooser's own list has kept the focus, Enter opens
        // nothing: its Open button then.
        if (files->IsModal()) files->EndModal(wxID_OK);
        // The removal comes after the choice, because the file must exist while the chooser is up,
        // and before this handler returns to the chooser's modal loop, thus before the program
        // gets the path.
        if (vanish) std::filesystem::remove(path);
      });
      return true;
    };
  }
};

// A table of the built-in templates whose second record is a drum set.
CInstrumentTemplates TableWithDrumSet() {
  // Record 1 is turned into percussion, which makes its program number a drum key: 40 shows as
  // "Electric Snare" below. The other records stay as built in, so the tests can rely on their
  // names and transpositions.
  CInstrumentTemplates table;
  EXPECT_TRUE(table.LoadBuiltIn());
  table.SetPercussion(1, true);
  table.SetProgram(1, 40);
  return table;
}

// The add happens inside the modal run, as part of opening, so both the table and the flag are set
// before Run.
TEST_F(InstrumentDialogsTest, AddAtOpenAddsAPianoAndOpensItsName) {
  CInstrumentTemplatesDialog dialog(nullptr);
  dialog.m_table = TableWithDrumSet();
  dialog.m_bAddAtOpen = 1;
  ASSERT_TRUE(Run<CInstrumentTemplatesDialog>(dialog, [](CInstrumentTemplatesDialog& shown) {
    // The editor opens some time after the dialog does, so it is waited for; the checks that
    // follow all depend on it.
    ASSERT_TRUE(PumpUntil([&] { return shown.GetOpenEditor() != nullptr; }));
    // The built-in table holds 69 records, so the added one makes 70 and has index 69.
    ASSERT_EQ(shown.m_table.GetCount(), 70);
    EXPECT_EQ(shown.m_table.GetName(69), "Piano");
    EXPECT_EQ(shown.m_table.GetInstrumentShortName(69), "Pia");
    EXPECT_EQ(shown.GetEditedRow(), 69);
    EXPECT_EQ(shown.GetEditedColumn(), CInstrumentTemplatesDialog::kNameColumn);
    auto& edit = Control<wxTextCtrl>(shown, CInstrumentTemplatesDialog::IDC_CELL_EDIT);
    EXPECT_EQ(shown.GetOpenEditor(), &edit);
    EXPECT_TRUE(edit.IsShownOnScreen());
    EXPECT_EQ(edit.GetValue(), "Piano");
    // While a cell is edited nothing more is added.
    EXPECT_FALSE(shown.FindWindow(CInstrumentTemplatesDialog::IDC_ADD)->IsEnabled());
    // Typing a name and Enter commit it.
    wxUIActionSimulator typing;
    // Ctrl+A selects the old text first, so that "Lute" replaces "Piano" and is not typed into it.
    typing.Char('a', wxMOD_CONTROL);
    typing.Text("Lute");
    Settle();
    typing.Char(WXK_RETURN);
    // Enter has to end the cell editor and leave the dialog itself running, which is why IsModal
    // is checked right after.
    ASSERT_TRUE(PumpUntil([&] { return shown.GetOpenEditor() == nullptr; }));
    EXPECT_TRUE(shown.IsModal());
    EXPECT_EQ(shown.m_table.GetName(69), "Lute");
    EXPECT_TRUE(shown.FindWindow(CInstrumentTemplatesDialog::IDC_ADD)->IsEnabled());
  }));
}

// Rows 1 and 0 are compared throughout: the drum set made by TableWithDrumSet against an ordinary
// instrument. Row 9 serves as the one with a transposition to show, -12.
TEST_F(InstrumentDialogsTest, ADrumSetShowsRedWithoutTranspositionAndOffersDrumNames) {
  CInstrumentTemplatesDialog dialog(nullptr);
  dialog.m_table = TableWithDrumSet();
  ASSERT_TRUE(Run<CInstrumentTemplatesDialog>(dialog, [](CInstrumentTemplatesDialog& shown) {
    EXPECT_EQ(shown.GetRowTextColor(1), CInstrumentTemplatesDialog::kDrumSetColor);
    EXPECT_EQ(shown.GetRowTextColor(0), 0u);
    EXPECT_EQ(shown.GetCellText(1, CInstrumentTemplatesDialog::kTransposeColumn), "");
    EXPECT_EQ(shown.GetCellText(9, CInstrumentTemplatesDialog::kTransposeColumn), "-12");
    // Drum bank 7: key 40 is a General MIDI drum.
    EXPECT_EQ(shown.GetCellText(1, CInstrumentTemplatesDialog::kInstrumentColumn), "Electric Snare");

    // A drum set has no transposition to edit, so a click in that column selects the row but opens
    // no editor.
    ClickCell(shown, 1, 215);
    EXPECT_EQ(shown.GetOpenEditor(), nullptr);
    EXPECT_EQ(Control<wxVListBox>(shown, CInstrumentTemplatesDialog::IDC_LIST).GetSelection(), 1);

    ClickCell(shown, 1, 150);
    auto& drums = Control<wxChoice>(shown, CInstrumentTemplatesDialog::IDC_DRUM_COMBO);
    ASSERT_EQ(shown.GetOpenEditor(), &drums);
    // The list has one line for each of the 128 MIDI keys and the position is the key itself: 35
    // is the bass drum, and 40 is what TableWithDrumSet stored. Keys without a drum name show
    // their number counted from 1, so key 0 reads " - 1 - ".
    ASSERT_EQ(drums.GetCount(), 128u);
    EXPECT_EQ(drums.GetString(35), "Acou Bass Drum");
    EXPECT_EQ(drums.GetString(0), " - 1 - ");
    EXPECT_EQ(drums.GetSelection(), 40);
  }));
}

// A position in this list is 24 minus the transposition: -9 stands at 24 + 9 = 33, -12 at 36, and
// position 0 means +24. Code that goes from position to value must turn the sign the same way.
TEST_F(InstrumentDialogsTest, TheTransposeComboCountsDownFromTwentyFour) {
  CInstrumentTemplatesDialog dialog(nullptr);
  dialog.m_table = TableWithDrumSet();
  ASSERT_TRUE(Run<CInstrumentTemplatesDialog>(dialog, [](CInstrumentTemplatesDialog& shown) {
    // Alto Sax (Eb) transposes by -9.
    ClickCell(shown, 17, 215);
    auto& transpose = Control<wxChoice>(shown, CInstrumentTemplatesDialog::IDC_TRANSPOSE_COMBO);
    ASSERT_EQ(shown.GetOpenEditor(), &transpose);
    EXPECT_EQ(transpose.GetSelection(), 33);
    ASSERT_TRUE(transpose.SetStringSelection("-12"));
    EXPECT_EQ(transpose.GetSelection(), 36);
    // With an editor open, OK commits the cell and keeps the dialog; a further OK would be needed
    // to close it. The record is read after this press because the selection alone is not yet in
    // the table.
    Press(shown, wxID_OK);
    EXPECT_EQ(shown.GetOpenEditor(), nullptr);
    EXPECT_TRUE(shown.IsModal());
    EXPECT_EQ(shown.m_table.GetRecord(17).transpose, -12);
    EXPECT_EQ(shown.GetCellText(17, CInstrumentTemplatesDialog::kTransposeColumn), "-12");
    // Escape closes an editor without taking its choice.
    ClickCell(shown, 17, 215);
    ASSERT_EQ(shown.GetOpenEditor(), &transpose);
    // Position 0 would store 24 if Cancel took the choice, so an unchanged -12 proves that it was
    // dropped.
    transpose.SetSelection(0);
    Press(shown, wxID_CANCEL);
    EXPECT_TRUE(shown.IsModal());
    EXPECT_EQ(shown.m_table.GetRecord(17).transpose, -12);
  }));
}

// The typed name is still in the edit, with no Enter given, when the bank changes. It must reach
// the table before the grid is shown anew, or the user's typing would be lost.
TEST_F(InstrumentDialogsTest, ABankChangeCommitsTheNameBeingTyped) {
  CInstrumentTemplatesDialog dialog(nullptr);
  dialog.m_table = TableWithDrumSet();
  ASSERT_TRUE(Run<CInstrumentTemplatesDialog>(dialog, [](CInstrumentTemplatesDialog& shown) {
    ClickCell(shown, 2, 20);
    auto& edit = Control<wxTextCtrl>(shown, CInstrumentTemplatesDialog::IDC_CELL_EDIT);
    ASSERT_EQ(shown.GetOpenEditor(), &edit);
    EXPECT_EQ(edit.GetValue(), "Electric Piano");
    wxUIActionSimulator typing;
    typing.Char('a', wxMOD_CONTROL);
    typing.Text("Rhodes");
    Settle();
    // Choose sends just the choice event and moves no focus, so the commit cannot lean on the edit
    // losing it.
    Choose(Control<wxChoice>(shown, CInstrumentTemplatesDialog::IDC_INSTRUMENT_BANK), 1);
    EXPECT_EQ(shown.GetOpenEditor(), nullptr);
    EXPECT_EQ(shown.m_table.GetName(2), "Rhodes");
    EXPECT_EQ(shown.m_table.GetInstrumentBank(), 1);
    // The MT32 name of program 4.
    EXPECT_EQ(shown.GetCellText(2, CInstrumentTemplatesDialog::kInstrumentColumn), wxString::FromUTF8(LoadInstrumentName(4, 1)));
    // The program list is filled per bank, so it has to follow the change as the cells do;
    // otherwise the next editor opened would offer names of the former bank.
    EXPECT_EQ(Control<wxChoice>(shown, CInstrumentTemplatesDialog::IDC_PROGRAM_COMBO).GetString(0),
              wxString::FromUTF8(LoadInstrumentName(0, 1)));
  }));
}

TEST_F(InstrumentDialogsTest, AFullTableCannotGrow) {
  CInstrumentTemplatesDialog dialog(nullptr);
  // AddRecord gives the new index, or a negative number once the table is full, which ends the
  // loop at 256 records whatever the constructor had loaded.
  while (dialog.m_table.AddRecord() >= 0) {
  }
  ASSERT_EQ(dialog.m_table.GetCount(), 256);
  ASSERT_TRUE(Run<CInstrumentTemplatesDialog>(dialog, [](CInstrumentTemplatesDialog& shown) {
    EXPECT_FALSE(shown.FindWindow(CInstrumentTemplatesDialog::IDC_ADD)->IsEnabled());
    // Closing an editor normally enables Add again, as the first test shows. Here the editor is
    // opened and closed to see that the count is checked then too.
    ClickCell(shown, 0, 20);
    ASSERT_NE(shown.GetOpenEditor(), nullptr);
    Press(shown, wxID_OK);
    EXPECT_FALSE(shown.FindWindow(CInstrumentTemplatesDialog::IDC_ADD)->IsEnabled());
  }));
}

// Three stores are told apart: the built-in templates, the user's saved templates and the table in
// the dialog. Reset writes the first over the second at once, OK with the box ticked writes the
// third over the second, and Default reads the second back into the third.
TEST_F(InstrumentDialogsTest, ResetDefaultWritesTheBuiltInTemplatesAndForAllFilesSavesTheTable) {
  CInstrumentTemplates few;
  ASSERT_TRUE(few.LoadBuiltIn());
  few.SetName(0, "Mine");
  ASSERT_TRUE(SaveUserInstrumentTemplates(few));
  {
    CInstrumentTemplatesDialog dialog(nullptr);
    // A new dialog starts from the user's saved templates, which is how "Mine" gets here without
    // being handed over.
    ASSERT_EQ(dialog.m_table.GetName(0), "Mine");
    ASSERT_TRUE(Run<CInstrumentTemplatesDialog>(dialog, [](CInstrumentTemplatesDialog& shown) {
      Press(shown, CInstrumentTemplatesDialog::IDC_RESET_DEFAULT);
      EXPECT_EQ(shown.GetCellText(0, CInstrumentTemplatesDialog::kNameColumn), "PianoR");
    }));
    // The dialog was never confirmed, yet the stored templates checked next are already the
    // built-in ones: Reset does not wait for OK.
    EXPECT_EQ(dialog.GetReturnCode(), wxID_CANCEL);
  }
  CInstrumentTemplates stored;
  ASSERT_TRUE(LoadUserInstrumentTemplates(stored));
  EXPECT_EQ(stored.GetCount(), 69);
  EXPECT_EQ(stored.GetName(0), "PianoR");

  CInstrumentTemplatesDialog dialog(nullptr);
  dialog.m_table.SetName(3, "Spinet");
  ASSERT_TRUE(Run<CInstrumentTemplatesDialog>(dialog, [](CInstrumentTemplatesDialog& shown) {
    // Name and colour are both changed, one before the dialog runs and one inside it, to see that
    // the whole record is saved.
    shown.SetRowColor(3, 0x00336699);
    Tick(Control<wxCheckBox>(shown, CInstrumentTemplatesDialog::IDC_FOR_ALL), true);
    Press(shown, wxID_OK);
  }));
  EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
  ASSERT_TRUE(LoadUserInstrumentTemplates(stored));
  EXPECT_EQ(stored.GetName(3), "Spinet");
  EXPECT_EQ(stored.GetRecord(3).color, 0x00336699u);

  // Default goes back to the user's templates.
  CInstrumentTemplatesDialog again(nullptr);
  // This change lives in the dialog's table alone, so the name "Spinet" returning can come from
  // nowhere but the saved templates.
  again.m_table.SetName(3, "Changed");
  ASSERT_TRUE(Run<CInstrumentTemplatesDialog>(again, [](CInstrumentTemplatesDialog& shown) {
    Press(shown, CInstrumentTemplatesDialog::IDC_DEFAULT);
    EXPECT_EQ(shown.GetCellText(3, CInstrumentTemplatesDialog::kNameColumn), "Spinet");
    EXPECT_EQ(shown.GetRowColor(3), 0x00336699u);
  }));
}

// Fixture for the per-port settings. The tests hand in a vector of port records, work the dialog,
// and then read the same vector, which the dialog writes to on OK.
class InstrumentSettingsTest : public InstrumentDialogsTest {
 protected:
  // The settings dialog on the ports, all three offered; whether it ended
  // with OK.
  bool Settings(std::vector<TMidiOutDevice>& ports, const std::function<void(CInstrumentSettingsDialog&)>& act) {
    bool ok = false;
    // The mask 0x7 has bits 0 to 2 set, one for each port that ThreePorts makes. The result comes
    // out through ok because DriveDialog reports whether the dialog ran, not how it ended.
    EXPECT_TRUE(DriveDialog<CInstrumentSettingsDialog>([&] { ok = RunInstrumentSettingsDialog(nullptr, ports, 0x7); },
                                                       act));
    return ok;
  }
  static wxChoice& Ports(wxWindow& dialog) { return Control<wxChoice>(dialog, CInstrumentSettingsDialog::IDC_PORT); }
  static wxTextCtrl& Bank(wxWindow& dialog) { return Control<wxTextCtrl>(dialog, CInstrumentSettingsDialog::IDC_BANK); }
  static wxCheckBox& All(wxWindow& dialog) { return Control<wxCheckBox>(dialog, CInstrumentSettingsDialog::IDC_ALL); }
  static wxRadioButton& Radio(wxWindow& dialog, int channel, bool drums) {
    // The radio ids run in pairs, melodic then drums, from channel 1 up: channel 1 melodic is
    // offset 0, channel 10 drums is 2 * 9 + 1 = 19. The dialog's ids must keep this order.
    return Control<wxRadioButton>(dialog, CInstrumentSettingsDialog::IDC_FIRST_CHANNEL_RADIO + 2 * (channel - 1) + (drums ? 1 : 0));
  }
  // Port B (the second port) with bank 0.
  static void ChoosePortB(CInstrumentSettingsDialog& dialog) {
    // Position 0 of the list is "All devices", so a port stands one place after its index: B,
    // index 1, is at 2.
    Choose(Ports(dialog), 2);
    ASSERT_EQ(dialog.m_nPort, 1);
    EXPECT_TRUE(All(dialog).IsEnabled());
    // With the box ticked the settings go to all banks of the port; it is cleared so that a single
    // bank is edited, starting at 0.
    Tick(All(dialog), false);
    ASSERT_EQ(dialog.m_nBank, 0);
  }
  // Types into the bank edit and leaves it, as the user does.
  static void TypeBank(CInstrumentSettingsDialog& dialog, const std::string& text) {
    // The focus goes in, the text is set and the focus moves on to the bank list, so both the text
    // event and the loss of focus reach the dialog. The steps are settled one by one to keep their
    // order.
    Bank(dialog).SetFocus();
    Settle();
    Bank(dialog).SetValue(wxString::FromUTF8(text));
    Settle();
    dialog.FindWindow(CInstrumentSettingsDialog::IDC_INSTRUMENT_BANK)->SetFocus();
    Settle();
  }
};

// Three ports, A to C: A with two bank entries, B with three, C with none.
std::vector<TMidiOutDevice> ThreePorts() {
  std::vector<TMidiOutDevice> ports{TMidiOutDevice(-1), TMidiOutDevice(0), TMidiOutDevice(1)};
  // The index of an entry is its bank number, and a default entry is instrument bank 0, drum bank
  // 6 and mask 0x0200. The entries with other values let a test see which one is shown or
  // overwritten.
  ports[0].channelGroups = {TMidiChannelGroup{}, TMidiChannelGroup{1, 7, 0x0001}};
  ports[1].channelGroups = {TMidiChannelGroup{}, TMidiChannelGroup{}, TMidiChannelGroup{2, 8, 0}};
  // Port C is emptied on purpose, to show that writing to all devices fills existing entries and
  // creates none.
  ports[2].channelGroups.clear();
  return ports;
}

// Bit n of the mask stands for channel n + 1 playing drums: 0x0200 is channel 10, 0x0201 is
// channels 1 and 10.
bool SameEntry(const TMidiChannelGroup& entry, int instrumentBank, int drumBank, uint16_t mask) {
  return entry.instrumentBank == instrumentBank && entry.drumBank == drumBank && entry.percussionMask == mask;
}

TEST_F(InstrumentSettingsTest, AllDevicesWritesEveryExistingEntryOfEveryPort) {
  std::vector<TMidiOutDevice> ports = ThreePorts();
  ASSERT_TRUE(Settings(ports, [](CInstrumentSettingsDialog& dialog) {
    wxChoice& list = Ports(dialog);
    ASSERT_EQ(list.GetCount(), 4u);
    EXPECT_EQ(list.GetString(0), "All devices");
    EXPECT_EQ(list.GetString(1), "A");
    EXPECT_EQ(list.GetString(3), "C");
    EXPECT_EQ(list.GetSelection(), 0);
    EXPECT_TRUE(All(dialog).GetValue());
    EXPECT_FALSE(All(dialog).IsEnabled());
    EXPECT_FALSE(Bank(dialog).IsEnabled());
    EXPECT_EQ(Bank(dialog).GetValue(), "");
    // Port A's first entry shows: channel 10 plays drums.
    EXPECT_TRUE(Radio(dialog, 10, true).GetValue());
    EXPECT_TRUE(Radio(dialog, 1, false).GetValue());
    Choose(Control<wxChoice>(dialog, CInstrumentSettingsDialog::IDC_INSTRUMENT_BANK), 3);
    // Drum banks are numbered from 6 in the records but from 0 in this list, so position 1 is
    // stored as 7.
    Choose(Control<wxChoice>(dialog, CInstrumentSettingsDialog::IDC_DRUM_BANK), 1);
    // Setting the radio sends no event, so the mask must be read from the buttons' own state.
    // Together with channel 10, already on drums, bit 0 gives 0x0201.
    Radio(dialog, 1, true).SetValue(true);
    Press(dialog, wxID_OK);
  }));
  // The loop stops before port C, which has no entries; its emptiness is checked by itself below.
  for (size_t p = 0; p < 2; ++p) {
    for (const TMidiChannelGroup& entry : ports[p].channelGroups) EXPECT_TRUE(SameEntry(entry, 3, 7, 0x0201)) << p;
  }
  EXPECT_EQ(ports[0].channelGroups.size(), 2u);
  EXPECT_EQ(ports[1].channelGroups.size(), 3u);
  EXPECT_TRUE(ports[2].channelGroups.empty());
}

TEST_F(InstrumentSettingsTest, ABankBeyondThePortsEntriesAddsFreshOnesUpToIt) {
  std::vector<TMidiOutDevice> ports = ThreePorts();
  // B is cut to banks 0 and 1, so that bank 5 leaves a gap to be filled.
  ports[1].channelGroups.resize(2);
  ASSERT_TRUE(Settings(ports, [](CInstrumentSettingsDialog& dialog) {
    ChoosePortB(dialog);
    TypeBank(dialog, "5");
    EXPECT_EQ(dialog.m_nBank, 5);
    Choose(Control<wxChoice>(dialog, CInstrumentSettingsDialog::IDC_INSTRUMENT_BANK), 2);
    Press(dialog, wxID_OK);
  }));
  // Bank 5 needs indexes 0 to 5, hence six entries. Those from 2 to 4 get the defaults, and just
  // the last takes the chosen instrument bank 2.
  ASSERT_EQ(ports[1].channelGroups.size(), 6u);
  for (size_t i = 2; i < 5; ++i) EXPECT_TRUE(SameEntry(ports[1].channelGroups[i], 0, 6, 0x0200)) << i;
  EXPECT_TRUE(SameEntry(ports[1].channelGroups[5], 2, 6, 0x0200));
  // The other ports are as they were.
  EXPECT_EQ(ports[0].channelGroups.size(), 2u);
  EXPECT_TRUE(SameEntry(ports[0].channelGroups[1], 1, 7, 0x0001));
}

TEST_F(InstrumentSettingsTest, ABankPastTheMidiRangeIsRefusedAndAClearedEditComesBackWithABeep) {
  std::vector<TMidiOutDevice> ports = ThreePorts();
  int beeps = 0;
  // The hook counts beeps and checks their type. Both the hook and the dialog's lambda work on the
  // same counter, so it is declared before them.
  CHookInstaller<std::function<void(unsigned)>> beep(MessageBeepHook(), [&beeps](unsigned type) {
    EXPECT_EQ(type, MB_ICONHAND);
    ++beeps;
  });
  ASSERT_TRUE(Settings(ports, [this, &beeps](CInstrumentSettingsDialog& dialog) {
    ChoosePortB(dialog);
    // The down arrow at 0 stays there; through the button as its click sends it.
    wxSpinButton& arrows = Control<wxSpinButton>(dialog, CInstrumentSettingsDialog::IDC_BANK_SCROLL);
    wxSpinEvent down(wxEVT_SPIN_DOWN, arrows.GetId());
    down.SetEventObject(&arrows);
    arrows.GetEventHandler()->ProcessEvent(down);
    EXPECT_EQ(dialog.m_nBank, 0);
    // Line up means a higher bank, and the edit follows the number at once.
    dialog.OnBankScroll(CInstrumentSettingsDialog::kLineUp);
    EXPECT_EQ(dialog.m_nBank, 1);
    EXPECT_EQ(Bank(dialog).GetValue(), "1");
    // Bank 2 of port B is its own entry.
    dialog.OnBankScroll(CInstrumentSettingsDialog::kLineUp);
    EXPECT_EQ(Control<wxChoice>(dialog, CInstrumentSettingsDialog::IDC_INSTRUMENT_BANK).GetSelection(), 2);
    EXPECT_EQ(Control<wxChoice>(dialog, CInstrumentSettingsDialog::IDC_DRUM_BANK).GetSelection(), 2);

    // 16383 is the highest bank, the largest 14-bit number, so one more line up has to stay there
    // and not wrap or run past it.
    TypeBank(dialog, "16383");
    dialog.OnBankScroll(CInstrumentSettingsDialog::kLineUp);
    EXPECT_EQ(dialog.m_nBank, 16383);
    // A bank past the MIDI range stays as typed and OK refuses it.
    TypeBank(dialog, "99999");
    // The last valid bank is kept while the edit shows a wrong one, so the two may differ until OK
    // checks the text.
    EXPECT_EQ(dialog.m_nBank, 16383);
    EXPECT_EQ(Bank(dialog).GetValue(), "99999");
    Press(dialog, wxID_OK);
    EXPECT_EQ(MessagesShown(), std::vector<std::string>{"Bank must be a whole number from 0 to 16383."});
    // A valid number is put back so that the OK at the end can pass; it also shows that the
    // refusal left the dialog usable.
    TypeBank(dialog, "16383");

    // A number out of range does not beep, unlike text that is no number at all: an empty edit or
    // "12x" is replaced by the last valid bank as soon as it changes, without waiting for the
    // focus to leave.
    EXPECT_EQ(beeps, 0);
    Bank(dialog).SetValue("");
    Settle();
    EXPECT_EQ(Bank(dialog).GetValue(), "16383");
    EXPECT_EQ(beeps, 1);
    Bank(dialog).SetValue("12x");
    Settle();
    EXPECT_EQ(Bank(dialog).GetValue(), "16383");
    EXPECT_EQ(beeps, 2);
    // With bank 16383 chosen the list must reach that index, which makes 16384 entries.
    Press(dialog, wxID_OK);
  }));
  // The entry list ends at the last MIDI bank.
  EXPECT_EQ(ports[1].channelGroups.size(), 16384u);
}

TEST_F(InstrumentSettingsTest, CustomNamesGoToACifFileAndComeBack) {
  const std::string path = Folder("docs") + "/Band.CIF";
  const std::string missing = Folder("docs") + "/Gone.CIF";
  // The custom names are shared by the whole program, not held by a dialog, so the test starts
  // from the defaults before it sets its two.
  ResetCustomNames();
  SetCustomInstrumentName(9, "Glockenspiel Two");
  SetCustomDrumName(36, "Big Kick");
  std::vector<TMidiOutDevice> ports = ThreePorts();
  (void)Settings(ports, [&](CInstrumentSettingsDialog& dialog) {
    AnswerFileDialog(path);
    Press(dialog, CInstrumentSettingsDialog::IDC_SAVE);
    // Saving is waited for by the file's appearance, since the copy made below needs it.
    ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(path); }));
    // Both names go back to their defaults, so that finding them again later proves they were read
    // from the file.
    ResetCustomNames();
    // A file that cannot be read is told, and the custom banks are chosen
    // all the same.
    std::filesystem::copy_file(path, missing);
    // The copy is there for the chooser to accept and is removed before the load, which brings
    // about the read error.
    AnswerFileDialog(missing, true);
    Press(dialog, CInstrumentSettingsDialog::IDC_LOAD);
    EXPECT_EQ(Control<wxChoice>(dialog, CInstrumentSettingsDialog::IDC_INSTRUMENT_BANK).GetSelection(), 5);
    EXPECT_EQ(Control<wxChoice>(dialog, CInstrumentSettingsDialog::IDC_DRUM_BANK).GetSelection(), 5);
    EXPECT_EQ(LoadInstrumentName(9, kCustomInstrumentBank), "Glockenspiel");
    // The hook is set anew for each chooser, because it carries the path and remembers the dialog
    // it has answered.
    AnswerFileDialog(path);
    Press(dialog, CInstrumentSettingsDialog::IDC_LOAD);
  });
  // The whole list is compared, so the message for the missing file must be the sole one: the save
  // and the second load stay silent.
  EXPECT_EQ(MessagesShown(), std::vector<std::string>{"Cannot load instrument names from file:\n" + missing});
  EXPECT_EQ(LoadInstrumentName(9, kCustomInstrumentBank), "Glockenspiel Two");
  EXPECT_EQ(LoadBankEntryName(36, kCustomDrumBank), "Big Kick");
  // This fixture does not reset the names itself, so they are put back here for the tests that
  // follow.
  ResetCustomNames();
}

// Custom names edited and taken with OK are shown: the dialog chooses the
// custom banks for the ports, as loading a names file does; Cancel in the
// editor leaves the banks as they were.
TEST_F(InstrumentSettingsTest, CustomNamesEditedChooseTheCustomBanks) {
  ResetCustomNames();
  SetCustomInstrumentName(9, "Glockenspiel Two");
  std::vector<TMidiOutDevice> ports = ThreePorts();
  // Leaves a hook that answers the next names editor with the given button. The press is queued,
  // as the editor is not yet running when the hook sees it.
  const auto editor = [this](int answer) {
    m_dialogs.drive = [answer](wxDialog* shown) {
      auto* names = dynamic_cast<CInstrumentSettingsDialogCustomWnd*>(shown);
      if (!names) return false;
      names->CallAfter([names, answer] {
        WaitShown(*names);
        Press(*names, answer);
      });
      return true;
    };
  };
  const auto instruments = [](wxWindow& dialog) -> wxChoice& {
    return Control<wxChoice>(dialog, CInstrumentSettingsDialog::IDC_INSTRUMENT_BANK);
  };
  ASSERT_TRUE(Settings(ports, [&](CInstrumentSettingsDialog& dialog) {
    ChoosePortB(dialog);
    // Should the custom bank, position 5, be chosen from the start, the checks below would prove
    // nothing, so the test stops here.
    ASSERT_NE(instruments(dialog).GetSelection(), 5);
    // Cancel is tried before OK because OK switches the banks; in the other order an unchanged
    // bank could no longer be told.
    editor(wxID_CANCEL);
    Press(dialog, CInstrumentSettingsDialog::IDC_EDIT);
    EXPECT_NE(instruments(dialog).GetSelection(), 5) << "the editor cancelled";
    editor(wxID_OK);
    Press(dialog, CInstrumentSettingsDialog::IDC_EDIT);
    EXPECT_EQ(instruments(dialog).GetSelection(), 5);
    EXPECT_EQ(Control<wxChoice>(dialog, CInstrumentSettingsDialog::IDC_DRUM_BANK).GetSelection(), 5);
    m_dialogs.drive = nullptr;
    Press(dialog, wxID_OK);
  }));
  // ChoosePortB leaves bank 0 chosen, so the result lands in entry 0 of port B.
  EXPECT_EQ(ports[1].channelGroups[0].instrumentBank, kCustomInstrumentBank);
  EXPECT_EQ(LoadInstrumentName(9, ports[1].channelGroups[0].instrumentBank), "Glockenspiel Two");
  ResetCustomNames();
}

// The names are global and would carry over from one test to the next, so they are reset on both
// sides of each. The dialog is gone once Names returns; checks after it read the program's names,
// checks inside read the dialog's own copy.
class CustomNamesTest : public InstrumentDialogsTest {
 protected:
  void SetUp() override { ResetCustomNames(); }
  void TearDown() override { ResetCustomNames(); }
  bool Names(const std::function<void(CInstrumentSettingsDialogCustomWnd&)>& act) {
    CInstrumentSettingsDialogCustomWnd dialog(nullptr);
    return Run<CInstrumentSettingsDialogCustomWnd>(dialog, act);
  }
  static wxVListBox& List(wxWindow& dialog) {
    return Control<wxVListBox>(dialog, CInstrumentSettingsDialogCustomWnd::IDC_LIST);
  }
  // Entries count from 0, so entry 9 is the row numbered 10. The ASSERT makes sure keys typed next
  // go to the editor and not to the list.
  static void Edit(CInstrumentSettingsDialogCustomWnd& dialog, int entry) {
    List(dialog).SetSelection(entry);
    Press(dialog, CInstrumentSettingsDialogCustomWnd::IDC_EDIT);
    ASSERT_TRUE(dialog.IsEditing());
  }
};

TEST_F(CustomNamesTest, NoDrumsNumbersTheDrumTabAndClearAllThenCancelChangesNothing) {
  ASSERT_TRUE(Names([](CInstrumentSettingsDialogCustomWnd& dialog) {
    auto& tabs = Control<wxNotebook>(dialog, CInstrumentSettingsDialogCustomWnd::IDC_TABS);
    // wxNotebook::SetSelection sends the page change events, unlike the choice and checkbox
    // setters, so none has to be built by hand.
    tabs.SetSelection(1);
    Settle();
    ASSERT_EQ(dialog.GetNames().GetCurrentTab(), 1);
    auto& source = Control<wxChoice>(dialog, CInstrumentSettingsDialogCustomWnd::IDC_SOURCE);
    EXPECT_EQ(source.GetString(0), "No Drums");
    // No event is sent here, as the source is merely looked up when the names are taken.
    source.SetSelection(0);
    Press(dialog, CInstrumentSettingsDialogCustomWnd::IDC_TAKE_NAMES);
    // A row's text is its number from 1, a tab and the name; with no drums the name is that number
    // between dashes, up to 128 for entry 127.
    EXPECT_EQ(dialog.GetNames().GetRowText(0), "1\t - 1 - ");
    EXPECT_EQ(dialog.GetNames().GetRowText(127), "128\t - 128 - ");
    Press(dialog, CInstrumentSettingsDialogCustomWnd::IDC_CLEAR_ALL);
    EXPECT_EQ(dialog.GetNames().GetName(40), "");
    // No editor is open at this point, so Cancel closes the dialog. Both changes were made to the
    // dialog's copy and vanish with it, which the default names checked below confirm.
    Press(dialog, wxID_CANCEL);
    EXPECT_FALSE(dialog.IsModal());
  }));
  EXPECT_EQ(LoadBankEntryName(40, kCustomDrumBank), "Electric Snare");
  EXPECT_EQ(LoadInstrumentName(0, kCustomInstrumentBank), "Grand Piano");
}

TEST_F(CustomNamesTest, TheEditorMovesWithTheArrowsAndStopsAtTheLastEntry) {
  ASSERT_TRUE(Names([](CInstrumentSettingsDialogCustomWnd& dialog) {
    // The last of the 128 entries is 127, so starting at 126 gives one move that works and one
    // that must stop without closing the editor or wrapping to the first entry.
    Edit(dialog, 126);
    wxUIActionSimulator keys;
    keys.Char(WXK_DOWN);
    Settle();
    EXPECT_TRUE(dialog.IsEditing());
    EXPECT_EQ(dialog.GetSelectedEntry(), 127);
    keys.Char(WXK_DOWN);
    Settle();
    EXPECT_TRUE(dialog.IsEditing());
    EXPECT_EQ(dialog.GetSelectedEntry(), 127);
    EXPECT_EQ(Control<wxTextCtrl>(dialog, CInstrumentSettingsDialogCustomWnd::IDC_EDITOR).GetValue(), "Gun Shot");
    // Escape leaves the dialog open and the name as it was.
    Press(dialog, wxID_CANCEL);
    EXPECT_FALSE(dialog.IsEditing());
    EXPECT_TRUE(dialog.IsModal());
  }));
}

TEST_F(CustomNamesTest, ANameTypedForEntryTenIsTheProgramsNameAfterOk) {
  ASSERT_TRUE(Names([](CInstrumentSettingsDialogCustomWnd& dialog) {
    Edit(dialog, 9);
    wxUIActionSimulator typing;
    typing.Char('a', wxMOD_CONTROL);
    typing.Text("Hurdy Gurdy");
    Settle();
    typing.Char(WXK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return !dialog.IsEditing(); }));
    EXPECT_TRUE(dialog.IsModal());
    // The committed name is in the dialog's list by now, while the program's name changes with OK.
    EXPECT_EQ(dialog.GetNames().GetRowText(9), "10\tHurdy Gurdy");
    // Not before OK.
    EXPECT_EQ(LoadInstrumentName(9, kCustomInstrumentBank), "Glockenspiel");
    Press(dialog, wxID_OK);
    EXPECT_FALSE(dialog.IsModal());
  }));
  EXPECT_EQ(LoadInstrumentName(9, kCustomInstrumentBank), "Hurdy Gurdy");
}

// The score menu's Voices and the MIDI menu's Instrument Settings in the
// running program.
class InstrumentCommandsTest : public OpenScoreViewTest {
 protected:
  void SetUp() override { OpenSample(false); }
  void Post(int id) {
    // The command is queued to the main frame as a menu choice would be and carried out while
    // Settle pumps. A modal dialog opened by it runs within that call, which is why Post can be
    // the opening step of DriveDialog.
    PostCommand(App().GetMainFrame(), id);
    Settle();
  }
  size_t UndoCount() { return m_document->GetDoc().GetUndoHistory().GetUndoCount(); }
};

TEST_F(InstrumentCommandsTest, VoicesOkIsOneUndoStepThatUndoTakesBack) {
  CScore* score = m_document->GetScore();
  ASSERT_NE(score, nullptr);
  ASSERT_GT(score->GetInstrumentTable().GetCount(), 0);
  // Name and colour are copied before the dialog runs, since the table they come from is changed
  // by it and then restored by the undo.
  const std::string name = score->GetInstrumentTable().GetName(0);
  const uint32_t color = score->GetInstrumentTable().GetRecord(0).color;
  const size_t steps = UndoCount();
  ASSERT_TRUE(DriveDialog<CInstrumentTemplatesDialog>([this] { Post(cmd::kVoices); },
                                                      [](CInstrumentTemplatesDialog& dialog) {
                                                        dialog.m_table.SetName(0, "Recorder");
                                                        dialog.SetRowColor(0, 0x00FF00FF);
                                                        Press(dialog, wxID_OK);
                                                      }));
  EXPECT_EQ(score->GetInstrumentTable().GetName(0), "Recorder");
  EXPECT_EQ(score->GetInstrumentTable().GetRecord(0).color, 0x00FF00FFu);
  // Two properties were changed but one step is added, so a single Undo has to bring back both.
  ASSERT_EQ(UndoCount(), steps + 1);
  EXPECT_EQ(UndoLabels().front(), "Change score voices");
  ASSERT_TRUE(m_document->GetDoc().GetUndoHistory().Undo());
  EXPECT_EQ(score->GetInstrumentTable().GetName(0), name);
  EXPECT_EQ(score->GetInstrumentTable().GetRecord(0).color, color);

  // Cancel changes nothing.
  ASSERT_TRUE(DriveDialog<CInstrumentTemplatesDialog>([this] { Post(cmd::kVoices); },
                                                      [](CInstrumentTemplatesDialog& dialog) { dialog.m_table.SetName(0, "X"); }));
  // The lambda confirms nothing, so the name "X" stays in the dialog's table, which is separate
  // from the score's.
  EXPECT_EQ(score->GetInstrumentTable().GetName(0), name);
}

// Esc pressed as the dialog comes up cancels it, as in every dialog: the
// control that first takes the focus must still hear the key.
TEST_F(InstrumentCommandsTest, EscapeCancelsInstrumentSettingsAsSoonAsItOpens) {
  bool closed = false;
  ASSERT_TRUE(DriveDialog<CInstrumentSettingsDialog>([this] { Post(cmd::kInstrumentSettings); },
                                                     [&closed](CInstrumentSettingsDialog& dialog) {
                                                       // The key goes to whichever control holds the focus
                                                       // on opening; no control is focused first, as that
                                                       // would hide a control that swallows Escape.
                                                       wxUIActionSimulator().Char(WXK_ESCAPE);
                                                       // The closing is recorded inside the run, so that it
                                                       // is known to come from the key and not from the end
                                                       // of the drive.
                                                       closed = PumpUntil([&dialog] { return !dialog.IsModal(); });
                                                     }));
  EXPECT_TRUE(closed);
}

TEST_F(InstrumentCommandsTest, InstrumentSettingsOpenOnTheProgramsPorts) {
  bool shown = false;
  ASSERT_TRUE(DriveDialog<CInstrumentSettingsDialog>([this] { Post(cmd::kInstrumentSettings); },
                                                     [&shown](CInstrumentSettingsDialog& dialog) {
                                                       auto& ports = Control<wxChoice>(dialog, CInstrumentSettingsDialog::IDC_PORT);
                                                       // The number of ports depends on the machine, so at
                                                       // least one line is asked for. The last must be a
                                                       // single letter, which "All devices" could not pass.
                                                       shown = ports.GetCount() >= 1;
                                                       // The last port by its letter.
                                                       EXPECT_EQ(ports.GetString(ports.GetCount() - 1).size(), 1u);
                                                     }));
  EXPECT_TRUE(shown);
}

}  // namespace
