#pragma once
// The text styles of a score: the list of styles with a preview of the one
// selected, its font and colour, new styles, deleting the user's styles, and
// copying to and importing from the user's style library. It works on a copy;
// OK writes the outcome into the caller's array.

#include <wx/dialog.h>

#include <string>
#include <vector>

#include "formatting/styles/TextStyleWorkSet.h"

class CTextCtrl;
class wxButton;
class wxListBox;

class CTextStylesDlg : public wxDialog {
 public:
  static constexpr int kTemplateId = 208;
  enum : int {
    kIdList = 1120,
    kIdPreview = 1076,
    kIdNew = 1024,
    kIdFont = 1025,
    kIdDelete = 1026,
    kIdAddToLibrary = 2012,
    kIdImport = 2016,
  };

  // target is written on OK; previewText is UTF-8. fixed keeps the current
  // style chosen: the list, New and Delete are disabled.
  CTextStylesDlg(wxWindow* parent, CETextStyleMgr* target, const std::string& previewText, int current, bool fixed);

  int ShowModal() override;

  // The style chosen, as an index of the target once OK wrote it.
  int GetCurrentStyle() const { return m_work.GetTargetIndex(m_work.GetCurrent()); }
  // The target's indexes of the styles deleted, in order.
  const std::vector<int>& GetDeleted() const { return m_work.GetDeleted(); }
  bool IsModified() const { return m_work.IsModified(); }

 private:
  void OnInitDialog();
  void SelectionChanged();
  void AppendEntry(int working);
  void OnSelect(wxCommandEvent& event);
  void OnFont(wxCommandEvent& event);
  void OnNew(wxCommandEvent& event);
  void OnDelete(wxCommandEvent& event);
  void OnAddToLibrary(wxCommandEvent& event);
  void OnImport(wxCommandEvent& event);
  void OnOK(wxCommandEvent& event);

  CTextStyleWorkSet m_work;
  CETextStyleMgr* m_target;
  std::string m_previewText;
  wxListBox* m_list = nullptr;
  CTextCtrl* m_preview = nullptr;
  wxButton* m_new = nullptr;
  wxButton* m_delete = nullptr;
  wxButton* m_addToLibrary = nullptr;
};
