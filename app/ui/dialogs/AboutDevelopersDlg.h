#pragma once
// The credits behind the about box's picture: four pages shown one after the
// other with Next, the last one closed with OK. The pages are kept
// scrambled in the string table; a Shift double click turns the shown page
// back into its stored form and copies it, ready to be pasted into the
// table after an edit.

#include <wx/dialog.h>

class wxButton;
class wxTextCtrl;

class CAboutDevelopersDlg : public wxDialog {
 public:
  static constexpr int kTemplateId = 199;
  static constexpr int kIdText = 1152;
  static constexpr long kFirstPage = 1300;
  static constexpr int kPageCount = 4;
  // Captions of the third and fourth pages, and the last page's button.
  static constexpr long kDevelopersCaption = 246;
  static constexpr long kMusicCaption = 247;
  static constexpr long kOkText = 24604;
  // The keys held during a double click.
  enum : unsigned { kShift = 1 };

  explicit CAboutDevelopersDlg(wxWindow* parent);

  // Pages 0 to 3 only: the page's text, unscrambled, in the edit box.
  void ShowPage(int page);
  int GetPage() const { return m_nPage; }
  // Next: the next page, or the end after the last one.
  void OnOK();
  void OnLButtonDblClk(unsigned flags);

 private:
  void OnButton(wxCommandEvent& event);
  void OnDoubleClick(wxMouseEvent& event);

  int m_nPage = 0;
  wxTextCtrl* m_text = nullptr;
  wxButton* m_next = nullptr;
};
