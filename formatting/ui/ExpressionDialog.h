#pragma once
// "Expression": an expression typed, or picked from the list of the
// installed expressions file by language, with the definition of the term
// shown below it. The language chosen last is kept for the whole run.

#include <wx/dialog.h>
#include <wx/font.h>

#include <string>

#include "formatting/expressions/ExpressionList.h"

class wxComboBox;
class wxRadioButton;
class wxStaticText;

class CExpressionDialog : public wxDialog {
 public:
  static constexpr int kTemplateId = 349;
  enum : int {
    kIdExpression = 2036,
    kIdDefinition = 2092,
    kIdItalian = 1179,
    kIdGerman = 1180,
    kIdFrench = 1181,
    kIdEnglish = 1182,
  };

  explicit CExpressionDialog(wxWindow* parent);

  int ShowModal() override;

  // The language chosen last in this run (0 Italian to 3 English).
  static int GetLanguage();
  static void SetLanguage(int language);

  // UTF-8; set before ShowModal, read after OK.
  std::string text;

 private:
  void OnInitDialog();
  void ShowDefinition();
  void FillForLanguage();
  void OnTextChanged(wxCommandEvent& event);
  void OnChosen(wxCommandEvent& event);
  void OnLanguage(wxCommandEvent& event);
  void OnOK(wxCommandEvent& event);

  CExpressionList m_list;
  wxFont m_font;
  wxComboBox* m_combo = nullptr;
  wxStaticText* m_definition = nullptr;
  wxRadioButton* m_languages[CExpressionList::kLanguageCount] = {};
};
