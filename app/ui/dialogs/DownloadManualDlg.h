#pragma once
// "Download the Manual": says that the user manual belongs in the program
// folder, naming that folder, and offers to open the manual's address on the
// web.

#include <wx/dialog.h>

#include <string>

class wxStaticText;

// The program folder without its trailing separator, as the help texts name
// it.
std::string GetManualFolder();
// Every '#' of the text replaced by the folder in one pass: a '#' of the
// folder itself stays as it is.
std::string InsertManualFolder(const std::string& text, const std::string& folder);

class CDownloadManualDlg : public wxDialog {
 public:
  static constexpr int kTemplateId = 362;
  enum : int { kIdText = 2132 };

  explicit CDownloadManualDlg(wxWindow* parent);

  // The text as shown, the folder in place.
  std::string GetText() const;

 private:
  void OnInitDialog(wxInitDialogEvent& event);
  // Opens the manual's web address, then closes.
  void OnOK(wxCommandEvent& event);

  std::string m_strFolder;
  wxStaticText* m_text = nullptr;
};
