#pragma once
// The instrument settings of the MIDI output ports: for a port (or all) and
// a MIDI bank (or all), the name banks of its programs and drum keys and
// which of the 16 channels play drums. It edits a copy of the ports'
// records, which the caller takes back on OK; it also saves and loads the
// custom names as ".CIF" files and opens their editor.

#include <wx/dialog.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "playback/devices/MidiDevices.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxSpinButton;
class wxStaticText;
class wxTextCtrl;

class CInstrumentSettingsDialog : public wxDialog {
 public:
  enum : int {
    IDC_BANK_LABEL = 21030,
    IDC_PORT = 21026,
    IDC_BANK = 21027,
    IDC_BANK_SCROLL = 21028,
    IDC_ALL = 21029,
    IDC_INSTRUMENT_BANK = 21022,
    IDC_DRUM_BANK = 21023,
    IDC_FIRST_CHANNEL_RADIO = 21058,  // 21058 + 2k melodic, 21059 + 2k drums, channel k + 1
    IDC_SAVE = 1024,
    IDC_LOAD = 1025,
    IDC_EDIT = 1026,
  };
  // Scroll codes of the bank arrows.
  enum : int { kLineUp = 0, kLineDown = 1 };

  explicit CInstrumentSettingsDialog(wxWindow* parent);

  // The bank arrows: kLineUp adds 1 up to 16383, kLineDown takes 1 down to 0.
  void OnBankScroll(int code);

  // In before the dialog runs, out after OK.
  std::vector<TMidiOutDevice> m_ports;
  // The ports offered: those of the devices in the mask.
  uint32_t m_outputMask = 1;
  int m_nPort = -1;  // -1: all ports
  int m_nBank = -1;  // -1: all banks
  int m_nInstrumentBank = 0;
  int m_nDrumBank = 6;
  uint16_t m_nDrumMask = 0;
  int m_bAll = 0;
  int m_nFirstValidPort = 0;

 private:
  void CreateControls();
  void OnInitDialog(wxInitDialogEvent& event);
  void OnPortChange();
  void OnAll();
  void OnBankText();
  void OnBankKillFocus(wxFocusEvent& event);
  void OnOK();
  void OnSave();
  void OnLoad();
  void OnEdit();
  // Undoes a change that left the edit empty or with a non-digit.
  bool CheckBankText();
  void ShowCurrentEntry();
  void UpdateEnabledStates();
  void ShowBankText(const wxString& text);
  void ApplyToPort(int port, const TMidiChannelGroup& value);
  // The path the user chose for the names file; empty when cancelled.
  std::string ChooseNamesFile(bool save);

  wxChoice* m_pPort = nullptr;
  wxStaticText* m_pBankLabel = nullptr;
  wxTextCtrl* m_pBank = nullptr;
  wxSpinButton* m_pBankScroll = nullptr;
  wxCheckBox* m_pAll = nullptr;
  wxChoice* m_pInstrumentBank = nullptr;
  wxChoice* m_pDrumBank = nullptr;
  std::array<wxRadioButton*, 32> m_radios{};
  // What the bank edit held after its last accepted change.
  wxString m_lastBankText;
  bool m_bCheckPending = false;
};

// The settings dialog on the devices (the ports of the mask offered); true
// for OK, with the devices' bank entries as the user left them.
bool RunInstrumentSettingsDialog(wxWindow* parent, std::vector<TMidiOutDevice>& devices, uint32_t outputMask);
// The program's instrument settings: the allocator's ports in the dialog,
// taken over on OK. False when cancelled or when nothing plays.
bool EditProgramInstrumentSettings(wxWindow* parent);
