#pragma once
// The name of a new text style.

#include <wx/dialog.h>

#include <string>

class wxTextCtrl;

class CTextStylesNewDlg : public wxDialog {
 public:
  static constexpr int kTemplateId = 209;
  static constexpr int kIdName = 1152;

  explicit CTextStylesNewDlg(wxWindow* parent);
  // The name typed, UTF-8; read after OK.
  std::string GetStyleName() const;

 private:
  wxTextCtrl* m_name = nullptr;
};
