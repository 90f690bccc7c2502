/*
 * Asks for two numbers, each in a text field with a spin button beside it. The caller sets the
 * members before ShowModal, which readies the spins; the toolkit then calls TransferDataToWindow
 * to fill the fields. On OK it calls Validate and, if that succeeds, TransferDataFromWindow, which
 * puts the numbers back into the members.
 */
#include "app/ui/dialogs/AddEmptyPagesDlg.h"

#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/ui/NumberField.h"

namespace {

// Each limit is used twice, for the field in the constructor and for the spin's range in
// ShowModal.
constexpr int kMostSystemsPerPage = 100;
constexpr int kMostMeasuresPerSystem = 10;

}  // namespace

CAddEmptyPagesDlg::CAddEmptyPagesDlg(wxWindow* parent) : wxDialog(parent, kTemplateId, "Add empty pages") {
  auto* grid = new wxFlexGridSizer(3, 6, 6);
  // Builds one row of the three-column grid. The last two parameters are references to the member
  // pointers, so the call itself sets them.
  const auto row = [&](const char* text, const char* name, int most, int fieldId, int spinId, wxTextCtrl*& field,
                       wxSpinButton*& spin) {
    grid->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL);
    field =
        MakeNumberField(new wxTextCtrl(this, fieldId, wxString(), wxDefaultPosition, wxSize(70, -1)), name, 1, most);
    spin = new wxSpinButton(this, spinId, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
    grid->Add(field, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(spin, 0, wxEXPAND);
    Bind(wxEVT_SPIN, &CAddEmptyPagesDlg::OnSpin, this, spinId);
  };
  row("Systems per page:", "Systems per page", kMostSystemsPerPage, kIdSystems, kIdSystemsSpin, m_systems,
      m_systemsSpin);
  row("Measures per system:", "Measures per system", kMostMeasuresPerSystem, kIdMeasures, kIdMeasuresSpin, m_measures,
      m_measuresSpin);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(grid, 0, wxALL, 10);
  column->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 10);
  SetSizerAndFit(column);
}

int CAddEmptyPagesDlg::ShowModal() {
  // Done here and not in the constructor because the members get their starting numbers after
  // construction. The range comes first, so that the value is set against the right limits.
  m_systemsSpin->SetRange(1, kMostSystemsPerPage);
  m_measuresSpin->SetRange(1, kMostMeasuresPerSystem);
  m_systemsSpin->SetValue(m_nSystems);
  m_measuresSpin->SetValue(m_nMeasures);
  return wxDialog::ShowModal();
}

bool CAddEmptyPagesDlg::TransferDataToWindow() {
  m_systems->ChangeValue(wxString::Format("%d", m_nSystems));
  m_measures->ChangeValue(wxString::Format("%d", m_nMeasures));
  return true;
}

bool CAddEmptyPagesDlg::Validate() { return CheckNumberFields(*this); }

bool CAddEmptyPagesDlg::TransferDataFromWindow() {
  m_nSystems = static_cast<int32_t>(NumberFieldValue(*m_systems, m_nSystems));
  m_nMeasures = static_cast<int32_t>(NumberFieldValue(*m_measures, m_nMeasures));
  return true;
}

void CAddEmptyPagesDlg::OnSpin(wxSpinEvent& event) {
  // Every id but the systems spin's counts as the measures spin: a third row would need a case of
  // its own.
  wxTextCtrl* field = event.GetId() == kIdSystemsSpin ? m_systems : m_measures;
  field->ChangeValue(wxString::Format("%d", event.GetPosition()));
}

bool RunAddEmptyPagesDlg(wxWindow* parent, int32_t& systems, int32_t& measures) {
  CAddEmptyPagesDlg dialog(parent);
  dialog.m_nSystems = systems;
  dialog.m_nMeasures = measures;
  // Cancel returns before the assignments, so the caller's numbers stay as they were.
  if (dialog.ShowModal() != wxID_OK) return false;
  systems = dialog.m_nSystems;
  measures = dialog.m_nMeasures;
  return true;
}
