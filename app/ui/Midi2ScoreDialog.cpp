/*
 * Lays out the controls for converting a MIDI document and keeps them in step with one
 * TMidi2ScoreState. A change in a coupled control goes through a handler into that state,
 * ShowState then writes the state back to the controls, and TakeValues copies it into the public
 * fields. Lists and check boxes without a handler are read when OK is pressed. The grids are
 * turned into ticks through the model, so a dialog without a model yields grids of 0.
 */
#include "app/ui/Midi2ScoreDialog.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>
#include <string>

#include "midi/Midi.h"
#include "platform/strings/StringTable.h"

namespace {

// Entry i is the text of quantum i, so a selection can go to the state and on to QuantumTicks
// without any translation.
wxChoice* QuantumList(wxWindow* parent, int id) {
  auto* list = new wxChoice(parent, id);
  for (int32_t i = 0; i < kQuantumCount; ++i) list->Append(QuantumText(i));
  return list;
}

wxStaticBoxSizer* Group(wxWindow* parent, const char* title) {
  return new wxStaticBoxSizer(wxVERTICAL, parent, title);
}

wxSizer* Labelled(wxWindow* label, wxWindow* control) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  row->Add(control, 1);
  return row;
}

}  // namespace

// The order matters: Build makes the controls that ShowState writes to, and the state is opened
// before it is shown or copied. The preset runs last, because TakeValues would overwrite whatever
// it had put into the public fields.
CMidi2ScoreDialog::CMidi2ScoreDialog(CMidi* model, wxWindow* parent)
    : wxDialog(parent, kTemplateId, "MIDI To ZID"), m_model(model) {
  Build();
  m_state.Open(model && model->GetTracksSplit() != 0);
  ShowState();
  TakeValues();
  if (const Preset preset = PresetHook().Get()) preset(*this);
}

CMidi2ScoreDialog::~CMidi2ScoreDialog() = default;

CProgramHook<CMidi2ScoreDialog::Preset>& CMidi2ScoreDialog::PresetHook() {
  static CProgramHook<Preset> preset;
  return preset;
}

void CMidi2ScoreDialog::Build() {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* top = new wxBoxSizer(wxHORIZONTAL);

  wxStaticBoxSizer* voicing = Group(this, "Staff Voicing");
  wxWindow* box = voicing->GetStaticBox();
  m_voices = new wxChoice(box, kVoicesListId);
  // The index is one less than the number shown: index 0 stands for one voice, index 3 for four.
  // The state and m_nMaxVoices hold the index.
  for (int n = 1; n <= 4; ++n) m_voices->Append(std::to_string(n));
  voicing->Add(Labelled(new wxStaticText(box, wxID_ANY, "Maximum voices"), m_voices), 0, wxALL, 4);
  m_byChannel = new wxCheckBox(box, kByChannelId, "By MIDI &Channel");
  voicing->Add(m_byChannel, 0, wxALL, 4);
  top->Add(voicing, 1, wxALL | wxEXPAND, 6);

  wxStaticBoxSizer* density = Group(this, "Density");
  box = density->GetStaticBox();
  m_measures = new wxChoice(box, kMeasuresListId);
  m_measures->Append("Auto");
  for (int n = 1; n <= 6; ++n) m_measures->Append(std::to_string(n));
  density->Add(Labelled(new wxStaticText(box, wxID_ANY, "Measures per S&ystem"), m_measures), 0, wxALL, 4);
  m_systems = new wxChoice(box, kSystemsListId);
  m_systems->Append("Auto");
  density->Add(Labelled(new wxStaticText(box, wxID_ANY, "Systems per &Page"), m_systems), 0, wxALL, 4);
  top->Add(density, 1, wxALL | wxEXPAND, 6);
  sizer->Add(top, 0, wxEXPAND);

  wxStaticBoxSizer* quantization = Group(this, "Quantization");
  box = quantization->GetStaticBox();
  m_none = new wxCheckBox(box, kNoneId, "&None");
  quantization->Add(m_none, 0, wxALL, 4);
  // wxRB_GROUP opens a new radio group here and again at the first adjustment button. Without the
  // second one, all five buttons would exclude each other.
  m_noteOff = new wxRadioButton(box, kNoteOffId, "NoteOn / Note&Off", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  m_noteDuration = new wxRadioButton(box, kNoteDurationId, "NoteOn / Note&Duration");
  auto* kinds = new wxBoxSizer(wxHORIZONTAL);
  kinds->Add(m_noteOff, 0, wxRIGHT, 12);
  kinds->Add(m_noteDuration);
  quantization->Add(kinds, 0, wxALL, 4);
  m_noteOnLabel = new wxStaticText(box, kNoteOnLabelId, "NoteOn", wxDefaultPosition, wxSize(100, -1));
  m_noteOn = QuantumList(box, kNoteOnListId);
  quantization->Add(Labelled(m_noteOnLabel, m_noteOn), 0, wxALL, 4);
  m_noteEndLabel = new wxStaticText(box, kNoteEndLabelId, "NoteOff", wxDefaultPosition, wxSize(100, -1));
  m_noteEnd = QuantumList(box, kNoteEndListId);
  quantization->Add(Labelled(m_noteEndLabel, m_noteEnd), 0, wxALL, 4);
  m_adjust[0] = new wxRadioButton(box, kShortenId, "S&horten", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  m_adjust[1] = new wxRadioButton(box, kLengthenId, "&Lengthen");
  m_adjust[2] = new wxRadioButton(box, kJustifyId, "&Justify");
  auto* adjust = new wxBoxSizer(wxHORIZONTAL);
  for (wxRadioButton* button : m_adjust) adjust->Add(button, 0, wxRIGHT, 12);
  quantization->Add(adjust, 0, wxALL, 4);
  m_divideByBeats = new wxCheckBox(box, kDivideByBeatsId, "Divide by &Beats");
  m_tuplets = new wxCheckBox(box, kTupletsId, "Interpret &Tuplets");
  m_smoothVoices = new wxCheckBox(box, kSmoothVoicesId, "Smooth &Voices");
  for (wxCheckBox* check : {m_divideByBeats, m_tuplets, m_smoothVoices}) quantization->Add(check, 0, wxALL, 4);
  sizer->Add(quantization, 0, wxALL | wxEXPAND, 6);
  sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 6);
  SetSizerAndFit(sizer);

  // These handlers belong to the controls whose change can affect other values. The remaining ones
  // wait for OnOk.
  m_none->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnNone(); });
  for (wxRadioButton* button : {m_noteOff, m_noteDuration}) {
    button->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnInterpretation(); });
  }
  for (wxRadioButton* button : m_adjust) {
    button->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnEndAdjustment(); });
  }
  m_noteOn->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnNoteOnList(); });
  m_noteEnd->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnNoteEndList(); });
  Bind(wxEVT_BUTTON, &CMidi2ScoreDialog::OnOk, this, wxID_OK);
}

// Writes the whole state to the controls. While m_showing is set the handlers return at once, so a
// half-updated set of controls can't be read back into the state. The flag must be cleared at the
// end, or the dialog would stop reacting.
void CMidi2ScoreDialog::ShowState() {
  m_showing = true;
  m_voices->SetSelection(m_state.maxVoices);
  m_byChannel->SetValue(m_state.byChannel);
  m_byChannel->Enable(m_state.byChannelEnabled);
  m_measures->SetSelection(m_state.measuresPerSystem);
  m_systems->SetSelection(m_state.systemsPerPage);
  m_none->SetValue(m_state.none);
  (m_state.interpretation == 1 ? m_noteDuration : m_noteOff)->SetValue(true);
  m_noteOn->SetSelection(m_state.noteOn);
  m_noteEnd->SetSelection(m_state.noteEnd);
  m_noteEndLabel->SetLabel(wxString::FromUTF8(LoadString(m_state.NoteEndLabel())));
  // The clamp keeps the index inside the three buttons: a stored 5 selects Justify, a -1 selects
  // Shorten.
  m_adjust[std::clamp(m_state.endAdjustment, 0, 2)]->SetValue(true);
  m_divideByBeats->SetValue(m_state.divideByBeats);
  m_tuplets->SetValue(m_state.interpretTuplets);
  // The box shows the state's value but can't be changed by the user, whatever the other options
  // are.
  m_tuplets->Disable();
  m_smoothVoices->SetValue(m_state.smoothVoices);
  const bool lists = m_state.QuantizationEnabled();
  for (wxWindow* control : {static_cast<wxWindow*>(m_noteOff), static_cast<wxWindow*>(m_noteDuration),
                            static_cast<wxWindow*>(m_noteOnLabel), static_cast<wxWindow*>(m_noteOn),
                            static_cast<wxWindow*>(m_noteEndLabel), static_cast<wxWindow*>(m_noteEnd)}) {
    control->Enable(lists);
  }
  for (wxRadioButton* button : m_adjust) button->Enable(m_state.EndAdjustmentEnabled());
  m_showing = false;
}

int32_t CMidi2ScoreDialog::GetNoteOnQuantum() const { return m_model ? QuantumTicks(*m_model, m_state.noteOn) : 0; }

int32_t CMidi2ScoreDialog::GetNoteEndQuantum() const {
  return m_model ? QuantumTicks(*m_model, m_state.noteEnd) : 0;
}

// Replaces the public fields with the state's values, including the ones a preset has written.
// Both grids depend on the model and are computed afresh each time.
void CMidi2ScoreDialog::TakeValues() {
  m_nNoteOnGrid = GetNoteOnQuantum();
  m_nDurationGrid = GetNoteEndQuantum();
  m_nQuantizeKind = m_state.interpretation;
  m_nNoteLength = m_state.endAdjustment;
  m_bInterpretTuplets = m_state.interpretTuplets;
  m_bByMidiChannel = m_state.byChannel;
  m_nMaxVoices = m_state.maxVoices;
  m_nMeasuresPerSystem = m_state.measuresPerSystem;
}

// The state decides what follows from the new setting, so all controls are shown again before the
// fields are copied. The other coupled handlers work the same way.
void CMidi2ScoreDialog::OnNone() {
  if (m_showing) return;
  m_state.SetNone(m_none->GetValue());
  ShowState();
  TakeValues();
}

void CMidi2ScoreDialog::OnInterpretation() {
  if (m_showing) return;
  m_state.SetInterpretation(m_noteDuration->GetValue() ? 1 : 0);
  ShowState();
  TakeValues();
}

// Shorten gives 0, Lengthen 1, and neither of them means Justify, 2. The radio buttons already
// show the choice, so ShowState is not needed.
void CMidi2ScoreDialog::OnEndAdjustment() {
  if (m_showing) return;
  m_state.endAdjustment = m_adjust[0]->GetValue() ? 0 : m_adjust[1]->GetValue() ? 1 : 2;
  TakeValues();
}

// The state may move the end quantum along with the start; ShowState brings such a change into the
// second list.
void CMidi2ScoreDialog::OnNoteOnList() {
  if (m_showing) return;
  m_state.SelectNoteOn(m_noteOn->GetSelection());
  ShowState();
  TakeValues();
}

void CMidi2ScoreDialog::OnNoteEndList() {
  if (m_showing) return;
  m_state.SelectNoteEnd(m_noteEnd->GetSelection());
  ShowState();
  TakeValues();
}

int CMidi2ScoreDialog::RunModal() { return ShowModal() == wxID_OK ? wxID_OK : wxID_CANCEL; }

// A field is replaced just when its control differs from the state, so a preset's value survives
// an untouched control. With state index 0, a preset of 3 and the list still at 0, m_nMaxVoices
// stays 3; if the list stands at 2, it becomes 2. An empty selection of -1 is taken as 0.
void CMidi2ScoreDialog::OnOk(wxCommandEvent& event) {
  // The lists and check boxes without handlers are read now; the coupled
  // values stand as the handlers (or the preset) left them.
  if (m_voices->GetSelection() != m_state.maxVoices) m_nMaxVoices = std::max(m_voices->GetSelection(), 0);
  if (m_measures->GetSelection() != m_state.measuresPerSystem) {
    m_nMeasuresPerSystem = std::max(m_measures->GetSelection(), 0);
  }
  if (m_byChannel->GetValue() != m_state.byChannel) m_bByMidiChannel = m_byChannel->GetValue();
  // These two options have no public field; a caller finds them through GetState.
  m_state.smoothVoices = m_smoothVoices->GetValue();
  m_state.divideByBeats = m_divideByBeats->GetValue();
  // Skipping passes the click on to wxDialog's own handling, which ends the modal loop with
  // wxID_OK.
  event.Skip();
}
