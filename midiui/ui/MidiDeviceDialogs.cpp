/*
 * Builds two wx dialogs, one choosing MIDI devices and the other setting up the metronome. The
 * device dialog works on the caller's CMidiDeviceDialog by reference: Fill() turns its masks into
 * list selections, a refresh lets the callback change that data before filling again, and OK turns
 * the selections back into masks and names. The metronome dialog edits its own settings, loaded
 * when it is constructed; notes and valid numbers go into them as the user changes them, OK reads
 * the remaining controls, and only then are they stored.
 */
#include "midiui/ui/MidiDeviceDialogs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <string>
#include <utility>

#include "midiui/MetronomeNotes.h"
#include "midiui/ui/MidiPortCombo.h"
#include "playback/devices/MidiDeviceNames.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/NumberField.h"

namespace {

constexpr unsigned kInvalidTypingBeep = 0xFFFFFFFFu;
// The velocities and the count-in are MIDI data bytes.
constexpr int kMetronomeNumberHighest = 127;

// Row k of the list is entry k, because the lists are created without sorting. Chosen(),
// MaskOfChosen() and ChosenNames() are used together on that footing, so a sorted or filtered list
// would need a mapping of its own.
void FillList(wxListBox& list, const std::vector<TMidiDeviceEntry>& entries, uint32_t mask, bool outputs) {
  list.Clear();
  const std::vector<bool> chosen = ChosenOfMask(entries, mask);
  for (size_t k = 0; k < entries.size(); ++k) {
    const std::string& name = entries[k].name;
    // The label is for display alone: the names written at OK come from the entries, never from
    // the text of a row.
    const int at = list.Append(wxString::FromUTF8(outputs ? MidiOutputLabel(name) : name));
    if (chosen[k]) list.SetSelection(at);
  }
}

constexpr const char* kDefaultSoundOutput = "Default";

// An empty text does not count as digits, nor does one with a sign or a space: "12" passes, "-1"
// and "1 " do not. This keeps ToLong() from seeing the signs it would accept.
bool IsDigits(const wxString& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](wxUniChar c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// The names are compared whole and with their case, so a device whose name merely contains one of
// these keeps its plain name.
std::string MidiOutputLabel(const std::string& name) {
  if (name == "MIDI Mapper") return name + " (built-in General MIDI synthesiser)";
  if (name == kBuiltInPlayerDeviceName) return name + " (built-in synthesiser and its plug-ins)";
  return name;
}

// The dialog keeps a reference to data and the bare registry pointer, so both must outlive it;
// registry may be null, and then nothing is written at OK.
CMidiDeviceDialogWindow::CMidiDeviceDialogWindow(wxWindow* parent, CMidiDeviceDialog& data, TRefresh refresh,
                                                 CRegistryFile* registry)
    : wxDialog(parent, kTemplateId, "Midi devices"), m_data(data), m_refresh(std::move(refresh)), m_registry(registry) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxStaticText(this, wxID_ANY, "&Output:"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
  m_outputs = new wxListBox(this, kIdOutputs, wxDefaultPosition, wxSize(400, 160), 0, nullptr, wxLB_MULTIPLE);
  sizer->Add(m_outputs, 1, wxEXPAND | wxALL, 8);
  // The inputs are chosen with the outputs' names kept; the list stays hidden.
  auto* inputLabel = new wxStaticText(this, wxID_ANY, "&Input:");
  // Though hidden, this list is filled from inputMask and read again at OK, which is how the input
  // choice passes through the dialog unchanged by the user.
  m_inputs = new wxListBox(this, kIdInputs, wxDefaultPosition, wxSize(260, 80), 0, nullptr, wxLB_MULTIPLE);
  inputLabel->Hide();
  m_inputs->Hide();
  sizer->Add(inputLabel, 0, wxLEFT, 8);
  sizer->Add(m_inputs, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  sizer->Add(new wxStaticText(this, wxID_ANY, "&Sound output of the built-in synthesiser:"), 0,
             wxLEFT | wxRIGHT | wxTOP, 8);
  m_soundOutput = new wxChoice(this, kIdSoundOutput);
  sizer->Add(m_soundOutput, 0, wxEXPAND | wxALL, 8);
  sizer->Add(new wxButton(this, kIdRefresh, "Refresh Midi Devices"), 0, wxLEFT | wxRIGHT, 8);
  m_modWheel = new wxCheckBox(this, kIdModWheel, "Use Mod Wheel Controller for Velocity");
  m_modWheel->SetValue(m_data.useModWheelForVelocity);
  sizer->Add(m_modWheel, 0, wxALL, 8);
  sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(sizer);
  // Every control that Fill() touches must exist by now.
  Fill();
  m_outputs->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnOutputChoice(); });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRefresh(); }, kIdRefresh);
  // The handler does not skip the event, so the dialog class's own OK handling does not run and
  // OnOk() has to end the modal loop itself.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
}

// Rebuilds the lists from m_data alone. Whatever the user has chosen in them must be in m_data
// beforehand or it is gone afterwards.
void CMidiDeviceDialogWindow::Fill() {
  m_outputEntries = MidiDeviceEntries(m_data.outputs);
  m_inputEntries = MidiDeviceEntries(m_data.inputs);
  FillList(*m_outputs, m_outputEntries, m_data.outputMask, true);
  FillList(*m_inputs, m_inputEntries, m_data.inputMask, false);
  m_soundOutput->Clear();
  m_soundOutput->Append(kDefaultSoundOutput);
  // Row 0 stands for the default and for an empty soundOutput. It is selected first and stays so
  // unless a name below matches, which is also how the check after the loop knows that a chosen
  // output was not listed.
  m_soundOutput->SetSelection(0);
  for (const std::string& name : m_data.soundOutputs) {
    const int at = m_soundOutput->Append(wxString::FromUTF8(name));
    if (name == m_data.soundOutput) m_soundOutput->SetSelection(at);
  }
  // A chosen output that is not there now stays chosen: it plays again
  // when it comes back, and the default plays meanwhile.
  if (!m_data.soundOutput.empty() && m_soundOutput->GetSelection() == 0) {
    m_soundOutput->SetSelection(m_soundOutput->Append(wxString::FromUTF8(m_data.soundOutput)));
  }
}

// Gives one flag for each row, in row order, and an empty vector for an empty list.
std::vector<bool> CMidiDeviceDialogWindow::Chosen(const wxListBox& list) const {
  std::vector<bool> chosen;
  for (unsigned k = 0; k < list.GetCount(); ++k) chosen.push_back(list.IsSelected(static_cast<int>(k)));
  return chosen;
}

// CorrectOutputChoice() changes the flags in place, and the loop then touches only the rows whose
// selection differs from them. If the user's choice needed no correction, the list is left alone.
void CMidiDeviceDialogWindow::OnOutputChoice() {
  std::vector<bool> chosen = Chosen(*m_outputs);
  CorrectOutputChoice(chosen);
  for (size_t k = 0; k < chosen.size(); ++k) {
    const int at = static_cast<int>(k);
    if (m_outputs->IsSelected(at) != chosen[k]) {
      if (chosen[k]) m_outputs->SetSelection(at);
      else m_outputs->Deselect(at);
    }
  }
}

void CMidiDeviceDialogWindow::OnRefresh() {
  const int sound = m_soundOutput->GetSelection();
  // The sound output is saved before the callback and Fill() run, since Fill() clears the choice
  // and finds the selected row again by this name. Row 0, or no selection at all (a negative
  // index), is saved as the empty name.
  m_data.soundOutput = sound > 0 ? m_soundOutput->GetString(static_cast<unsigned>(sound)).utf8_string() : std::string();
  if (m_refresh) m_refresh(m_data);
  Fill();
}

void CMidiDeviceDialogWindow::OnOk() {
  std::vector<bool> outputs = Chosen(*m_outputs);
  // At least one output is always chosen when there are any: with three rows and none selected,
  // the flags 0 0 0 become 1 0 0. The change is made before the mask and the names are taken, so
  // the two agree.
  if (!outputs.empty() && std::none_of(outputs.begin(), outputs.end(), [](bool on) { return on; })) outputs[0] = true;
  const std::vector<bool> inputs = Chosen(*m_inputs);
  // The entries are those of the last Fill(), the same ones the rows were made from, so the flags
  // and entries line up by index.
  m_data.outputMask = MaskOfChosen(m_outputEntries, outputs);
  m_data.inputMask = MaskOfChosen(m_inputEntries, inputs);
  m_data.useModWheelForVelocity = m_modWheel->GetValue();
  const int sound = m_soundOutput->GetSelection();
  // A missing output that Fill() appended has a row above 0 too, so its name is kept here like
  // that of a listed one.
  m_data.soundOutput = sound > 0 ? m_soundOutput->GetString(static_cast<unsigned>(sound)).utf8_string() : std::string();
  // A settings file that cannot be written loses only the names: the
  // choice holds until the program ends.
  if (m_registry) {
    (void)WriteChosenMidiDevices(*m_registry, ChosenNames(m_inputEntries, inputs), ChosenNames(m_outputEntries, outputs));
    (void)WriteChosenSoundOutput(*m_registry, m_data.soundOutput);
  }
  EndModal(wxID_OK);
}

// The caller's data can differ even when this returns false, because a refresh works on it
// directly and does not wait for OK.
bool RunMidiDeviceDialog(wxWindow* parent, CMidiDeviceDialog& data, const CMidiDeviceDialogWindow::TRefresh& refresh,
                         CRegistryFile* registry) {
  CMidiDeviceDialogWindow dialog(parent, data, refresh, registry);
  return dialog.ShowModal() == wxID_OK;
}

// The devices are copied into the dialog because FillNotes() needs them whenever the port or
// channel changes, so the caller's vector need not outlive the constructor.
CMidiMetronomeDialog::CMidiMetronomeDialog(wxWindow* parent, const std::vector<TMidiOutDevice>& devices,
                                           uint32_t outputMask)
    : wxDialog(parent, kTemplateId, "Metronome"), m_settings(TMetronomeSettings::Load()), m_devices(devices) {
  auto* grid = new wxFlexGridSizer(4, wxSize(8, 6));
  auto label = [this, grid](const char* text) { grid->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL); };
  // Makes one number field with its arrows and connects both to the handlers by the edit's id.
  // NumberOf() must know that id, since the handlers use the pointer it returns without a check.
  auto number = [this, grid](int edit, int spin, int value, const char* name) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(MakeNumberField(new wxTextCtrl(this, edit, wxString::Format("%u", static_cast<unsigned>(value)),
                                            wxDefaultPosition, wxSize(56, -1)),
                             name, 0, kMetronomeNumberHighest));
    auto* buttons = new wxSpinButton(this, spin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    // The arrows only report a direction. OnNumberStep() vetoes each step, so the button's own
    // position never moves and this range, which is wider than the field's, never runs out on
    // either side.
    buttons->SetRange(-1000, 1000);
    row->Add(buttons);
    grid->Add(row);
    buttons->Bind(wxEVT_SPIN_UP, [this, edit](wxSpinEvent& event) { OnNumberStep(event, edit, 1); });
    buttons->Bind(wxEVT_SPIN_DOWN, [this, edit](wxSpinEvent& event) { OnNumberStep(event, edit, -1); });
    auto* text = static_cast<wxTextCtrl*>(FindWindow(edit));
    text->Bind(wxEVT_TEXT, [this, edit](wxCommandEvent&) { OnNumberText(edit); });
    text->Bind(wxEVT_SET_FOCUS, [text](wxFocusEvent& event) {
      // The selection is made after the focus event has been dealt with, since the native control
      // may still place the caret while handling it. Skipping the event lets that handling happen.
      text->CallAfter([text] { text->SelectAll(); });
      event.Skip();
    });
  };
  auto* top = new wxBoxSizer(wxVERTICAL);
  m_duringRecording = new wxCheckBox(this, kIdDuringRecording, "Metronome during recording");
  m_noMetronome = new wxCheckBox(this, kIdNoMetronome, "No metronome");
  m_duringRecording->SetValue(m_settings.duringRecording);
  top->Add(m_duringRecording, 0, wxALL, 6);
  top->Add(m_noMetronome, 0, wxLEFT | wxRIGHT, 6);

  m_device = new wxChoice(this, kIdDevice);
  FillMidiPortCombo(m_devices, outputMask, *m_device, 1, false);
  // Each row carries its port number as data, so the stored port is looked up by that number and
  // not by row. If the port is not offered, the selection stays as FillMidiPortCombo() left it.
  for (unsigned k = 0; k < m_device->GetCount(); ++k) {
    if (GetMidiPortComboData(*m_device, static_cast<int>(k)) == m_settings.port) m_device->SetSelection(static_cast<int>(k));
  }
  m_channel = new wxChoice(this, kIdChannel);
  for (int c = 1; c <= 16; ++c) m_channel->Append(wxString::Format("%d", c));
  // The setting counts channels from 0 and the rows show them from 1: a stored 9 selects the row
  // "10". A stored value outside 0 to 15 is pulled to the nearest end, so 20 selects "16".
  m_channel->SetSelection(std::clamp(m_settings.channel, 0, 15));
  label("Output:");
  grid->Add(m_device);
  label("Channel:");
  grid->Add(m_channel);

  grid->Add(new wxCheckBox(this, kIdClick1, "First click"));
  m_note1 = new wxChoice(this, kIdNote1);
  grid->Add(m_note1);
  label("Velocity:");
  number(kIdVelocity1, kIdVelocity1Spin, m_settings.velocity1, "First click velocity");
  grid->Add(new wxCheckBox(this, kIdClick2, "Second click"));
  m_note2 = new wxChoice(this, kIdNote2);
  grid->Add(m_note2);
  label("Velocity:");
  number(kIdVelocity2, kIdVelocity2Spin, m_settings.velocity2, "Second click velocity");
  static_cast<wxCheckBox*>(FindWindow(kIdClick1))->SetValue(m_settings.click1);
  static_cast<wxCheckBox*>(FindWindow(kIdClick2))->SetValue(m_settings.click2);
  top->Add(grid, 0, wxALL, 6);

  auto* recording = new wxBoxSizer(wxHORIZONTAL);
  m_startOnFirst = new wxCheckBox(this, kIdStartOnFirst, "Start recording with the first incoming message");
  m_startOnFirst->SetValue(m_settings.startOnFirstMessage);
  recording->Add(m_startOnFirst, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
  recording->Add(new wxStaticText(this, wxID_ANY, "Count-in measures:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  auto* countIn = new wxFlexGridSizer(2);
  std::swap(grid, countIn);
  number(kIdCountIn, kIdCountInSpin, m_settings.countIn, "Count-in measures");
  std::swap(grid, countIn);
  recording->Add(countIn);
  top->Add(recording, 0, wxALL, 6);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
  SetSizerAndFit(top);
  // The note names depend on the port and channel, so the lists are filled only after both have
  // their selections.
  FillNotes();

  // Ticking one of the two metronome boxes clears the other.
  m_duringRecording->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    // Both boxes may be clear, but they cannot both be ticked. SetValue() sends no event, so the
    // two handlers do not set each other off.
    if (m_duringRecording->GetValue()) m_noMetronome->SetValue(false);
  });
  m_noMetronome->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    if (m_noMetronome->GetValue()) m_duringRecording->SetValue(false);
  });
  m_startOnFirst->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    // The setter may change the count-in as well, so its field is shown again. OnNumberStep() and
    // OnNumberText() do the same in the other direction.
    m_settings.SetStartOnFirstMessage(m_startOnFirst->GetValue());
    ShowNumber(kIdCountIn, m_settings.countIn);
  });
  for (wxChoice* list : {m_device, m_channel}) list->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { FillNotes(); });
  // The note is recorded at once because FillNotes() restores the selection from m_settings when
  // the port or channel changes.
  m_note1->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { m_settings.note1 = MetronomeEntryNote(m_note1->GetSelection()); });
  m_note2->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { m_settings.note2 = MetronomeEntryNote(m_note2->GetSelection()); });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
}

// Refills both note lists for the current port and channel while keeping the chosen notes, which
// are held as note numbers and turned into rows by MetronomeNoteEntry(). With no device selected,
// port 0 is used.
void CMidiMetronomeDialog::FillNotes() {
  const int port = m_device->GetSelection() >= 0 ? GetMidiPortComboData(*m_device, m_device->GetSelection()) : 0;
  const std::vector<std::string> names = MetronomeNoteNames(m_devices, port, m_channel->GetSelection());
  for (auto [list, note] : {std::pair{m_note1, m_settings.note1}, std::pair{m_note2, m_settings.note2}}) {
    list->Clear();
    for (const std::string& name : names) list->Append(wxString::FromUTF8(name));
    list->SetSelection(MetronomeNoteEntry(note));
  }
}

// Maps an edit's id to the setting behind it. Any other id, a spin button's included, gives null,
// so a new number field needs a case here before it is bound.
int* CMidiMetronomeDialog::NumberOf(int id) {
  switch (id) {
    case kIdCountIn: return &m_settings.countIn;
    case kIdVelocity1: return &m_settings.velocity1;
    case kIdVelocity2: return &m_settings.velocity2;
    default: return nullptr;
  }
}

// Writes without setting off OnNumberText(): ChangeValue() sends no text event, and m_showing
// turns away any that might still arrive. The value is printed as unsigned and must not be
// negative.
void CMidiMetronomeDialog::ShowNumber(int id, int value) {
  m_showing = true;
  static_cast<wxTextCtrl*>(FindWindow(id))->ChangeValue(wxString::Format("%u", static_cast<unsigned>(value)));
  m_showing = false;
}

void CMidiMetronomeDialog::OnNumberStep(wxSpinEvent& event, int id, int step) {
  // Vetoing keeps the button's position still; the number itself is worked out from the setting.
  // At 127 a step up gives 127 again, and at 0 a step down gives 0.
  event.Veto();
  int* value = NumberOf(id);
  const int next = std::clamp(*value + step, 0, kMetronomeNumberHighest);
  if (id == kIdCountIn) {
    m_settings.SetCountIn(next);
    m_startOnFirst->SetValue(m_settings.startOnFirstMessage);
  } else {
    *value = next;
  }
  // The pointer refers into m_settings, so for the count-in this shows what SetCountIn() settled
  // on.
  ShowNumber(id, *value);
}

// Puts each valid number into the settings while it is typed. Typing "300" stores 3, then 30, and
// the last digit leaves 30 stored while the field still shows 300; OnOk() does not go on until
// CheckNumberFields() accepts the fields.
void CMidiMetronomeDialog::OnNumberText(int id) {
  if (m_showing) return;
  auto* text = static_cast<wxTextCtrl*>(FindWindow(id));
  int* value = NumberOf(id);
  const wxString typed = text->GetValue();
  // An emptied field waits for what is typed next, or for OK to refuse it.
  if (typed.empty()) return;
  if (!IsDigits(typed)) {
    MessageBeep(kInvalidTypingBeep);
    // What comes back is the stored number, not the text before the last key: with 64 stored,
    // emptying the field and typing "x" shows 64 again.
    ShowNumber(id, *value);
    text->SelectAll();
    return;
  }
  long number = 0;
  // A number past the field's range stays as typed, for OK to refuse.
  if (!typed.ToLong(&number) || number > kMetronomeNumberHighest) return;
  const int next = static_cast<int>(number);
  if (id == kIdCountIn) {
    m_settings.SetCountIn(next);
    m_startOnFirst->SetValue(m_settings.startOnFirstMessage);
  } else {
    *value = next;
  }
}

// A refused number field keeps the dialog open with nothing stored. The velocities and count-in
// are not read here, as the typing and arrow handlers have already put them into m_settings.
void CMidiMetronomeDialog::OnOk() {
  if (!CheckNumberFields(*this)) return;
  m_settings.duringRecording = m_duringRecording->GetValue();
  m_settings.click1 = static_cast<wxCheckBox*>(FindWindow(kIdClick1))->GetValue();
  m_settings.click2 = static_cast<wxCheckBox*>(FindWindow(kIdClick2))->GetValue();
  // With no device to select, the port that was loaded is kept and stored again.
  if (m_device->GetSelection() >= 0) m_settings.port = GetMidiPortComboData(*m_device, m_device->GetSelection());
  m_settings.channel = std::max(m_channel->GetSelection(), 0);
  m_settings.note1 = MetronomeEntryNote(m_note1->GetSelection());
  m_settings.note2 = MetronomeEntryNote(m_note2->GetSelection());
  m_settings.startOnFirstMessage = m_startOnFirst->GetValue();
  m_settings.Store();
  EndModal(wxID_OK);
}
