/*
 * Edits which instrument and drum name banks a MIDI port uses for a bank, and which of its
 * channels are percussion. The dialog works on its own copy of the devices, m_ports; m_nPort and
 * m_nBank select the entry, with bank -1 standing for all banks. Changing either runs
 * ShowCurrentEntry, which loads the entry into the controls, and UpdateEnabledStates, which
 * adjusts the bank controls. Only OnOK writes the controls back to m_ports, so choices not yet
 * accepted are replaced when another port or bank is shown. RunInstrumentSettingsDialog hands the
 * copy back to the caller after OK.
 */
#include "instruments/ui/InstrumentSettingsDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "app/ui/CheckedMessageBox.h"
#include "instruments/templates/NameBanks.h"
#include "instruments/templates/NamesIni.h"
#include "instruments/ui/InstrumentSettingsDialogCustomWnd.h"
#include "midi/ports/MidiPlaybackEngine.h"
#include "midiui/ui/MidiPortCombo.h"
#include "platform/paths/Paths.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/NumberField.h"
#include "playback/PlaybackChannelAllocator.h"
#include "playback/devices/BankNameEntries.h"

namespace {

constexpr long kStringCannotSave = 24720;
constexpr long kStringCannotLoad = 24721;
constexpr long kStringFilterNames = 24724;
constexpr long kStringFilterAll = 24725;
constexpr int kChannels = 16;
// Zero-based position of the custom names in both bank lists, which OnInitDialog fills in bank
// order.
constexpr int kCustomPosition = 5;

wxString SettingsText(long id) { return wxString::FromUTF8(LoadString(id)); }

// Accepts plain digits only: "12" passes, while "-1", "1a" and an empty text do not. The size of
// the number is not checked here.
bool IsBankDigits(const wxString& text) {
  if (text.empty()) return false;
  return std::all_of(text.begin(), text.end(), [](wxUniChar c) { return c >= '0' && c <= '9'; });
}

}  // namespace

CInstrumentSettingsDialog::CInstrumentSettingsDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "INSTRUMENT SETTINGS") {
  CreateControls();
  // The controls are filled when the dialog is shown, because the caller sets m_ports and the
  // selection after construction.
  Bind(wxEVT_INIT_DIALOG, &CInstrumentSettingsDialog::OnInitDialog, this);
  Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnPortChange(); }, IDC_PORT);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnAll(); }, IDC_ALL);
  // Vetoing keeps the spin button's own value where it is; the arrows only signal a direction and
  // the bank number lives in m_nBank.
  Bind(wxEVT_SPIN_UP, [this](wxSpinEvent& event) {
    event.Veto();
    OnBankScroll(kLineUp);
  }, IDC_BANK_SCROLL);
  Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent& event) {
    event.Veto();
    OnBankScroll(kLineDown);
  }, IDC_BANK_SCROLL);
  m_pBank->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
    event.Skip();
    // Selecting is put off until the focus event is over, since the control may still place its
    // caret while handling it.
    CallAfter([this] { m_pBank->SelectAll(); });
  });
  m_pBank->Bind(wxEVT_KILL_FOCUS, &CInstrumentSettingsDialog::OnBankKillFocus, this);
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnBankText(); }, IDC_BANK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSave(); }, IDC_SAVE);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnLoad(); }, IDC_LOAD);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEdit(); }, IDC_EDIT);
}

void CInstrumentSettingsDialog::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* portRow = new wxBoxSizer(wxHORIZONTAL);
  portRow->Add(new wxStaticText(this, wxID_ANY, "MIDI Port:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  m_pPort = new wxChoice(this, IDC_PORT, wxDefaultPosition, wxSize(ConvertDialogToPixels(wxSize(60, 0)).x, -1));
  portRow->Add(m_pPort, 0, wxRIGHT, 12);
  m_pBankLabel = new wxStaticText(this, IDC_BANK_LABEL, "Bank:");
  portRow->Add(m_pBankLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  m_pBank = MakeNumberField(
      new wxTextCtrl(this, IDC_BANK, wxString(), wxDefaultPosition, wxSize(ConvertDialogToPixels(wxSize(36, 0)).x, -1)),
      "Bank", 0, kMaxMidiBank);
  portRow->Add(m_pBank, 0, wxALIGN_CENTER_VERTICAL);
  m_pBankScroll = new wxSpinButton(this, IDC_BANK_SCROLL, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
  // The value rests at 1, midway between 0 and 2, so both arrows always have room to move.
  m_pBankScroll->SetRange(0, 2);
  m_pBankScroll->SetValue(1);
  portRow->Add(m_pBankScroll, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  m_pAll = new wxCheckBox(this, IDC_ALL, "All");
  portRow->Add(m_pAll, 0, wxALIGN_CENTER_VERTICAL);
  top->Add(portRow, 0, wxALL, 8);

  // Eighteen columns: the caption, the bank list and sixteen channels. The two spacers keep the
  // channel numbers clear of the first two columns.
  auto* grid = new wxFlexGridSizer(kChannels + 2, 4, 2);
  grid->AddSpacer(0);
  grid->AddSpacer(0);
  for (int k = 0; k < kChannels; ++k) {
    grid->Add(new wxStaticText(this, wxID_ANY, wxString::Format("%d", k + 1)), 0, wxALIGN_CENTER_HORIZONTAL);
  }
  // Each channel's pair is a group of its own: created one after the other.
  for (int k = 0; k < kChannels; ++k) {
    // Channel k (from 0) owns radios 2k for instrument and 2k + 1 for drums, so channel 10 has 18
    // and 19. wxRB_GROUP on the first starts a new group, making each pair exclusive by itself.
    m_radios[static_cast<size_t>(2 * k)] =
        new wxRadioButton(this, IDC_FIRST_CHANNEL_RADIO + 2 * k, wxString(), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_radios[static_cast<size_t>(2 * k + 1)] = new wxRadioButton(this, IDC_FIRST_CHANNEL_RADIO + 2 * k + 1, wxString());
  }
  const int comboWidth = ConvertDialogToPixels(wxSize(80, 0)).x;
  m_pInstrumentBank = new wxChoice(this, IDC_INSTRUMENT_BANK, wxDefaultPosition, wxSize(comboWidth, -1));
  m_pDrumBank = new wxChoice(this, IDC_DRUM_BANK, wxDefaultPosition, wxSize(comboWidth, -1));
  // Layout runs by row although the radios were created by channel: row 0 takes the even ones, row
  // 1 the odd ones.
  for (int row = 0; row < 2; ++row) {
    grid->Add(new wxStaticText(this, wxID_ANY, row == 0 ? "Instrument:" : "Drum Kit:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(row == 0 ? m_pInstrumentBank : m_pDrumBank, 0, wxALIGN_CENTER_VERTICAL);
    for (int k = 0; k < kChannels; ++k) grid->Add(m_radios[static_cast<size_t>(2 * k + row)], 0, wxALIGN_CENTER);
  }
  top->Add(grid, 0, wxLEFT | wxRIGHT, 8);

  auto* names = new wxStaticBoxSizer(wxHORIZONTAL, this, "Custom Instrument Names");
  names->Add(new wxButton(names->GetStaticBox(), IDC_SAVE, "&Save"), 0, wxALL, 4);
  names->Add(new wxButton(names->GetStaticBox(), IDC_LOAD, "&Load"), 0, wxALL, 4);
  names->Add(new wxButton(names->GetStaticBox(), IDC_EDIT, "&Edit"), 0, wxALL, 4);
  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  bottom->Add(names, 0, wxRIGHT, 16);
  bottom->AddStretchSpacer();
  bottom->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALIGN_BOTTOM | wxRIGHT, 4);
  bottom->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALIGN_BOTTOM);
  top->Add(bottom, 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(top);
}

void CInstrumentSettingsDialog::OnInitDialog(wxInitDialogEvent& event) {
  event.Skip();
  m_pPort->Clear();
  FillMidiPortCombo(m_ports, m_outputMask, *m_pPort, 1, true);
  // The first listed port other than the all-devices entry stands in for it when an entry has to
  // be shown; 0 remains if there is none.
  m_nFirstValidPort = 0;
  for (unsigned i = 0; i < m_pPort->GetCount(); ++i) {
    const int data = GetMidiPortComboData(*m_pPort, static_cast<int>(i));
    if (data != kAllDevicesPort) {
      m_nFirstValidPort = data;
      break;
    }
  }
  // A negative port means no choice yet: the first list entry is selected and its port number
  // taken over. Otherwise the entry carrying m_nPort is looked up, since list positions and port
  // numbers can differ.
  if (m_nPort < 0) {
    m_pPort->SetSelection(m_pPort->IsEmpty() ? wxNOT_FOUND : 0);
    m_nPort = GetMidiPortComboData(*m_pPort, m_pPort->GetSelection());
  } else {
    for (unsigned i = 0; i < m_pPort->GetCount(); ++i) {
      if (GetMidiPortComboData(*m_pPort, static_cast<int>(i)) == m_nPort) m_pPort->SetSelection(static_cast<int>(i));
    }
  }
  UpdateEnabledStates();
  m_pInstrumentBank->Clear();
  m_pDrumBank->Clear();
  // Position p is bank p in the instrument list and bank kFirstDrumBank + p in the drum list;
  // ShowCurrentEntry and OnOK convert by the same rule. The lists must be filled before
  // ShowCurrentEntry can select in them.
  for (int bank = 0; bank < kFirstDrumBank; ++bank) {
    m_pInstrumentBank->Append(wxString::FromUTF8(LoadNameBankCaption(bank)));
    m_pDrumBank->Append(wxString::FromUTF8(LoadNameBankCaption(kFirstDrumBank + bank)));
  }
  ShowCurrentEntry();
  // Refilled and re-enabled above, the controls may have left the dialog
  // with no focus at all, and then Esc reaches nothing: the port list takes
  // it, as the first control.
  m_pPort->SetFocus();
}

// Loads the selected entry into the members, then sets the controls from the members. A negative
// port shows the first valid port, and bank -1 shows entry 0. If the port or bank has no entry,
// the members keep their previous values and the controls are set from those.
void CInstrumentSettingsDialog::ShowCurrentEntry() {
  const int port = m_nPort < 0 ? m_nFirstValidPort : m_nPort;
  if (port >= 0 && static_cast<size_t>(port) < m_ports.size()) {
    const std::vector<TBankNameEntry>& entries = m_ports[static_cast<size_t>(port)].channelGroups;
    const auto index = static_cast<size_t>(std::max(m_nBank, 0));
    if (index < entries.size()) {
      m_nInstrumentBank = entries[index].instrumentBank;
      m_nDrumBank = entries[index].drumBank;
      m_nDrumMask = entries[index].percussionMask;
    }
  }
  // Clamping keeps a bank number outside the list from becoming an invalid position.
  m_pInstrumentBank->SetSelection(std::clamp(m_nInstrumentBank, 0, kFirstDrumBank - 1));
  m_pDrumBank->SetSelection(std::clamp(m_nDrumBank - kFirstDrumBank, 0, kFirstDrumBank - 1));
  for (int k = 0; k < kChannels; ++k) {
    // Bit k stands for channel k + 1: a mask of 0x0200 has bit 9 set and turns only channel 10 to
    // drums. Setting one radio clears its partner.
    const bool drums = ((m_nDrumMask >> k) & 1u) != 0;
    m_radios[static_cast<size_t>(2 * k + (drums ? 1 : 0))]->SetValue(true);
  }
}

void CInstrumentSettingsDialog::UpdateEnabledStates() {
  // This comes first because the rest follows from m_nBank: all devices allows only all banks, and
  // -1 ticks All, disables the bank field and empties it.
  if (m_nPort == kAllDevicesPort) m_nBank = -1;
  m_pAll->Enable(m_nPort != kAllDevicesPort);
  m_pBankLabel->Enable(m_nPort != kAllDevicesPort);
  m_bAll = m_nBank == -1 ? 1 : 0;
  m_pAll->SetValue(m_bAll != 0);
  m_pBank->Enable(!m_bAll);
  m_pBankScroll->Enable(!m_bAll);
  ShowBankText(m_bAll ? wxString() : wxString::Format("%u", static_cast<unsigned>(m_nBank)));
}

// ChangeValue sends no text event, so showing a number does not start a check. The text is
// remembered as the one CheckBankText falls back to.
void CInstrumentSettingsDialog::ShowBankText(const wxString& text) {
  m_lastBankText = text;
  m_pBank->ChangeValue(text);
}

void CInstrumentSettingsDialog::OnPortChange() {
  m_nPort = GetMidiPortComboData(*m_pPort, m_pPort->GetSelection());
  // A newly chosen port starts with all its banks, whatever bank was shown for the previous one.
  m_nBank = -1;
  ShowCurrentEntry();
  UpdateEnabledStates();
}

void CInstrumentSettingsDialog::OnAll() {
  // Unticking All starts at bank 0, the same entry that is shown for all banks.
  m_nBank = m_pAll->GetValue() ? -1 : 0;
  ShowCurrentEntry();
  UpdateEnabledStates();
}

// Steps by one and stops at 0 and kMaxMidiBank without wrapping; with all banks selected (-1) the
// number does not move.
void CInstrumentSettingsDialog::OnBankScroll(int code) {
  if (m_nBank >= 0) {
    if (code == kLineUp) m_nBank = std::min(m_nBank + 1, kMaxMidiBank);
    else if (code == kLineDown) m_nBank = std::max(m_nBank - 1, 0);
  }
  ShowCurrentEntry();
  UpdateEnabledStates();
}

bool CInstrumentSettingsDialog::CheckBankText() {
  // A disabled field is empty because All is ticked, which is no mistake to report.
  if (!m_pBank->IsEnabled()) return true;
  const wxString text = m_pBank->GetValue();
  // Accepted digits become the new fallback: after "12", typing "12x" beeps and brings back "12".
  // An emptied field is refused in the same way.
  if (IsBankDigits(text)) {
    m_lastBankText = text;
    return true;
  }
  // The edit keeps no undo of its own: the last accepted text comes back.
  m_pBank->ChangeValue(m_lastBankText);
  MessageBeep(MB_ICONHAND);
  m_pBank->SelectAll();
  return false;
}

void CInstrumentSettingsDialog::OnBankText() {
  // Typing over a selection changes the text twice, through an empty text:
  // the text is judged once both changes are in.
  if (m_bCheckPending) return;
  // Further changes before the deferred call add no second check; the flag is cleared before
  // checking, so later typing queues a new one.
  m_bCheckPending = true;
  CallAfter([this] {
    m_bCheckPending = false;
    (void)CheckBankText();
  });
}

// Leaving the field makes the typed number the current bank and loads its entry. CheckBankText
// goes first, so text that is not a number has been replaced before it is parsed.
void CInstrumentSettingsDialog::OnBankKillFocus(wxFocusEvent& event) {
  event.Skip();
  if (!m_pBank->IsEnabled()) return;
  (void)CheckBankText();
  // A bank beyond the MIDI range stays as typed, for OK to refuse: it would
  // grow the port's list without bound.
  if (NumberFieldValue(*m_pBank, -1) < 0) return;
  m_nBank = ParseMidiBank(m_pBank->GetValue().utf8_string());
  ShowCurrentEntry();
  UpdateEnabledStates();
}

// Port numbers outside m_ports are ignored. m_nBank is passed on as it is, -1 included.
void CInstrumentSettingsDialog::ApplyToPort(int port, const TMidiChannelGroup& value) {
  if (port < 0 || static_cast<size_t>(port) >= m_ports.size()) return;
  ApplyBankNameEntry(m_ports[static_cast<size_t>(port)].channelGroups, m_nBank, value);
}

void CInstrumentSettingsDialog::OnOK() {
  // A number field that fails the check keeps the dialog open with nothing written.
  if (!CheckNumberFields(*this)) return;
  // A bank typed and not yet left counts as the user sees it.
  if (m_pBank->IsEnabled() && IsBankDigits(m_pBank->GetValue())) m_nBank = ParseMidiBank(m_pBank->GetValue().utf8_string());
  // The mask is rebuilt from the radios: a channel whose instrument radio is off counts as drums.
  // With only channel 10 on drums, k = 9 gives 1 << 9 = 0x0200.
  m_nDrumMask = 0;
  for (int k = 0; k < kChannels; ++k) {
    if (!m_radios[static_cast<size_t>(2 * k)]->GetValue()) m_nDrumMask = static_cast<uint16_t>(m_nDrumMask | (1u << k));
  }
  // A list without a selection reports -1, which becomes position 0. Drum position 2 turns into
  // bank kFirstDrumBank + 2.
  m_nInstrumentBank = std::max(m_pInstrumentBank->GetSelection(), 0);
  m_nDrumBank = std::max(m_pDrumBank->GetSelection(), 0) + kFirstDrumBank;
  const TMidiChannelGroup value{m_nInstrumentBank, m_nDrumBank, m_nDrumMask};
  if (m_nPort == kAllDevicesPort) {
    // Only ports in the list are written; others in m_ports keep their entries. The all-devices
    // item itself is mapped to the first valid port, which then receives the same value again
    // under its own item.
    for (unsigned i = 0; i < m_pPort->GetCount(); ++i) {
      const int port = GetMidiPortComboData(*m_pPort, static_cast<int>(i));
      ApplyToPort(port == kAllDevicesPort ? m_nFirstValidPort : port, value);
    }
  } else {
    ApplyToPort(m_nPort, value);
  }
  EndModal(wxID_OK);
}

// Returns an empty path when cancelled. The dialog opens in the program folder and takes only the
// file name from the remembered path; without a slash, the whole remembered text is the name.
std::string CInstrumentSettingsDialog::ChooseNamesFile(bool save) {
  const IPropertiesOwner* settings = GetAppSettings();
  const std::string last = settings ? settings->GetSettingString(kCustomNamesPathOption) : std::string();
  const wxString wildcard = SettingsText(kStringFilterNames) + "|*.CIF|" + SettingsText(kStringFilterAll) + "|*.*";
  const long style = save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN;
  const size_t slash = last.find_last_of('/');
  const std::string lastName = slash == std::string::npos ? last : last.substr(slash + 1);
  wxFileDialog dialog(this, wxFileSelectorPromptStr, wxString::FromUTF8(GetProgramFolder()),
                      wxString::FromUTF8(lastName), wildcard, style);
  if (dialog.ShowModal() != wxID_OK) return std::string();
  std::string path = dialog.GetPath().utf8_string();
  // The default extension, as the save dialog adds it.
  const size_t nameStart = path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1;
  // The dot is looked for in the file name alone: "/my.files/names" becomes "/my.files/names.CIF",
  // while "names.txt" is left as typed.
  if (save && !path.empty() && path.find('.', nameStart) == std::string::npos) path += ".CIF";
  return path;
}

// Writes the custom names at once, so a later Cancel does not undo the file.
void CInstrumentSettingsDialog::OnSave() {
  const std::string path = ChooseNamesFile(true);
  if (path.empty()) return;
  if (!WriteNamesIni(kCustomInstrumentBank, kCustomDrumBank, path)) {
    ShowMessageId(kStringCannotSave, EMessageIcon::kExclamation, EMessageButtons::kOk, path, this);
  }
}

void CInstrumentSettingsDialog::OnLoad() {
  const std::string path = ChooseNamesFile(false);
  if (path.empty()) return;
  if (!ReadNamesIni(path)) {
    ShowMessageId(kStringCannotLoad, EMessageIcon::kExclamation, EMessageButtons::kOk, path, this);
  }
  // This only changes the selection shown; the ports get the custom banks when OK is pressed.
  m_pInstrumentBank->SetSelection(kCustomPosition);
  m_pDrumBank->SetSelection(kCustomPosition);
}

void CInstrumentSettingsDialog::OnEdit() {
  CInstrumentSettingsDialogCustomWnd custom(nullptr);
  if (custom.ShowModal() != wxID_OK) return;
  // Names just edited are the names the user wants to see: the custom banks
  // are chosen, as after loading a names file.
  m_pInstrumentBank->SetSelection(kCustomPosition);
  m_pDrumBank->SetSelection(kCustomPosition);
}

// The members are set before ShowModal because OnInitDialog reads them; -1 for port and bank
// starts on the first list entry with all banks. The devices are replaced only after OK, and
// Cancel leaves them as they were.
bool RunInstrumentSettingsDialog(wxWindow* parent, std::vector<TMidiOutDevice>& devices, uint32_t outputMask) {
  CInstrumentSettingsDialog dialog(parent);
  dialog.m_ports = devices;
  dialog.m_outputMask = outputMask;
  dialog.m_nPort = -1;
  dialog.m_nBank = -1;
  dialog.m_bAll = 1;
  if (dialog.ShowModal() != wxID_OK) return false;
  devices = std::move(dialog.m_ports);
  return true;
}

// Returns false without opening the dialog when the channel allocator is not a
// CPlaybackChannelAllocator. Otherwise the allocator supplies the device list, and the dialog runs
// as its callback with the output mask read beforehand.
bool EditProgramInstrumentSettings(wxWindow* parent) {
  auto* allocator = dynamic_cast<CPlaybackChannelAllocator*>(GetMidiChannelAllocator());
  if (!allocator) return false;
  const uint32_t mask = allocator->GetOutputMask();
  return allocator->EditInstrumentSettings(
      [parent, mask](std::vector<TMidiOutDevice>& devices) { return RunInstrumentSettingsDialog(parent, devices, mask); });
}
