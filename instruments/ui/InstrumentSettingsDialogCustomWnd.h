#pragma once
// The window of the custom instrument names: the user's 128 instrument
// names and 128 drum-key names, one tab each, edited in place line by line,
// cleared, or taken from another name bank. OK hands both lists to the
// program; Cancel leaves the program's lists as they were.

#include <wx/dialog.h>

#include "instruments/templates/InstrumentSettingsDialogCustom.h"

class wxButton;
class wxChoice;
class wxNotebook;
class wxTextCtrl;
class CCustomNamesList;

class CInstrumentSettingsDialogCustomWnd : public wxDialog {
 public:
  enum : int {
    IDC_TABS = 1148,
    IDC_LIST = 1120,
    IDC_EDITOR = 1152,
    IDC_EDIT = 1024,
    IDC_CLEAR = 1025,
    IDC_CLEAR_ALL = 1026,
    IDC_TAKE_NAMES = 1027,
    IDC_SOURCE = 1136,
  };

  explicit CInstrumentSettingsDialogCustomWnd(wxWindow* parent);

  const CInstrumentSettingsDialogCustom& GetNames() const { return m_names; }
  bool IsEditing() const { return m_bEditing != 0; }
  // The entry the editor is on or the list has selected; -1 for none.
  int GetSelectedEntry() const;
  // A click on the list at that point of its client area, as the user's.
  void OnListClick(wxPoint point);

 private:
  void CreateControls();
  void Fill();
  void RefreshEntry(int i);
  void OpenEditor();
  void CommitEditor();
  void CloseEditor();
  void UpdateButtons();
  void OnTabChange(int tab);
  void OnEditorKey(wxKeyEvent& event);
  void OnOK();
  void OnCancel();

  CInstrumentSettingsDialogCustom m_names;
  int m_bEditing = 0;
  int m_nSourcePosition = -1;
  wxNotebook* m_pTabs = nullptr;
  CCustomNamesList* m_pList = nullptr;
  wxTextCtrl* m_pEditor = nullptr;
  wxChoice* m_pSource = nullptr;
};
