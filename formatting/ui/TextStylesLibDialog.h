#pragma once
// "Text Style Library": the user's library listed by name; the styles
// selected on OK are the ones to import, and Remove takes the selected ones
// out of the library (Cancel puts them back at its end).

#include <wx/dialog.h>

#include "formatting/styles/ETextStyleMgr.h"

class CETextStyleLib;
class wxListBox;

class CTextStylesLibDialog : public wxDialog {
 public:
  static constexpr int kTemplateId = 341;
  enum : int { kIdList = 2034, kIdPrompt = 2035, kIdRemove = 2012 };

  CTextStylesLibDialog(wxWindow* parent, CETextStyleLib* library);

  int ShowModal() override;
  // The styles chosen, in library order; filled on OK.
  const CETextStyleMgr& GetChosen() const { return m_chosen; }

 private:
  void OnInitDialog();
  void FillList();
  bool IsSelectedByName(const tagETextStyle& style, bool& listed) const;
  void OnRemove(wxCommandEvent& event);
  void OnOK(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);

  CETextStyleLib* m_library;
  CETextStyleMgr m_chosen;
  CETextStyleMgr m_removed;
  wxListBox* m_list = nullptr;
};
