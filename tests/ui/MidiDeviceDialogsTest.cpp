// The MIDI device and metronome dialogs as the user works them: entries
// chosen in the lists, arrows, ticks and OK; what the dialog gives back, the
// kept device names and the stored options are checked after.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "editing/undo/CommandIds.h"
#include "instruments/templates/NameBanks.h"
#include "midi/MidiNote.h"
#include "midiui/ui/MidiDeviceDialogs.h"
#include "platform/registry/RegistryFile.h"
#include "platform/ui/MessageBeep.h"
#include "playback/PlaybackOptions.h"
#include "playback/devices/MidiDevicePorts.h"
#include "support/RunningApp.h"

namespace {

// Looks the control up by id among the dialog's descendants and casts it to the type the caller
// names, so an id that belongs to another kind of control fails just as a missing one does, with
// the id printed. EXPECT is used because ASSERT needs a function that returns void.
template <class T>
T& Control(wxWindow& dialog, int id) {
  T* control = dynamic_cast<T*>(dialog.FindWindow(id));
  EXPECT_NE(control, nullptr) << id;
  return *control;
}

// The list's entries chosen or not, then the notice its click sends.
void ChooseEntries(CMidiDeviceDialogWindow& dialog, const std::vector<bool>& chosen) {
  // The flags go by list position, and entries past the end of the vector stay as they were.
  // Setting a selection from code sends no event in wxWidgets, so the click's event is made by
  // hand; it carries no position, which leaves the dialog to read the selection from the list
  // itself.
  wxListBox& list = *dialog.GetOutputList();
  for (size_t k = 0; k < chosen.size(); ++k) {
    if (chosen[k]) list.SetSelection(static_cast<int>(k));
    else list.Deselect(static_cast<int>(k));
  }
  wxCommandEvent event(wxEVT_LISTBOX, list.GetId());
  event.SetEventObject(&list);
  list.GetEventHandler()->ProcessEvent(event);
  Settle();
}

// One flag for each entry in list order, so a single comparison checks both the number of entries
// and which are chosen.
std::vector<bool> Chosen(const wxListBox& list) {
  std::vector<bool> chosen;
  for (unsigned k = 0; k < list.GetCount(); ++k) chosen.push_back(list.IsSelected(static_cast<int>(k)));
  return chosen;
}

// The device made with -1 comes first, as the Mapper, and the named ones are numbered from 0 after
// it. With {"Synth", "VST plugins"}, Synth is device 0 at list position 1 and VST plugins device 1
// at position 2.
std::vector<TMidiOutDevice> Outputs(const std::vector<std::string>& names) {
  std::vector<TMidiOutDevice> devices{TMidiOutDevice(-1)};
  for (const std::string& name : names) {
    // The argument is worked out before the element is added: with only the Mapper in the vector
    // the size is 1, which gives number 0.
    devices.emplace_back(static_cast<int>(devices.size()) - 1);
    CopyDeviceName(name, devices.back().caps.name);
  }
  return devices;
}

class MidiDeviceDialogsTest : public RunningAppTest {
 protected:
  // The device dialog on the data; whether it ended with OK.
  bool Devices(CMidiDeviceDialog& data, const std::function<void(CMidiDeviceDialogWindow&)>& act,
               const CMidiDeviceDialogWindow::TRefresh& refresh = {}) {
    // Set when the dialog's run returns. It is separate from DriveDialog's own result, which is
    // checked on the spot, so that a test can expect a dialog that ends without OK.
    bool ok = false;
    EXPECT_TRUE(DriveDialog<CMidiDeviceDialogWindow>([&] { ok = RunMidiDeviceDialog(nullptr, data, refresh, &registry); },
                                                     act));
    return ok;
  }

  // GoogleTest builds a new fixture for each test. The base class, and with it m_folders, is
  // constructed before this member uses its path.
  CRegistryFile registry{m_folders.Root() / "devices.ini"};
};

TEST_F(MidiDeviceDialogsTest, TheMapperStandsAloneAndOkKeepsTheChosenNames) {
  CMidiDeviceDialog data;
  data.outputs = Outputs({"Synth", "VST plugins"});
  // Device 1 is VST plugins, so the list must open with position 2 chosen.
  data.outputMask = GetDeviceMaskBit(1);
  data.soundOutputs = {"PulseAudio: Null Output", "ALSA: default"};
  ASSERT_TRUE(Devices(data, [](CMidiDeviceDialogWindow& dialog) {
    wxListBox& list = *dialog.GetOutputList();
    ASSERT_EQ(list.GetCount(), 3u);
    // The built-in synthesiser's entries say what they are.
    EXPECT_EQ(list.GetString(0), "MIDI Mapper (built-in General MIDI synthesiser)");
    EXPECT_EQ(list.GetString(1), "Synth");
    EXPECT_EQ(list.GetString(2), "VST plugins (built-in synthesiser and its plug-ins)");
    wxChoice& sound = *dialog.GetSoundOutputChoice();
    ASSERT_EQ(sound.GetCount(), 3u);
    EXPECT_EQ(sound.GetString(0), "Default");
    EXPECT_EQ(sound.GetSelection(), 0);
    // Position 2 is the second sound output, as "Default" takes position 0. No event goes with it.
    sound.SetSelection(2);
    EXPECT_EQ(Chosen(list), (std::vector<bool>{false, false, true}));
    // The Mapper is added to a chosen device: the Mapper stays and the device is dropped.
    ChooseEntries(dialog, {true, false, true});
    EXPECT_EQ(Chosen(list), (std::vector<bool>{true, false, false}));
    // With nothing chosen the selection falls back to the Mapper.
    ChooseEntries(dialog, {false, false, false});
    EXPECT_EQ(Chosen(list), (std::vector<bool>{true, false, false}));
    // Two devices without the Mapper may stay chosen together.
    ChooseEntries(dialog, {false, true, true});
    EXPECT_EQ(Chosen(list), (std::vector<bool>{false, true, true}));
    ClickOn(*dialog.FindWindow(wxID_OK));
    PumpUntil([&dialog] { return !dialog.IsModal(); });
  }));
  // List positions 1 and 2 became the bits of devices 0 and 1; the Mapper's place is not counted.
  EXPECT_EQ(data.outputMask, GetDeviceMaskBit(0) | GetDeviceMaskBit(1));
  EXPECT_EQ(registry.GetString("Midi Devs", "OutDevNames"), "Synth\nVST plugins\n");
  // An optional without a value equals no string, so this also requires that OK wrote the entry.
  EXPECT_EQ(registry.GetString("Midi Devs", "InpDevNames"), "");
  // The built-in synthesiser's sound output is kept by its name.
  EXPECT_EQ(data.soundOutput, "ALSA: default");
  EXPECT_EQ(registry.GetString("Midi Devs", "SoundOutName"), "ALSA: default");
}

TEST_F(MidiDeviceDialogsTest, FortyOutputsShowTheFirst32AndRefreshListsAnew) {
  CMidiDeviceDialog data;
  std::vector<std::string> names;
  // 39 ports and the Mapper make 40 outputs. The Mapper takes position 0, so Port k stands at k +
  // 1 and the last of the 32 entries shown is Port 30.
  for (int k = 0; k < 39; ++k) names.push_back("Port " + std::to_string(k));
  data.outputs = Outputs(names);
  ASSERT_EQ(data.outputs.size(), 40u);
  data.soundOutputs = {"ALSA: default"};
  // Missing from the outputs above, so the list holds "Default", "ALSA: default" and this name
  // added at the end.
  data.soundOutput = "JACK: system";
  const auto refresh = [](CMidiDeviceDialog& fresh) {
    fresh.outputs = Outputs({"Organ"});
    fresh.outputMask = GetDeviceMaskBit(0);
    fresh.soundOutputs = {"ALSA: default", "JACK: system"};
  };
  EXPECT_FALSE(Devices(
      data,
      [](CMidiDeviceDialogWindow& dialog) {
        EXPECT_EQ(dialog.GetOutputList()->GetCount(), 32u);
        EXPECT_EQ(dialog.GetOutputList()->GetString(31), "Port 30");
        // A chosen sound output that is not there stays chosen, listed last.
        wxChoice& sound = *dialog.GetSoundOutputChoice();
        ASSERT_EQ(sound.GetCount(), 3u);
        EXPECT_EQ(sound.GetStringSelection(), "JACK: system");
        // The refresh function replaces the data, and the same controls are filled again: the
        // references taken before stay in use. Organ is device 0, hence position 1 is chosen.
        dialog.OnRefresh();
        ASSERT_EQ(dialog.GetOutputList()->GetCount(), 2u);
        EXPECT_EQ(dialog.GetOutputList()->GetString(1), "Organ");
        EXPECT_EQ(Chosen(*dialog.GetOutputList()), (std::vector<bool>{false, true}));
        // Refreshed, the sound output that appeared is listed in its place.
        ASSERT_EQ(sound.GetCount(), 3u);
        EXPECT_EQ(sound.GetString(2), "JACK: system");
        EXPECT_EQ(sound.GetSelection(), 2);
      },
      refresh));
  // Cancelled: nothing kept.
  EXPECT_FALSE(registry.GetString("Midi Devs", "OutDevNames").has_value());
}

TEST_F(MidiDeviceDialogsTest, TheDevicesCommandOfTheMainWindowOpensTheDialog) {
  ASSERT_TRUE(Start(""));
  CMainFrame* frame = App().GetMainFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(DriveDialog<CMidiDeviceDialogWindow>(
      [frame] {
        // The command goes through the main window's handlers, so this covers the menu's path to
        // the dialog instead of calling RunMidiDeviceDialog directly.
        wxCommandEvent command(wxEVT_MENU, cmd::kMidiDevices);
        command.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(command);
      },
      [](CMidiDeviceDialogWindow& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Midi devices");
        // The Mapper, and the built-in synthesiser with its plug-ins, which a
        // first start chose.
        ASSERT_GE(dialog.GetOutputList()->GetCount(), 2u);
        EXPECT_EQ(dialog.GetOutputList()->GetString(0), "MIDI Mapper (built-in General MIDI synthesiser)");
        // Searched by its text, because other outputs may be listed too and its position is not
        // fixed.
        const int builtIn = dialog.GetOutputList()->FindString("VST plugins (built-in synthesiser and its plug-ins)");
        ASSERT_NE(builtIn, wxNOT_FOUND);
        EXPECT_TRUE(dialog.GetOutputList()->IsSelected(builtIn));
        EXPECT_EQ(dialog.GetSoundOutputChoice()->GetString(0), "Default");
      }));
}

// Keeps the options in a map for the tests to fill and inspect. Flags and numbers share the map, a
// flag being stored as 1 or 0.
class CMapOptionStore : public IPlaybackOptionStore {
 public:
  bool GetOptionBool(int32_t id) const override { return GetOptionInt(id) != 0; }
  void SetOptionBool(int32_t id, bool value) override { values[id] = value ? 1 : 0; }
  int GetOptionInt(int32_t id) const override {
    // Reading a missing id gives 0 and does not add it, so a test can tell from count() whether an
    // option was ever set.
    const auto found = values.find(id);
    return found == values.end() ? 0 : found->second;
  }
  void SetOptionInt(int32_t id, int value) override { values[id] = value; }

  std::map<int32_t, int> values;
};

class MetronomeDialogTest : public RunningAppTest {
 protected:
  MetronomeDialogTest() {
    // 1433, 1438 and 1440 are left out on purpose of the map's count: they read as 0 until
    // something stores them.
    store.values = {{1431, 1}, {1432, 1}, {1434, 42}, {1435, 76}, {1436, 100}, {1437, 90}, {1439, 0}, {1441, 0}};
    devices = Outputs({"Synth"});
    devices[1].channelGroups[0].drumBank = 7;  // General MIDI drums
  }
  bool Metronome(const std::function<void(CMidiMetronomeDialog&)>& act) {
    bool ok = false;
    // The dialog gets only the devices and the mask as arguments; the options come from the store
    // installed below.
    EXPECT_TRUE(DriveDialog<CMidiMetronomeDialog>(
        [&] { ok = CMidiMetronomeDialog(nullptr, devices, 0b11u).ShowModal() == wxID_OK; }, act));
    return ok;
  }
  static void Step(wxWindow& dialog, int id, bool up) {
    auto& arrows = Control<wxSpinButton>(dialog, id);
    // Only the direction is given, not a position, so the new value has to come from the dialog's
    // handler.
    wxSpinEvent step(up ? wxEVT_SPIN_UP : wxEVT_SPIN_DOWN, id);
    step.SetEventObject(&arrows);
    arrows.GetEventHandler()->ProcessEvent(step);
    Settle();
  }
  static void Select(wxChoice& choice, int position) {
    // As with the list box, a selection made from code sends no event, so the position is put in
    // the control and in the event alike.
    choice.SetSelection(position);
    wxCommandEvent event(wxEVT_CHOICE, choice.GetId());
    event.SetEventObject(&choice);
    event.SetInt(position);
    choice.GetEventHandler()->ProcessEvent(event);
    Settle();
  }

  // Declared before the installer that holds its address, so it is destroyed after it.
  CMapOptionStore store;
  CHookInstaller<IPlaybackOptionStore*> installed{PlaybackOptionStoreHook(), &store};
  std::vector<TMidiOutDevice> devices;
};

TEST_F(MetronomeDialogTest, CountInAndFirstMessageExcludeEachOtherAndOkStoresEveryOption) {
  store.values[1440] = 1;
  int beeps = 0;
  // Beeps are counted instead of sounded; the counter is declared first and so outlives the hook.
  CHookInstaller<std::function<void(unsigned)>> beep(MessageBeepHook(), [&beeps](unsigned) { ++beeps; });
  ASSERT_TRUE(Metronome([&beeps](CMidiMetronomeDialog& dialog) {
    auto& first = Control<wxCheckBox>(dialog, CMidiMetronomeDialog::kIdStartOnFirst);
    auto& countIn = Control<wxTextCtrl>(dialog, CMidiMetronomeDialog::kIdCountIn);
    EXPECT_TRUE(first.GetValue());
    Step(dialog, CMidiMetronomeDialog::kIdCountInSpin, true);
    EXPECT_EQ(countIn.GetValue(), "1");
    EXPECT_FALSE(first.GetValue());
    // Letters are undone with a beep.
    countIn.SetValue("1a");
    Settle();
    EXPECT_EQ(countIn.GetValue(), "1");
    EXPECT_EQ(beeps, 1);
    // Ticking the first message sets the count-in to 0.
    first.SetValue(true);
    wxCommandEvent tick(wxEVT_CHECKBOX, first.GetId());
    tick.SetEventObject(&first);
    tick.SetInt(1);
    first.GetEventHandler()->ProcessEvent(tick);
    Settle();
    EXPECT_EQ(countIn.GetValue(), "0");
    // The velocity stops at 127.
    for (int k = 0; k < 30; ++k) Step(dialog, CMidiMetronomeDialog::kIdVelocity1Spin, true);
    EXPECT_EQ(Control<wxTextCtrl>(dialog, CMidiMetronomeDialog::kIdVelocity1).GetValue(), "127");
    // The lists run downwards, so note 81 is at position 46. It replaces the stored 76.
    Select(Control<wxChoice>(dialog, CMidiMetronomeDialog::kIdNote2), 127 - 81);
    ClickOn(*dialog.FindWindow(wxID_OK));
    PumpUntil([&dialog] { return !dialog.IsModal(); });
  }));
  // Includes 1433 and 1438, which were not in the store before, so their presence shows that OK
  // wrote them.
  for (int32_t id = 1431; id <= 1441; ++id) EXPECT_EQ(store.values.count(id), 1u) << id;
  EXPECT_EQ(store.values[1436], 127);
  EXPECT_EQ(store.values[1435], 81);
  EXPECT_EQ(store.values[1440], 1);
  EXPECT_EQ(store.values[1441], 0);
}

TEST_F(MetronomeDialogTest, NoteListsRunDownFrom127AndNameDrumsOnAPercussionChannel) {
  EXPECT_FALSE(Metronome([](CMidiMetronomeDialog& dialog) {
    auto& notes = Control<wxChoice>(dialog, CMidiMetronomeDialog::kIdNote1);
    ASSERT_EQ(notes.GetCount(), 128u);
    EXPECT_EQ(notes.GetString(0), wxString::FromUTF8(FormatNoteName(127)));
    EXPECT_EQ(notes.GetString(127), wxString::FromUTF8(FormatNoteName(0)));
    // Option 1434 holds 42, which stands at position 85.
    EXPECT_EQ(notes.GetSelection(), 127 - 42);
    // Port B, channel 10: the drums of its bank, the chosen note kept.
    Select(Control<wxChoice>(dialog, CMidiMetronomeDialog::kIdDevice), 1);
    // Positions count from 0, so 9 is channel 10.
    Select(Control<wxChoice>(dialog, CMidiMetronomeDialog::kIdChannel), 9);
    EXPECT_EQ(notes.GetString(127 - 36), wxString::FromUTF8(LoadBankEntryName(36, 7)));
    // The drum's name must differ from the plain note name, or the check before it could pass with
    // the list unchanged.
    EXPECT_NE(notes.GetString(127 - 36), wxString::FromUTF8(FormatNoteName(36)));
    EXPECT_EQ(notes.GetSelection(), 127 - 42);
  }));
  EXPECT_EQ(store.values[1434], 42);  // cancelled: nothing stored
  // This id was absent at the start and OK would have added it, so its absence shows that
  // cancelling wrote nothing there.
  EXPECT_EQ(store.values.count(1438), 0u);
}

}  // namespace
