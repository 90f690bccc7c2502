#pragma once
// "System Report": after a recognition, how many systems were found on how
// many pages and the largest and smallest of them, with advice for systems
// joined or split wrongly and three ways on (the score, the image editor,
// the system with the most parts). Its check box lets the user switch the
// report off; the caller reads it afterwards.

#include <wx/dialog.h>

#include <array>
#include <cstdint>
#include <string>

class wxCheckBox;

// The eight figures of a recognition in the order the report takes them:
// systems, pages, the largest part count, how many systems have it, the
// page of that system, the smallest part count, how many have it, its page.
using TRecogFigures = std::array<int32_t, 8>;

// The report's three lines: the count, then the largest and the smallest
// system, each in its one-system form (with the page) or its many-systems
// form (with their number).
std::string BuildSystemReport(const TRecogFigures& figures);

class CSummaryAfterRecogDlg : public wxDialog {
 public:
  static constexpr int kTemplateId = 281;
  // The answers of DoModal and the ids of the buttons that give them.
  enum : int { kOpenScore = 1, kCancel = 2, kOpenImageEditor = 3, kOpenSuperSystem = 4 };
  enum : int { kIdDontShow = 1187, kIdReport = 1190, kIdAdvice = 1191 };

  explicit CSummaryAfterRecogDlg(wxWindow* parent);

  // 1 open the score, 3 the image editor, 4 the largest system, 2 Cancel.
  int DoModal();
  int GetCheck() const { return m_nDontShow; }
  const std::string& GetReport() const { return m_strReport; }

  // Filled by the caller before DoModal; the smallest part count stays at
  // its largest value until filled.
  TRecogFigures m_figures{0, 0, 0, 0, 0, INT32_MAX, 0, 0};

 private:
  void OnInitDialog(wxInitDialogEvent& event);
  void OnButton(wxCommandEvent& event);

  int m_nDontShow = 0;
  std::string m_strReport;
  std::string m_strAdvice;
  wxCheckBox* m_dontShow = nullptr;
};
