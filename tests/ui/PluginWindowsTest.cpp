// The built-in player's plug-in windows in the running program, on the
// tests' own plug-ins: the set-up dialog edits, orders and applies the
// chain and opens the editor and parameter windows of the selected plug-in;
// editors get the size they ask for and their close box only hides them;
// parameter rows follow the slider, the scroll bar and the plug-in.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/scrolbar.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/MainFrame.h"
#include "editing/undo/CommandIds.h"
#include "playback/vst/NativeEffectParamsLayout.h"
#include "playback/vst/NativeSoundsMidiOut.h"
#include "playback/vst/NativeSoundsPlayer.h"
#include "playback/vst/PlayerEngineClock.h"
#include "playback/vst/VstOutWaveDevice.h"
#include "playback/vst/WavFileWaveOutput.h"
#include "playback/vst/ui/NativeEffectParamsDialog.h"
#include "playback/vst/ui/NativeEffectParamsPanel.h"
#include "playback/vst/NativePlaybackSetup.h"
#include "playback/vst/ui/NativePlaybackSetupDialog.h"
#include "playback/vst/ui/VstEditorWnd.h"
#include "support/RunningApp.h"

namespace {

constexpr int32_t kChainSetting = 1824;
constexpr int32_t kModWheelSetting = 1825;
// The test plug-ins' own calls: a question about themselves, and changing
// a parameter as their editor would.
constexpr int32_t kAskTestPlugin = 50;
constexpr int32_t kAutomateTestPlugin = 51;

std::string TestPlugin(const std::string& name) { return std::string(TEST_PLUGIN_DIR) + "/" + name + ".so"; }

std::string ChainOf(const std::vector<std::string>& names) {
  std::string chain;
  for (const std::string& name : names) chain += TestPlugin(name) + "\n";
  return chain;
}

class PluginWindowsTest : public RunningAppTest {
 protected:
  ~PluginWindowsTest() override {
    m_player.reset();
    Settle();
  }

  // The program started, with this chain in its setting and the built-in
  // player running it into a WAV file.
  void StartWith(const std::vector<std::string>& names) {
    ASSERT_TRUE(Start(""));
    // Set after the start, which would otherwise look for a sound card for
    // the chain.
    ASSERT_TRUE(App().GetSettingsApp()->SetSettingString(kChainSetting, ChainOf(names)));
    const std::string wav = Folder("tmp") + "/player.wav";
    m_player = std::make_unique<CNativeSoundsPlayer>(
        std::make_unique<CVstOutWaveDevice>(std::make_unique<CWavFileWaveOutput>(wav)),
        std::make_shared<CSteppedEngineClock>());
    ASSERT_TRUE(m_player->Open());
  }

  CNativeSoundsPlayer& Player() { return *m_player; }
  CVstEffect& Effect(size_t index) { return m_player->GetPlugins().at(index)->GetEffect(); }
  std::string Setting() { return App().GetSettingsApp()->GetSettingString(kChainSetting); }

  TVstIntPtr Ask(size_t index, int32_t question) {
    TVstIntPtr answer = 0;
    (void)Effect(index).Dispatch(kAskTestPlugin, question, 0, nullptr, 0.0f, &answer);
    return answer;
  }

  template <typename Window>
  static Window* FindTopWindow(const std::function<bool(Window&)>& match) {
    for (wxWindow* window : wxTopLevelWindows) {
      auto* found = dynamic_cast<Window*>(window);
      if (found && !found->IsBeingDeleted() && match(*found)) return found;
    }
    return nullptr;
  }
  CVstEditorWnd* EditorWindow(size_t index) {
    CVstEditor* editor = Effect(index).GetEditor();
    return FindTopWindow<CVstEditorWnd>([editor](CVstEditorWnd& window) { return window.GetEditor() == editor; });
  }
  CNativeEffectParamsDialog* ParametersDialog(size_t index) {
    CVstPlugin* plugin = m_player->GetPlugins().at(index).get();
    return FindTopWindow<CNativeEffectParamsDialog>(
        [plugin](CNativeEffectParamsDialog& dialog) { return dialog.GetPlugin() == plugin; });
  }

  template <typename Control>
  static Control& Find(wxWindow& window, int id) {
    return *dynamic_cast<Control*>(window.FindWindow(id));
  }
  static std::string Label(wxWindow& window, int id) { return window.FindWindow(id)->GetLabel().utf8_string(); }
  static bool Enabled(wxWindow& window, int id) { return window.FindWindow(id)->IsEnabled(); }
  static void Press(wxWindow& window, int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(window.FindWindow(id));
    window.FindWindow(id)->GetEventHandler()->ProcessEvent(click);
    Settle();
  }
  // The slider's thumb taken from its left end and let go beyond its right.
  static void DragPastTheEnd(wxSlider& slider) {
    wxUIActionSimulator mouse;
    mouse.MouseMove(slider.ClientToScreen(wxPoint(4, slider.GetClientSize().y / 2)));
    Settle();
    mouse.MouseDown();
    Settle();
    mouse.MouseMove(slider.ClientToScreen(wxPoint(slider.GetClientSize().x + 60, slider.GetClientSize().y / 2)));
    Settle();
    mouse.MouseUp();
    Settle();
  }
  // A line chosen as a click on it does.
  static void Select(wxListBox& list, int line) {
    list.SetSelection(line);
    wxCommandEvent chosen(wxEVT_LISTBOX, list.GetId());
    chosen.SetEventObject(&list);
    chosen.SetInt(line);
    list.GetEventHandler()->ProcessEvent(chosen);
    Settle();
  }
  static std::vector<std::string> Lines(const wxListBox& list) {
    std::vector<std::string> lines;
    for (unsigned i = 0; i < list.GetCount(); ++i) lines.push_back(list.GetString(i).utf8_string());
    return lines;
  }
  bool RunSetup(const std::function<void(CNativePlaybackSetupDialog&)>& act) {
    return DriveDialog<CNativePlaybackSetupDialog>(
        [] {
          PostCommand(App().GetMainFrame(), cmd::kPluginsSetup);
          Settle();
        },
        act);
  }

 private:
  std::unique_ptr<CNativeSoundsPlayer> m_player;
};

using SetupDialog = CNativePlaybackSetupDialog;

}  // namespace

// The windows share one start of the program: the chain holds a plug-in for
// each of them.
TEST_F(PluginWindowsTest, EditorsTakeTheirSizeAndParameterRowsFollowSliderScrollAndPlugin) {
  ASSERT_NO_FATAL_FAILURE(StartWith({"test_sine", "test_sine_zero", "test_sine_three", "test_sine_ten"}));
  ASSERT_TRUE(RunSetup([&](SetupDialog& dialog) {
    auto& list = Find<wxListBox>(dialog, SetupDialog::IDC_PLUGINS);
    EXPECT_EQ(Lines(list).size(), 4u);
    EXPECT_EQ(Lines(list)[1], TestPlugin("test_sine_zero"));
    EXPECT_FALSE(Enabled(dialog, SetupDialog::IDC_SHOW_EDITOR));
    Select(list, 0);
    ASSERT_TRUE(Enabled(dialog, SetupDialog::IDC_SHOW_EDITOR));
    EXPECT_EQ(Label(dialog, SetupDialog::IDC_SHOW_EDITOR), "Show Editor");
    ClickOn(*dialog.FindWindow(SetupDialog::IDC_SHOW_EDITOR));
    CVstEditorWnd* editor = EditorWindow(0);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(WaitShown(*editor));
    EXPECT_EQ(editor->GetClientSize(), wxSize(300, 200));
    EXPECT_EQ(Label(dialog, SetupDialog::IDC_SHOW_EDITOR), "Hide Editor");
    // The plug-in opened a window of its own in the X11 window it was given.
    EXPECT_EQ(Ask(0, 4), reinterpret_cast<TVstIntPtr>(editor->GetEditorWindow()));
    EXPECT_NE(Ask(0, 3), 0);
    // The close box hides the window; the editor stays open inside it.
    editor->Close();
    ASSERT_TRUE(WaitHidden(*editor));
    Settle();
    EXPECT_FALSE(Player().IsEditorVisible(0));
    EXPECT_TRUE(Effect(0).GetEditor()->IsOpen());
    EXPECT_EQ(Label(dialog, SetupDialog::IDC_SHOW_EDITOR), "Show Editor");
    EXPECT_EQ(EditorWindow(0), editor);
    // The plug-in asks for another size: the client area takes it.
    EXPECT_EQ(VstHostCallback(Effect(0).GetRecord(), kHostSizeWindow, 400, 250, nullptr, 0.0f), 1);
    EXPECT_EQ(editor->GetClientSize(), wxSize(400, 250));

    // An editor without a size gets 800 by 400.
    Select(list, 1);
    Press(dialog, SetupDialog::IDC_SHOW_EDITOR);
    CVstEditorWnd* wide = EditorWindow(1);
    ASSERT_NE(wide, nullptr);
    ASSERT_TRUE(WaitShown(*wide));
    EXPECT_EQ(wide->GetClientSize(), wxSize(800, 400));
    Press(dialog, SetupDialog::IDC_SHOW_EDITOR);
    EXPECT_TRUE(WaitHidden(*wide));
    EXPECT_EQ(Label(dialog, SetupDialog::IDC_SHOW_EDITOR), "Show Editor");

    // The parameter dialog toggles the same way.
    EXPECT_EQ(Label(dialog, SetupDialog::IDC_SHOW_PARAMETERS), "Show Parameters");
    Press(dialog, SetupDialog::IDC_SHOW_PARAMETERS);
    CNativeEffectParamsDialog* parameters = ParametersDialog(1);
    ASSERT_NE(parameters, nullptr);
    ASSERT_TRUE(WaitShown(*parameters));
    EXPECT_EQ(Label(dialog, SetupDialog::IDC_SHOW_PARAMETERS), "Hide Parameters");
    // The set-up dialog runs modally, yet the window it opened takes the
    // mouse: a slider dragged past its end sets the parameter to 1.
    ASSERT_EQ(parameters->GetPanel()->GetRows().size(), 2u);
    ASSERT_TRUE(Effect(1).SetParameter(1, 0.0f));  // the thumb at the left end, where the drag takes it
    parameters->GetPanel()->GetRows()[1]->RefreshTexts();
    Settle();
    DragPastTheEnd(*parameters->GetPanel()->GetRows()[1]->GetSlider());
    float octave = 0;
    EXPECT_TRUE(PumpUntil([&] { return Effect(1).GetParameter(1, octave) && octave == 1.0f; }));
    parameters->Close();
    ASSERT_TRUE(WaitHidden(*parameters));
    Settle();
    EXPECT_EQ(Label(dialog, SetupDialog::IDC_SHOW_PARAMETERS), "Show Parameters");
  }));

  // Parameter dialogs of three and of ten parameters.
  ASSERT_TRUE(Player().ShowParameters(2));
  ASSERT_TRUE(Player().ShowParameters(3));
  CNativeEffectParamsDialog* three = ParametersDialog(2);
  CNativeEffectParamsDialog* ten = ParametersDialog(3);
  ASSERT_TRUE(three && ten);
  ASSERT_TRUE(WaitShown(*three));
  ASSERT_TRUE(WaitShown(*ten));
  EXPECT_EQ(Label(*ten, CNativeEffectParamsDialog::IDC_PLUGIN), "Plugin: Sine");
  EXPECT_EQ(Label(*ten, CNativeEffectParamsDialog::IDC_MANUFACTURER), "Manufacturer: Test Tones");

  // A panel of 100 pixels.
  for (CNativeEffectParamsDialog* dialog : {three, ten}) {
    CNativeEffectParamsPanel& panel = *dialog->GetPanel();
    panel.SetSize(panel.GetSize().x, 100);
    Settle();
  }
  EXPECT_EQ(three->GetPanel()->GetRows().size(), 3u);
  CNativeEffectParamsPanel& panel = *ten->GetPanel();
  ASSERT_EQ(panel.GetRows().size(), 4u);
  wxScrollBar& bar = *ten->GetScrollBar();
  EXPECT_EQ(bar.GetRange(), 10);  // positions 0 to 9
  EXPECT_EQ(bar.GetPageSize(), 4);
  EXPECT_EQ(bar.GetThumbPosition(), 0);

  // Each row's pieces where the row's width puts them.
  for (CNativeEffectParamControls* row : panel.GetRows()) {
    EXPECT_EQ(row->GetSize(), wxSize(panel.GetClientSize().x, kParamRowHeight));
    const TParamRowLayout layout = LayoutParamRow(row->GetClientSize().x, row->GetClientSize().y);
    // The toolkit's slider is taller than its place, and centred on it.
    const wxRect slider = row->GetSlider()->GetRect();
    EXPECT_EQ(slider.GetLeft(), layout.slider.left);
    EXPECT_EQ(slider.GetWidth(), layout.slider.Width());
    EXPECT_LE(std::abs(slider.GetTop() + slider.GetHeight() / 2 - (layout.slider.top + layout.slider.bottom) / 2), 1);
    const wxRect name = row->GetNameText()->GetRect();
    EXPECT_EQ(name, wxRect(layout.name.left, layout.name.top, layout.name.Width(), layout.name.Height()));
    const wxRect value = row->GetValueBox()->GetRect();
    EXPECT_EQ(value, wxRect(layout.value.left, layout.value.top, layout.value.Width(), layout.value.Height()));
  }
  // Integer bounds as numbers, the others as the plug-in shows 0 and 1.
  CNativeEffectParamControls& octave = *panel.GetRows()[1];
  EXPECT_EQ(octave.GetNameText()->GetLabel(), "Octave");
  EXPECT_EQ(octave.GetMinimumText()->GetLabel(), "-2");
  EXPECT_EQ(octave.GetMaximumText()->GetLabel(), "2");
  CNativeEffectParamControls& level = *panel.GetRows()[2];
  EXPECT_EQ(level.GetNameText()->GetLabel(), "Level 2");
  EXPECT_EQ(level.GetMinimumText()->GetLabel(), "0.00");
  EXPECT_EQ(level.GetMaximumText()->GetLabel(), "1.00");
  float value = -1;
  ASSERT_TRUE(Effect(3).GetParameter(2, value));
  EXPECT_EQ(value, 0.0f);  // set back after its bounds were read

  // The slider moved to 37, as its thumb notice says.
  wxSlider& slider = *level.GetSlider();
  slider.SetValue(37);
  wxScrollEvent moved(wxEVT_SCROLL_THUMBTRACK, slider.GetId(), 37, wxVERTICAL);
  moved.SetEventObject(&slider);
  slider.GetEventHandler()->ProcessEvent(moved);
  ASSERT_TRUE(Effect(3).GetParameter(2, value));
  EXPECT_EQ(value, 0.37f);
  EXPECT_EQ(level.GetValueBox()->GetValue(), "0.37");
  // Dragged by the mouse past its right end: the parameter goes to 1.
  wxSlider& last = *panel.GetRows()[3]->GetSlider();
  DragPastTheEnd(last);
  ASSERT_TRUE(PumpUntil([&] { return Effect(3).GetParameter(3, value) && value == 1.0f; }));
  EXPECT_EQ(last.GetValue(), 100);
  EXPECT_EQ(panel.GetRows()[3]->GetValueBox()->GetValue(), "1.00");

  // Scrolled to the end: parameters 6 to 9.
  wxScrollEvent bottom(wxEVT_SCROLL_BOTTOM, bar.GetId(), 0, wxVERTICAL);
  bottom.SetEventObject(&bar);
  bar.GetEventHandler()->ProcessEvent(bottom);
  Settle();
  ASSERT_EQ(panel.GetRows().size(), 4u);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(panel.GetRows()[k]->GetParameter(), 6 + k);
  EXPECT_EQ(panel.GetRows()[0]->GetNameText()->GetLabel(), "Level 6");
  EXPECT_EQ(bar.GetThumbPosition(), 6);

  // The plug-in changes a parameter itself while its editor is open: the
  // row follows, and a parameter out of view changes no row.
  ASSERT_TRUE(Player().ShowEditor(3));
  (void)Effect(3).Dispatch(kAutomateTestPlugin, 7, 0, nullptr, 0.8f);
  EXPECT_EQ(panel.GetRows()[1]->GetSlider()->GetValue(), 80);
  EXPECT_EQ(panel.GetRows()[1]->GetValueBox()->GetValue(), "0.80");
  std::vector<std::pair<int, wxString>> before;
  for (CNativeEffectParamControls* row : panel.GetRows()) {
    before.emplace_back(row->GetSlider()->GetValue(), row->GetValueBox()->GetValue());
  }
  (void)Effect(3).Dispatch(kAutomateTestPlugin, 2, 0, nullptr, 0.9f);
  for (size_t k = 0; k < before.size(); ++k) {
    EXPECT_EQ(panel.GetRows()[k]->GetSlider()->GetValue(), before[k].first) << k;
    EXPECT_EQ(panel.GetRows()[k]->GetValueBox()->GetValue(), before[k].second) << k;
  }

  // Closing the chain takes the windows with it.
  EXPECT_TRUE(Player().Close());
  Settle();
  EXPECT_EQ(FindTopWindow<CVstEditorWnd>([](CVstEditorWnd&) { return true; }), nullptr);
  EXPECT_EQ(FindTopWindow<CNativeEffectParamsDialog>([](CNativeEffectParamsDialog&) { return true; }), nullptr);
}

TEST_F(PluginWindowsTest, TheSetupAppliesOnOkAndApplyCancelKeepsTheChainAndAFailureIsSaid) {
  ASSERT_NO_FATAL_FAILURE(StartWith({"test_sine"}));
  const bool modWheel = App().GetSettingsApp()->GetSettingBool(kModWheelSetting);
  std::string chosen = TestPlugin("test_half");
  CHookInstaller<SetupDialog::FileChooser> chooser(SetupDialog::FileChooserHook(),
                                                   [&chosen](wxWindow*) { return chosen; });

  // Edited, then cancelled: the setting and the chain stay; the check box
  // is kept all the same.
  ASSERT_TRUE(RunSetup([&](SetupDialog& dialog) {
    auto& list = Find<wxListBox>(dialog, SetupDialog::IDC_PLUGINS);
    Select(list, 0);
    EXPECT_TRUE(Enabled(dialog, SetupDialog::IDC_SHOW_EDITOR));
    EXPECT_FALSE(Enabled(dialog, SetupDialog::IDC_APPLY));
    ClickOn(*dialog.FindWindow(SetupDialog::IDC_ADD));
    EXPECT_EQ(Lines(list), (std::vector<std::string>{TestPlugin("test_sine"), TestPlugin("test_half")}));
    Select(list, 0);
    EXPECT_FALSE(Enabled(dialog, SetupDialog::IDC_SHOW_EDITOR));
    EXPECT_FALSE(Enabled(dialog, SetupDialog::IDC_SHOW_PARAMETERS));
    EXPECT_TRUE(Enabled(dialog, SetupDialog::IDC_APPLY));
    ClickOn(*dialog.FindWindow(SetupDialog::IDC_MOD_WHEEL));
    ASSERT_TRUE(PumpUntil([&] { return Find<wxCheckBox>(dialog, SetupDialog::IDC_MOD_WHEEL).GetValue() != modWheel; }));
    ClickOn(*dialog.FindWindow(wxID_CANCEL));
    EXPECT_TRUE(PumpUntil([&] { return !dialog.IsModal(); }));
  }));
  EXPECT_EQ(Setting(), ChainOf({"test_sine"}));
  EXPECT_EQ(Player().GetPlugins().size(), 1u);
  EXPECT_EQ(App().GetSettingsApp()->GetSettingBool(kModWheelSetting), !modWheel);

  // Applied: the setting and the running chain take the list; the window
  // buttons come back on.
  ASSERT_TRUE(RunSetup([&](SetupDialog& dialog) {
    auto& list = Find<wxListBox>(dialog, SetupDialog::IDC_PLUGINS);
    Press(dialog, SetupDialog::IDC_ADD);
    Press(dialog, SetupDialog::IDC_APPLY);
    EXPECT_EQ(Setting(), ChainOf({"test_sine", "test_half"}));
    EXPECT_EQ(Player().GetPlugins().size(), 2u);
    Select(list, 1);
    EXPECT_TRUE(Enabled(dialog, SetupDialog::IDC_SHOW_EDITOR));
    EXPECT_FALSE(Enabled(dialog, SetupDialog::IDC_APPLY));
    // Of three, the second moves down only, the third up only.
    Press(dialog, SetupDialog::IDC_ADD);
    Select(list, 1);
    EXPECT_FALSE(Enabled(dialog, SetupDialog::IDC_MOVE_UP));
    EXPECT_TRUE(Enabled(dialog, SetupDialog::IDC_MOVE_DOWN));
    Select(list, 2);
    EXPECT_TRUE(Enabled(dialog, SetupDialog::IDC_MOVE_UP));
    EXPECT_FALSE(Enabled(dialog, SetupDialog::IDC_MOVE_DOWN));
    // The default search's result becomes the list (and goes with the
    // cancel that ends this run).
    Press(dialog, SetupDialog::IDC_DEFAULT_PLUGINS);
    const std::string found = FindDefaultPluginPath();
    EXPECT_EQ(Lines(list), found.empty() ? std::vector<std::string>{} : std::vector<std::string>{PluginChainLabel(found)});
  }));
  EXPECT_EQ(Setting(), ChainOf({"test_sine", "test_half"}));

  // OK applies what was changed.
  ASSERT_TRUE(RunSetup([&](SetupDialog& dialog) {
    auto& list = Find<wxListBox>(dialog, SetupDialog::IDC_PLUGINS);
    while (list.GetCount() > 0) {
      Select(list, 0);
      Press(dialog, SetupDialog::IDC_REMOVE);
    }
    Press(dialog, SetupDialog::IDC_ADD);
    Press(dialog, wxID_OK);
    EXPECT_FALSE(dialog.IsModal());
  }));
  EXPECT_EQ(Setting(), ChainOf({"test_half"}));
  ASSERT_EQ(Player().GetPlugins().size(), 1u);
  EXPECT_EQ(Player().GetPlugins()[0]->GetPath(), TestPlugin("test_half"));

  // A chain that does not open after OK is said, naming the plug-in; the
  // dialog stays open with its window buttons off.
  ASSERT_TRUE(RunSetup([&](SetupDialog& dialog) {
    chosen = TestPlugin("test_bad_magic");
    Press(dialog, SetupDialog::IDC_ADD);
    Press(dialog, wxID_OK);
    EXPECT_TRUE(dialog.IsModal());
    ASSERT_EQ(MessagesShown().size(), 1u);
    EXPECT_NE(MessagesShown()[0].find(TestPlugin("test_bad_magic")), std::string::npos) << MessagesShown()[0];
    Select(Find<wxListBox>(dialog, SetupDialog::IDC_PLUGINS), 0);
    EXPECT_FALSE(Enabled(dialog, SetupDialog::IDC_SHOW_EDITOR));
    EXPECT_FALSE(Enabled(dialog, SetupDialog::IDC_SHOW_PARAMETERS));
    EXPECT_TRUE(Enabled(dialog, SetupDialog::IDC_APPLY));
  }));
  EXPECT_TRUE(Player().GetPlugins().empty());
  EXPECT_EQ(Setting(), ChainOf({"test_half", "test_bad_magic"}));
}
