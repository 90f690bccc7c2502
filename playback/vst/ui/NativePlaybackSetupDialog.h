#pragma once
// "VST Playback Setup": the user edits the built-in player's plug-in chain,
// applies it to the running player, restores the default plug-in, opens the
// selected plug-in's editor or parameter dialog, and sets "Use Mod Wheel
// Controller for Velocity".

#include <wx/dialog.h>

#include <functional>
#include <string>

#include "platform/hooks/ProgramHook.h"
#include "playback/vst/NativePlaybackSetup.h"
#include "playback/vst/VstPluginWindow.h"

class wxCheckBox;
class wxListBox;

class CNativePlaybackSetupDialog : public wxDialog, public CVstWndListener {
 public:
  enum : int {
    IDC_PLUGINS = 2101,
    IDC_ADD = 2012,
    IDC_CHANGE = 2016,
    IDC_MOVE_UP = 2017,
    IDC_MOVE_DOWN = 2018,
    IDC_REMOVE = 3,
    IDC_APPLY = 20900,
    IDC_SHOW_EDITOR = 2019,
    IDC_SHOW_PARAMETERS = 2024,
    IDC_MOD_WHEEL = 2124,
    IDC_DEFAULT_PLUGINS = 2182,
  };
  static constexpr long kStringShowEditor = 50043;
  static constexpr long kStringHideEditor = 50044;
  static constexpr long kStringShowParameters = 50045;
  static constexpr long kStringHideParameters = 50046;
  static constexpr long kStringPluginFailed = 9198;
  static constexpr long kStringChainFailed = 9199;

  // modWheel: the check box's value, in and out.
  CNativePlaybackSetupDialog(wxWindow* parent, bool modWheel);
  ~CNativePlaybackSetupDialog() override;

  bool GetModWheel() const { return m_modWheel; }
  const CNativePlaybackSetup& GetSetup() const { return m_setup; }
  void OnVstWndHidden() override { UpdateButtons(); }

  // The plug-in file Add and Change take; empty for Cancel. The open-file
  // dialog unless another chooser is installed.
  using FileChooser = std::function<std::string(wxWindow*)>;
  static CProgramHook<FileChooser>& FileChooserHook();

 private:
  void CreateControls();
  void Refill();
  void UpdateButtons();
  // False when the running player did not open the chain (said to the user).
  bool Apply();
  void OnAdd();
  void OnChange();
  void OnToggleEditor();
  void OnToggleParameters();
  void OnOk();
  void LetPluginWindowsTakeInput();
  // The list box's selection is the one the actions take.
  void TakeSelection();
  // Runs an edit of the list on the selection, then shows the list again.
  void Edit(const std::function<void()>& edit);

  CNativePlaybackSetup m_setup;
  bool m_modWheel;
  wxListBox* m_pList = nullptr;
  wxCheckBox* m_pModWheel = nullptr;
};

// Runs the dialog modally; modWheel in and out. True for OK.
bool RunNativePlaybackSetup(wxWindow* parent, bool& modWheel);
