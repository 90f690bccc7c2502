/*
 * Asks for a single line of text, with the cursor already in the field and standard OK and Cancel
 * buttons.
 */
#include "formatting/ui/TextStylesNewDlg.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CTextStylesNewDlg::CTextStylesNewDlg(wxWindow* parent) : wxDialog(parent, kTemplateId, "New Text Style") {
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(new wxStaticText(this, wxID_STATIC, "Name of the new text style:"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
  m_name = new wxTextCtrl(this, kIdName, wxEmptyString, wxDefaultPosition, wxSize(260, -1));
  top->Add(m_name, 0, wxEXPAND | wxALL, 10);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
  SetSizerAndFit(top);
  CentreOnParent();
  m_name->SetFocus();
}

// Reads the live field, so the dialog must still exist; an empty or blank name comes back
// unchanged.
std::string CTextStylesNewDlg::GetStyleName() const { return m_name->GetValue().utf8_string(); }
