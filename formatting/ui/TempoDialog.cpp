/*
 * Lets the user set a tempo through four linked controls: text field, slider, spin button and base
 * note. The text field is the hub: slider, spin button and base note write their number into it
 * through ShowValue, and OnValueTyped then derives beatsPerMinute from the text and brings the
 * others and the preview into line. The public fields must be set before ShowModal, because
 * TransferDataToWindow loads the controls from them. They change while the user works, so
 * RunTempoDialog copies them back only after OK.
 */
#include "formatting/ui/TempoDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>

#include "editing/controller/EditHost.h"
#include "formatting/newscore/TempoValues.h"
#include "formatting/ui/TempoCtrl.h"
#include "platform/ui/NumberField.h"

namespace {

COLORREF TempoPreviewColour(const wxColour& c) { return MakeRgb(c.Red(), c.Green(), c.Blue()); }

}  // namespace

CTempoDialog::CTempoDialog(wxWindow* parent) : wxDialog(parent, kTemplateId, "Tempo") {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  m_slider = new wxSlider(this, kIdSlider, kTempoSliderLowest, kTempoSliderLowest, kTempoSliderHighest,
                          wxDefaultPosition, wxSize(320, -1));
  sizer->Add(m_slider, 0, wxLEFT | wxRIGHT | wxTOP | wxEXPAND, 10);
  auto* scale = new wxBoxSizer(wxHORIZONTAL);
  // Each label under its slider position: 3, 5, 10, 15 and 20 tens.
  const struct {
    const char* text;
    int position;
  } kScale[] = {{"30", 3}, {"50", 5}, {"100", 10}, {"150", 15}, {"200", 20}};
  // The spacers stretch in proportion to the distance between neighbouring labels, here 2, 5, 5
  // and 5, so the scale follows the slider at whatever width the dialog gets.
  for (size_t i = 0; i < std::size(kScale); ++i) {
    if (i > 0) scale->AddStretchSpacer(kScale[i].position - kScale[i - 1].position);
    scale->Add(new wxStaticText(this, wxID_ANY, kScale[i].text));
  }
  sizer->Add(scale, 0, wxLEFT | wxRIGHT | wxEXPAND, 12);

  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_ANY, "&Tempo value"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
  m_value = MakeNumberField(new wxTextCtrl(this, kIdValue, wxString(), wxDefaultPosition, wxSize(70, -1)),
                            "Tempo value", kTempoLowest, kTempoHighest);
  row->Add(m_value, 0, wxALIGN_CENTER_VERTICAL);
  m_spin = new wxSpinButton(this, kIdSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
  row->Add(m_spin, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 15);
  row->Add(new wxStaticText(this, wxID_ANY, "&Base note"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
  m_baseNote = new wxChoice(this, kIdBaseNote);
  for (const char* name : {"eighth", "quarter", "dotted quarter", "half"}) m_baseNote->Append(name);
  row->Add(m_baseNote, 0, wxALIGN_CENTER_VERTICAL);
  sizer->Add(row, 0, wxALL, 10);

  m_preview = new CTempoCtrl(this, kIdPreview, wxSize(220, 72));
  sizer->Add(m_preview, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_HORIZONTAL, 10);
  m_visible = new wxCheckBox(this, kIdVisible, "&Metronome Mark Visibility");
  // The box is never shown by this code, but it has to exist: TransferDataToWindow counts it among
  // the controls needed for ready.
  m_visible->Hide();
  sizer->Add(m_visible, 0, wxALL, 5);
  sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 10);
  SetSizerAndFit(sizer);

  m_value->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnValueTyped(); });
  m_slider->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { OnSlider(); });
  m_spin->Bind(wxEVT_SPIN, [this](wxSpinEvent&) { OnSpin(); });
  m_baseNote->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnBaseNote(); });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
}

// wxWidgets calls this when the dialog is initialised, after the caller has set the fields. Until
// it has set ready, UpdatePreview draws nothing and OnOk does nothing.
bool CTempoDialog::TransferDataToWindow() {
  if (m_baseNote->GetCount() == kTempoBaseNoteData.size()) {
    for (unsigned i = 0; i < m_baseNote->GetCount(); ++i) {
      // The number itself is stored in the pointer, so nothing is allocated or freed. It holds
      // beat unit and dots together; TempoBeatUnitOf and TempoDotsOf take it apart again.
      m_baseNote->SetClientData(i, reinterpret_cast<void*>(static_cast<intptr_t>(kTempoBaseNoteData[i])));
    }
  }
  // The ranges come before the values, since a control may limit a value to the range it has at
  // that moment.
  m_spin->SetRange(kTempoLowest, kTempoHighest);
  m_slider->SetRange(kTempoSliderLowest, kTempoSliderHighest);
  ready = m_value && m_baseNote && m_visible;
  if (!ready) return true;
  m_baseNote->SetSelection(TempoBaseNoteItem(beatUnit, dots));
  // An empty field reads as 0, so the IsEmpty test is what gets a tempo of 0 written out.
  // ChangeValue sends no text event, which is why spin button and slider are set here by hand and
  // beatsPerMinute keeps the caller's value.
  if (TypedValue() != beatsPerMinute || m_value->IsEmpty()) {
    m_value->ChangeValue(std::to_string(beatsPerMinute));
    m_spin->SetValue(ClampTempo(beatsPerMinute));
    const int32_t position = TempoSliderPosition(beatsPerMinute);
    if (m_slider->GetValue() != position) m_slider->SetValue(position);
  }
  UpdatePreview();
  return true;
}

int32_t CTempoDialog::TypedValue() const {
  long value = 0;
  // Anything that is no number reads as 0, as an empty field does.
  if (!m_value->GetValue().ToLong(&value)) value = 0;
  // Matters where long has 64 bits: a typed 3000000000 becomes 2147483647 instead of wrapping to a
  // negative number in the cast.
  if (value < INT32_MIN) value = INT32_MIN;
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<int32_t>(value);
}

// Leaves the text field alone, so typing is not disturbed; the field may therefore show another
// number than beatsPerMinute while the user is still typing.
void CTempoDialog::OnValueTyped() {
  beatsPerMinute = TypedTempo(TypedValue());
  const int32_t position = TempoSliderPosition(beatsPerMinute);
  if (m_slider->GetValue() != position) m_slider->SetValue(position);
  if (m_spin->GetValue() != beatsPerMinute) m_spin->SetValue(beatsPerMinute);
  UpdatePreview();
}

// ChangeValue raises no wxEVT_TEXT, so OnValueTyped is called here and runs exactly once; SetValue
// would trigger it a second time.
void CTempoDialog::ShowValue(int32_t value) {
  m_value->ChangeValue(std::to_string(value));
  OnValueTyped();
}

void CTempoDialog::OnSlider() { ShowValue(SliderTempo(m_slider->GetValue())); }

void CTempoDialog::OnSpin() { ShowValue(m_spin->GetValue()); }

void CTempoDialog::OnBaseNote() {
  const int item = m_baseNote->GetSelection();
  if (item < 0) return;
  const auto data = static_cast<int32_t>(reinterpret_cast<intptr_t>(m_baseNote->GetClientData(static_cast<unsigned>(item))));
  const int32_t newUnit = TempoBeatUnitOf(data);
  const int32_t newDots = TempoDotsOf(data);
  // Needs the old unit and dots, so it comes before they are overwritten. Going from quarter to
  // half, 120 beats a minute become 60, which ShowValue then puts into the field.
  const int32_t scaled = ScaleTempoToBaseNote(beatsPerMinute, beatUnit, dots, newUnit, newDots);
  beatUnit = newUnit;
  dots = newDots;
  ShowValue(scaled);
}

void CTempoDialog::UpdatePreview() {
  if (!ready) return;
  const wxColour color = wxSystemSettings::GetColour(enabled ? wxSYS_COLOUR_WINDOWTEXT : wxSYS_COLOUR_GRAYTEXT);
  m_preview->SetTempo(beatUnit, dots, beatsPerMinute, TempoPreviewColour(color));
}

void CTempoDialog::OnOk() {
  if (!ready || !CheckNumberFields(*this)) return;
  const int item = m_baseNote->GetSelection();
  if (item >= 0) {
    const auto data =
        static_cast<int32_t>(reinterpret_cast<intptr_t>(m_baseNote->GetClientData(static_cast<unsigned>(item))));
    // Taken over without scaling: OnBaseNote has already converted the number in the field, and
    // scaling again would change the tempo twice.
    beatUnit = TempoBeatUnitOf(data);
    dots = TempoDotsOf(data);
  }
  beatsPerMinute = ClampTempo(TypedValue());
  EndModal(wxID_OK);
}

bool RunTempoDialog(wxWindow* parent, CTempoDlg& values) {
  CTempoDialog dialog(parent);
  dialog.beatUnit = values.beatUnit;
  dialog.dots = values.dots;
  dialog.beatsPerMinute = values.beatsPerMinute;
  if (dialog.ShowModal() != wxID_OK) return false;
  values.beatUnit = dialog.beatUnit;
  values.dots = dialog.dots;
  values.beatsPerMinute = dialog.beatsPerMinute;
  return true;
}
