#pragma once
// The drop-down under the Undo and Redo buttons: the document's steps, the
// next one first; moving down the list selects several, and a click undoes
// or redoes that many at once. The main window fills, places and shows it.

#include <wx/dialog.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/MainFrameServices.h"

class CMenuListBox;
class CScoreDocument;
class wxStaticText;

class CDialogUndoRedo : public wxDialog {
 public:
  static constexpr int kListId = 35018;
  static constexpr int kTextId = 35019;
  static constexpr int kWidth = 150;
  // The text's margins in the list with its scroll bar, and the widest the
  // list grows for long names.
  static constexpr int kTextMargins = 3 + 6 + 20;
  static constexpr int kWidestList = 600;
  static constexpr size_t kMaxRows = 15;
  // How the drop-down ended: a choice made, or another window activated.
  enum : int { kClosedChosen = 1, kClosedDeactivated = 2 };

  // currentDocument: the document of the main window's current score view,
  // or null.
  CDialogUndoRedo(wxWindow* parent, std::function<CScoreDocument*()> currentDocument);

  // The list's lines for the Undo (57643) or Redo (57644) command.
  void Fill(std::vector<std::string> lines, int command);
  int GetCommand() const { return m_command; }
  // Under the button (screen rectangle), as many rows as steps, at most 15.
  void Place(const wxRect& button, size_t count);

  // The line under the pointer (-1: none) sets the status text.
  void OnItemHover(int line);
  // The selected lines are undone or redone; false when nothing happened.
  bool OnSelectionChange();
  // Another window became active: the drop-down closes.
  void OnDeactivated();

  CMenuListBox& GetList() const { return *m_list; }
  wxString GetStatusText() const;

 private:
  void EndDropDown(int code);
  void OnHoverEvent(wxCommandEvent& event);
  void OnListEvent(wxCommandEvent& event);
  void OnActivate(wxActivateEvent& event);

  std::function<CScoreDocument*()> m_currentDocument;
  CMenuListBox* m_list;
  wxStaticText* m_text;
  int m_command = 0;
  int m_width = kWidth;
};

// The main window's undo list: a CDialogUndoRedo, child of owner, made at
// its first showing; currentDocument as for the drop-down.
std::unique_ptr<IUndoRedoList> MakeUndoRedoDropDown(wxWindow* owner, std::function<CScoreDocument*()> currentDocument);
