/*
 * Keeps the edit, the definition and the language buttons in step around the public text member,
 * which carries the expression in and out. ShowModal fills the controls before each run, and every
 * later edit, pick or language change reads the edit back into text. The language lives in a
 * file-level variable, so the next dialog starts with it.
 */
#include "formatting/ui/ExpressionDialog.h"

#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace {

int g_expressionLanguage = CExpressionList::kItalian;

// Lets the expression list fill a wxComboBox through its own interface; the box is held by
// reference and must outlive this object.
class CComboNames : public IExpressionCombo {
 public:
  explicit CComboNames(wxComboBox& combo) : m_combo(combo) {}
  void Clear() override { m_combo.Clear(); }
  void Append(const std::string& name) override { m_combo.Append(wxString::FromUTF8(name)); }

 private:
  wxComboBox& m_combo;
};

}  // namespace

int CExpressionDialog::GetLanguage() { return g_expressionLanguage; }

void CExpressionDialog::SetLanguage(int language) {
  // Numbers out of range are ignored, so the value stays a valid index into m_languages: -1 leaves
  // the language as it was.
  if (language >= 0 && language < CExpressionList::kLanguageCount) g_expressionLanguage = language;
}

CExpressionDialog::CExpressionDialog(wxWindow* parent) : wxDialog(parent, kTemplateId, "Expression") {
  auto* top = new wxBoxSizer(wxVERTICAL);
  m_combo = new wxComboBox(this, kIdExpression, wxEmptyString, wxDefaultPosition, wxSize(300, -1), 0, nullptr,
                           wxCB_DROPDOWN | wxCB_SORT);
  top->Add(m_combo, 0, wxEXPAND | wxALL, 10);
  auto* languages = new wxBoxSizer(wxHORIZONTAL);
  const char* labels[CExpressionList::kLanguageCount] = {"Italian", "German", "French", "English"};
  for (int i = 0; i < CExpressionList::kLanguageCount; ++i) {
    // Only the first button opens a group, so the buttons exclude each other. Their ids must run
    // on from kIdItalian, as OnLanguage gets the index by subtracting it.
    m_languages[i] =
        new wxRadioButton(this, kIdItalian + i, labels[i], wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
    languages->Add(m_languages[i], 0, wxRIGHT, 12);
    Bind(wxEVT_RADIOBUTTON, &CExpressionDialog::OnLanguage, this, kIdItalian + i);
  }
  top->Add(languages, 0, wxLEFT | wxRIGHT, 10);
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Definition");
  m_definition = new wxStaticText(box->GetStaticBox(), kIdDefinition, wxEmptyString, wxDefaultPosition, wxSize(300, 40),
                                  wxST_NO_AUTORESIZE);
  box->Add(m_definition, 1, wxEXPAND | wxALL, 4);
  top->Add(box, 1, wxEXPAND | wxALL, 10);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  SetSizerAndFit(top);
  CentreOnParent();
  Bind(wxEVT_TEXT, &CExpressionDialog::OnTextChanged, this, kIdExpression);
  Bind(wxEVT_COMBOBOX, &CExpressionDialog::OnChosen, this, kIdExpression);
  Bind(wxEVT_BUTTON, &CExpressionDialog::OnOK, this, wxID_OK);
}

int CExpressionDialog::ShowModal() {
  OnInitDialog();
  return wxDialog::ShowModal();
}

void CExpressionDialog::OnInitDialog() {
  m_font = wxFont(wxFontInfo(wxSize(0, 15)).FaceName("Arial").Italic().AntiAliased());
  m_combo->SetFont(m_font);
  // Without the file the dialog is a free text field.
  (void)m_list.Load(CExpressionList::GetDefaultPath());
  if (!text.empty()) SetLanguage(m_list.FindLanguage(text));
  FillForLanguage();
  // Set after the fill, which can empty the edit. ChangeValue raises no text event, so the
  // definition is shown by a direct call.
  m_combo->ChangeValue(wxString::FromUTF8(text));
  ShowDefinition();
}

void CExpressionDialog::FillForLanguage() {
  CComboNames names(*m_combo);
  m_list.FillCombo(names, GetLanguage());
  m_languages[GetLanguage()]->SetValue(true);
}

void CExpressionDialog::ShowDefinition() {
  text = m_combo->GetValue().utf8_string();
  m_definition->SetLabel(wxString::FromUTF8(m_list.FindDefinition(text)));
}

void CExpressionDialog::OnTextChanged(wxCommandEvent&) { ShowDefinition(); }

void CExpressionDialog::OnChosen(wxCommandEvent& event) {
  // ShowDefinition reads the edit, so the picked string has to be there first.
  m_combo->ChangeValue(event.GetString());
  ShowDefinition();
}

void CExpressionDialog::OnLanguage(wxCommandEvent& event) {
  // Saved before the refill and put back after it, so a typed term survives the change. Id 1181
  // gives 1181 - 1179 = 2, French.
  text = m_combo->GetValue().utf8_string();
  SetLanguage(event.GetId() - kIdItalian);
  FillForLanguage();
  m_combo->ChangeValue(wxString::FromUTF8(text));
}

void CExpressionDialog::OnOK(wxCommandEvent&) {
  text = m_combo->GetValue().utf8_string();
  EndModal(wxID_OK);
}
