/*
 * Shows a plain form for values that belong to the caller and writes them back on OK. Each Add
 * method makes a control with the variable's current value and records it with the variable's
 * address and kind; Run lays the controls out, shows the window and has WriteBack copy the values
 * through those addresses. The variables must therefore outlive the run, and the fields have to be
 * added before it.
 */
#include "display/ui/EditHostStandInDlg.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CEditHostStandInDlg::CEditHostStandInDlg(wxWindow* parent, const std::string& title)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(title)), m_grid(new wxFlexGridSizer(2, 6, 10)) {}

void CEditHostStandInDlg::Add(EKind kind, const std::string& label, wxWindow* control, void* value, bool labelled) {
  control->SetName(wxString::FromUTF8(label));
  if (labelled) {
    m_grid->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(label)), 0, wxALIGN_CENTER_VERTICAL);
  } else {
    // A check box carries its own label, but the grid fills its two columns in order: without this
    // empty cell the next field would slip into the wrong column.
    m_grid->AddSpacer(0);
  }
  m_grid->Add(control, 1, wxEXPAND);
  m_fields.push_back({kind, label, control, value});
}

void CEditHostStandInDlg::AddNumber(const std::string& label, int32_t& value, int32_t low, int32_t high,
                                    bool enabled) {
  auto* spin = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, low,
                              high, value);
  spin->Enable(enabled);
  Add(EKind::kNumber, label, spin, &value, true);
}

void CEditHostStandInDlg::AddFlag(const std::string& label, bool& value, bool enabled) {
  auto* box = new wxCheckBox(this, wxID_ANY, wxString::FromUTF8(label));
  box->SetValue(value);
  box->Enable(enabled);
  Add(EKind::kFlag, label, box, &value, false);
}

void CEditHostStandInDlg::AddText(const std::string& label, std::string& value) {
  auto* text = new wxTextCtrl(this, wxID_ANY, wxString::FromUTF8(value), wxDefaultPosition, wxSize(220, -1));
  Add(EKind::kText, label, text, &value, true);
}

// Of two fields with the same label, the one added first is found.
wxWindow* CEditHostStandInDlg::GetField(const std::string& label) const {
  for (const TField& field : m_fields) {
    if (field.label == label) return field.control;
  }
  return nullptr;
}

bool CEditHostStandInDlg::Run() {
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(m_grid, 1, wxALL | wxEXPAND, 10);
  column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 10);
  SetSizerAndFit(column);
  CentreOnParent();
  if (ShowModal() != wxID_OK) return false;
  WriteBack();
  return true;
}

void CEditHostStandInDlg::WriteBack() const {
  for (const TField& field : m_fields) {
    if (!field.control->IsEnabled()) continue;
    // The address has lost its type and kind restores it; the casts hold because each public Add
    // method pairs its kind with the matching control and variable.
    switch (field.kind) {
      case EKind::kNumber:
        *static_cast<int32_t*>(field.value) = static_cast<wxSpinCtrl*>(field.control)->GetValue();
        break;
      case EKind::kFlag:
        *static_cast<bool*>(field.value) = static_cast<wxCheckBox*>(field.control)->GetValue();
        break;
      case EKind::kText:
        *static_cast<std::string*>(field.value) = static_cast<wxTextCtrl*>(field.control)->GetValue().utf8_string();
        break;
    }
  }
}
