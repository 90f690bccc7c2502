#pragma once
// The two MIDI set-up dialogs: the device dialog, which chooses the output
// (and input) devices and keeps their names, and the metronome dialog, which
// edits the metronome and recording options.

#include <wx/dialog.h>

#include <functional>
#include <vector>

#include "playback/PlaybackOptions.h"
#include "playback/devices/MidiDeviceChoice.h"
#include "playback/devices/MidiDeviceDialog.h"

class CRegistryFile;
class wxCheckBox;
class wxChoice;
class wxListBox;
class wxSpinButton;
class wxSpinEvent;
class wxTextCtrl;

class CMidiDeviceDialogWindow : public wxDialog {
 public:
  enum : int {
    kTemplateId = 20602,
    kIdOutputs = 20978,
    kIdInputs = 20977,
    kIdRefresh = 20981,
    kIdModWheel = 2124,
    kIdSoundOutput = 20982,
  };
  // Lists the devices anew and gives the allocator's masks.
  using TRefresh = std::function<void(CMidiDeviceDialog& data)>;

  // OK writes the chosen names into registry (when there is one) and the
  // masks and the check box into data.
  CMidiDeviceDialogWindow(wxWindow* parent, CMidiDeviceDialog& data, TRefresh refresh, CRegistryFile* registry);

  wxListBox* GetOutputList() const { return m_outputs; }
  // The built-in synthesiser's sound output: "Default", then every sound
  // output the machine lists, by name.
  wxChoice* GetSoundOutputChoice() const { return m_soundOutput; }
  // The output list's choice, corrected as a change of the user's is.
  void OnOutputChoice();
  void OnRefresh();
  void OnOk();

 private:
  void Fill();
  std::vector<bool> Chosen(const wxListBox& list) const;

  CMidiDeviceDialog& m_data;
  TRefresh m_refresh;
  CRegistryFile* m_registry;
  std::vector<TMidiDeviceEntry> m_outputEntries;
  std::vector<TMidiDeviceEntry> m_inputEntries;
  wxListBox* m_outputs = nullptr;
  wxListBox* m_inputs = nullptr;
  wxCheckBox* m_modWheel = nullptr;
  wxChoice* m_soundOutput = nullptr;
};

// How the output list shows a device: the built-in synthesiser's two
// entries say what they are; the names stay what the settings keep.
std::string MidiOutputLabel(const std::string& name);

// Runs the device dialog; true for OK.
bool RunMidiDeviceDialog(wxWindow* parent, CMidiDeviceDialog& data, const CMidiDeviceDialogWindow::TRefresh& refresh,
                         CRegistryFile* registry);

class CMidiMetronomeDialog : public wxDialog {
 public:
  enum : int {
    kTemplateId = 20618,
    kIdDuringRecording = 21032,
    kIdNoMetronome = 21033,
    kIdDevice = 21034,
    kIdStartOnFirst = 21035,
    kIdCountIn = 21036,
    kIdCountInSpin = 21037,
    kIdClick1 = 21038,
    kIdNote1 = 21039,
    kIdVelocity1 = 21040,
    kIdVelocity1Spin = 21041,
    kIdClick2 = 21042,
    kIdNote2 = 21043,
    kIdVelocity2 = 21044,
    kIdVelocity2Spin = 21045,
    kIdChannel = 20905,
  };

  // Reads the options; the devices are the allocator's output list and
  // mask (the ports offered).
  CMidiMetronomeDialog(wxWindow* parent, const std::vector<TMidiOutDevice>& devices, uint32_t outputMask);
  const TMetronomeSettings& GetSettings() const { return m_settings; }
  // Reads the controls into the settings and stores every option.
  void OnOk();

 private:
  void FillNotes();
  void OnNumberStep(wxSpinEvent& event, int id, int step);
  void OnNumberText(int id);
  void ShowNumber(int id, int value);
  int* NumberOf(int id);

  TMetronomeSettings m_settings;
  std::vector<TMidiOutDevice> m_devices;
  wxCheckBox* m_duringRecording = nullptr;
  wxCheckBox* m_noMetronome = nullptr;
  wxCheckBox* m_startOnFirst = nullptr;
  wxChoice* m_device = nullptr;
  wxChoice* m_channel = nullptr;
  wxChoice* m_note1 = nullptr;
  wxChoice* m_note2 = nullptr;
  bool m_showing = false;
};
