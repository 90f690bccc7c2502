#include "app/ui/dialogs/AddEmptyPagesDlg.h"

#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// A number typed as the user wants it; text that is no number reads 0.
int32_t ReadEmptyPagesNumber(const wxTextCtrl& field) {
  long value = 0;
  if (!field.GetValue().ToLong(&value)) value = 0;
  return static_cast<int32_t>(value);
}

}  // namespace

CAddEmptyPagesDlg::CAddEmptyPagesDlg(wxWindow* parent) : wxDialog(parent, kTemplateId, "Add empty pages") {
  auto* grid = new wxFlexGridSizer(3, 6, 6);
  const auto row = [&](const char* text, int fieldId, int spinId, wxTextCtrl*& field, wxSpinButton*& spin) {
    grid->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL);
    field = new wxTextCtrl(this, fieldId, wxString(), wxDefaultPosition, wxSize(70, -1));
    spin = new wxSpinButton(this, spinId, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
    grid->Add(field, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(spin, 0, wxEXPAND);
    Bind(wxEVT_SPIN, &CAddEmptyPagesDlg::OnSpin, this, spinId);
  };
  row("Systems per page:", kIdSystems, kIdSystemsSpin, m_systems, m_systemsSpin);
  row("Measures per system:", kIdMeasures, kIdMeasuresSpin, m_measures, m_measuresSpin);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(grid, 0, wxALL, 10);
  column->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 10);
  SetSizerAndFit(column);
}

int CAddEmptyPagesDlg::ShowModal() {
  m_systemsSpin->SetRange(1, 100);
  m_measuresSpin->SetRange(1, 10);
  m_systemsSpin->SetValue(m_nSystems);
  m_measuresSpin->SetValue(m_nMeasures);
  return wxDialog::ShowModal();
}

bool CAddEmptyPagesDlg::TransferDataToWindow() {
  m_systems->ChangeValue(wxString::Format("%d", m_nSystems));
  m_measures->ChangeValue(wxString::Format("%d", m_nMeasures));
  return true;
}

bool CAddEmptyPagesDlg::TransferDataFromWindow() {
  m_nSystems = ReadEmptyPagesNumber(*m_systems);
  m_nMeasures = ReadEmptyPagesNumber(*m_measures);
  return true;
}

void CAddEmptyPagesDlg::OnSpin(wxSpinEvent& event) {
  wxTextCtrl* field = event.GetId() == kIdSystemsSpin ? m_systems : m_measures;
  field->ChangeValue(wxString::Format("%d", event.GetPosition()));
}

bool RunAddEmptyPagesDlg(wxWindow* parent, int32_t& systems, int32_t& measures) {
  CAddEmptyPagesDlg dialog(parent);
  dialog.m_nSystems = systems;
  dialog.m_nMeasures = measures;
  if (dialog.ShowModal() != wxID_OK) return false;
  systems = dialog.m_nSystems;
  measures = dialog.m_nMeasures;
  return true;
}
