/*
 * Shows one or two values on sliders and keeps m_values, a copy of the caller's set-up, as the
 * single source for them. A slider move, the "None" box and the default button change m_values
 * first, and ShowValues then redraws the controls from it. The remaining boxes and the name are
 * read only in OnOk. RunDynaChunkPropWindow copies the result back to the caller after OK.
 */
#include "formatting/ui/DynaChunkPropWindow.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>

#include "platform/strings/StringTable.h"

namespace {

constexpr long kStringNone = 63507;
constexpr long kStringBackToDefault = 63508;
constexpr int kSliderWidth = 240;

// An id of 0 means the set-up has no text there, and no string is looked up.
wxString DynaText(uint32_t id) { return wxString::FromUTF8(id != 0 ? LoadString(id) : std::string()); }

// A name of nothing but blanks becomes empty, which the name label offers as the way to get the
// default.
std::string TrimmedName(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

}  // namespace

// The copy has to exist before Build, which takes the ranges, labels and visible controls from it.
CDynaChunkPropWindow::CDynaChunkPropWindow(wxWindow* parent, const CDynaChunkPropDlg& dialog)
    : wxDialog(parent, wxID_ANY, DynaText(dialog.caption)), m_values(dialog) {
  Build();
  ShowValues();
}

// With two values, value 0 is on the first slider and value 1 on the second. With one, value 0 is
// on the second slider and value 1 has none, so the result is null.
wxSlider* CDynaChunkPropWindow::SliderOf(int value) const {
  // A one-value use shows its value on the second slider.
  if (m_values.valueCount < 2) return value == 0 ? m_sliders[1] : nullptr;
  return value == 0 || value == 1 ? m_sliders[value] : nullptr;
}

void CDynaChunkPropWindow::Build() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* grid = new wxFlexGridSizer(3, 5, 8);
  grid->AddGrowableCol(1);
  const int ids[2][3] = {{kIdLabel1, kIdSlider1, kIdEdit1}, {kIdLabel2, kIdSlider2, kIdEdit2}};
  const bool one = m_values.valueCount < 2;
  // Both rows are created even for a one-value use, so that the arrays hold valid pointers; the
  // first row is then just hidden. The second row takes label 0 and reports value 0, in line with
  // SliderOf.
  for (int i = 0; i < 2; ++i) {
    const uint32_t label = one ? m_values.labels[0] : m_values.labels[static_cast<size_t>(i)];
    auto* text = new wxStaticText(this, ids[i][0], DynaText(label));
    m_sliders[i] = new wxSlider(this, ids[i][1], m_values.minimum, m_values.minimum, m_values.maximum,
                                wxDefaultPosition, wxSize(kSliderWidth, -1));
    m_edits[i] = new wxTextCtrl(this, ids[i][2], wxString(), wxDefaultPosition, wxSize(60, -1), wxTE_READONLY);
    grid->Add(text, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_sliders[i], 1, wxEXPAND);
    grid->Add(m_edits[i], 0, wxALIGN_CENTER_VERTICAL);
    const bool hidden = one && i == 0;
    text->Show(!hidden);
    m_sliders[i]->Show(!hidden);
    m_edits[i]->Show(!hidden);
    const int value = one ? 0 : i;
    m_sliders[i]->Bind(wxEVT_SLIDER, [this, value](wxCommandEvent&) { OnSlider(value); });
  }
  top->Add(grid, 0, wxEXPAND | wxALL, 10);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  m_none = new wxCheckBox(this, kIdNone, DynaText(kStringNone));
  m_none->Show(m_values.showNone);
  m_none->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    // Stored before the redraw, because ValueSliderEnabled is asked there for the new state.
    m_values.none = m_none->GetValue();
    ShowValues();
  });
  auto* back = new wxButton(this, kIdBackToDefault, DynaText(kStringBackToDefault));
  back->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    m_values.BackToDefault();
    ShowValues();
  });
  row->Add(m_none, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
  row->AddStretchSpacer();
  row->Add(back);
  top->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
  m_applyToAll = new wxCheckBox(this, kIdApplyToAll, DynaText(m_values.question));
  m_applyToAll->SetValue(m_values.applyToAll);
  top->Add(m_applyToAll, 0, wxALL, 10);
  auto* future = new wxBoxSizer(wxHORIZONTAL);
  m_futureFiles = new wxCheckBox(this, kIdFutureFiles, "Apply these settings in for all future files?");
  auto* reset = new wxButton(this, kIdResetDefaults, "Reset Defaults");
  reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_values.ResetDefaults(); });
  future->Add(m_futureFiles, 1, wxALIGN_CENTER_VERTICAL);
  future->Add(reset, 0, wxLEFT, 10);
  top->Add(future, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
  auto* name = new wxBoxSizer(wxHORIZONTAL);
  auto* nameLabel = new wxStaticText(this, kIdNameLabel, "Uncommon name:\n (leave empty for default)");
  m_name = new wxTextCtrl(this, kIdName, wxString::FromUTF8(m_values.name));
  name->Add(nameLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  name->Add(m_name, 1, wxALIGN_CENTER_VERTICAL);
  nameLabel->Show(m_values.hasName);
  m_name->Show(m_values.hasName);
  top->Add(name, 0, wxEXPAND | wxALL, 10);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
  SetSizerAndFit(top);
  CentreOnParent();
}

// Stops at two values, the number of sliders there are. The edit beside a slider is found by
// comparing pointers, as the row is not the value's number in a one-value use. ChangeValue sets
// the text without sending a text event.
void CDynaChunkPropWindow::ShowValues() {
  for (int value = 0; value < m_values.valueCount && value < 2; ++value) {
    wxSlider* slider = SliderOf(value);
    const int32_t v = m_values.values[static_cast<size_t>(value)];
    slider->SetValue(v);
    m_edits[slider == m_sliders[0] ? 0 : 1]->ChangeValue(wxString::Format("%d", v));
  }
  m_none->SetValue(m_values.none);
  // "None" switches off the value its slider shows.
  m_sliders[1]->Enable(m_values.ValueSliderEnabled());
}

void CDynaChunkPropWindow::OnSlider(int value) {
  // The position goes through MoveSlider and the controls are then redrawn from m_values, so they
  // show what was stored and not merely where the slider was dropped.
  m_values.MoveSlider(value, SliderOf(value)->GetValue());
  ShowValues();
}

void CDynaChunkPropWindow::OnOk() {
  m_values.applyToAll = m_applyToAll->GetValue();
  m_values.saveAsDefault = m_futureFiles->GetValue();
  // A use that does not offer "None" gives false here, even if the hidden box was ticked from the
  // set-up.
  m_values.none = m_values.showNone && m_none->GetValue();
  m_values.name = TrimmedName(m_name->GetValue().utf8_string());
  EndModal(wxID_OK);
}

bool RunDynaChunkPropWindow(wxWindow* parent, CDynaChunkPropDlg& dialog) {
  // On Cancel the caller's set-up stays untouched, as the window changed only its own copy.
  CDynaChunkPropWindow window(parent, dialog);
  if (window.ShowModal() != wxID_OK) return false;
  dialog = window.GetValues();
  return true;
}
