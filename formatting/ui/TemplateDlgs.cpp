/*
 * Builds two small modal dialogs around one combo box each, whose names arrive through SetNames.
 * OK copies the combo's text into m_name and ends the dialog, so the name counts once ShowModal
 * has returned wxID_OK. The load side takes the text as it stands; the save side passes it through
 * TrimTemplateName first.
 */
#include "formatting/ui/TemplateDlgs.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

// Keeps everything from the first to the last non-blank character, inner blanks included: for two
// spaces, "My set" and a tab, first is 2 and last is 7, so 7 - 2 + 1 = 6 characters remain.
std::string TrimTemplateName(const std::string& typed) {
  const char* blanks = " \t\r\n";
  const std::size_t first = typed.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  const std::size_t last = typed.find_last_not_of(blanks);
  return typed.substr(first, last - first + 1);
}

CLoadTemplateDlg::CLoadTemplateDlg(wxWindow* parent) : wxDialog(parent, kTemplateId, "Select template to load") {
  auto* column = new wxBoxSizer(wxVERTICAL);
  m_combo = new wxComboBox(this, kIdName, wxString(), wxDefaultPosition, wxSize(260, -1), 0, nullptr,
                           wxCB_DROPDOWN | wxCB_READONLY);
  column->Add(m_combo, 0, wxALL | wxEXPAND, 10);
  column->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 10);
  SetSizerAndFit(column);
  Bind(wxEVT_BUTTON, &CLoadTemplateDlg::OnOk, this, wxID_OK);
}

// With no names nothing is selected, and OK then hands back an empty string.
void CLoadTemplateDlg::SetNames(const std::vector<std::string>& names) {
  m_combo->Clear();
  for (const std::string& name : names) m_combo->Append(wxString::FromUTF8(name));
  if (!names.empty()) m_combo->SetSelection(0);
}

void CLoadTemplateDlg::OnOk(wxCommandEvent&) {
  m_name = m_combo->GetValue().utf8_string();
  EndModal(wxID_OK);
}

CSaveTemplateDlg::CSaveTemplateDlg(wxWindow* parent) : wxDialog(parent, kTemplateId, "Save as template") {
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(new wxStaticText(this, wxID_ANY, "New template name:"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
  m_combo = new wxComboBox(this, kIdName, wxString(), wxDefaultPosition, wxSize(260, -1), 0, nullptr, wxCB_DROPDOWN);
  column->Add(m_combo, 0, wxALL | wxEXPAND, 10);
  auto* note = new wxStaticText(this, wxID_ANY,
                                "NOTE: Saving a template will overwrite any existing template with the same name.");
  note->Wrap(260);
  column->Add(note, 0, wxLEFT | wxRIGHT, 10);
  column->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 10);
  SetSizerAndFit(column);
  Bind(wxEVT_BUTTON, &CSaveTemplateDlg::OnOk, this, wxID_OK);
}

void CSaveTemplateDlg::SetNames(const std::vector<std::string>& names) {
  m_combo->Clear();
  for (const std::string& name : names) m_combo->Append(wxString::FromUTF8(name));
  m_combo->SetValue(wxString());
}

void CSaveTemplateDlg::OnOk(wxCommandEvent&) {
  // The trimmed name is the one kept: blanks around it would become
  // underscores in the template files.
  const std::string name = TrimTemplateName(m_combo->GetValue().utf8_string());
  // Returning without EndModal or Skip keeps the dialog open for another try and leaves m_name
  // untouched.
  if (name.empty()) return;
  m_name = name;
  EndModal(wxID_OK);
}
