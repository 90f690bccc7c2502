#pragma once
// "Part Name": the name of a score part that pages are grouped into.

#include <wx/dialog.h>

#include <string>

class wxTextCtrl;

class CPartNameDlg : public wxDialog {
 public:
  static constexpr int kTemplateId = 160;
  static constexpr int kIdName = 1152;
  static constexpr size_t kMaxName = 64;

  explicit CPartNameDlg(wxWindow* parent);

  bool TransferDataToWindow() override;
  // The name, at most 64 characters; more are refused with the field kept.
  bool TransferDataFromWindow() override;

  // UTF-8.
  std::string m_strName;

 private:
  wxTextCtrl* m_name;
};
