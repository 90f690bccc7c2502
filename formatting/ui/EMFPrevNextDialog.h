#pragma once
// The base of the dialogs that work on the current system of a score view
// and move through the score without closing: previous and next part, page
// and system over the view's cursor, an Apply button for the derived
// dialog's changes, the question about changes not yet applied when the
// user moves on, and the in-place editors of a table's cells.

#include <wx/dialog.h>

#include <array>
#include <memory>
#include <string>

#include "formatting/ui/PrevNextHost.h"

class CEditController;
class CScrollListBox;
class wxButton;
class wxComboBox;
class wxSizer;
class wxTextCtrl;

class CEMFPrevNextDialog : public wxDialog {
 public:
  enum : int {
    kIdApply = 1028,
    kIdPrevPart = 1029,
    kIdPrevPage = 1030,
    kIdPrevSystem = 1031,
    kIdNextSystem = 1032,
    kIdNextPage = 1033,
    kIdNextPart = 1034,
    kIdCellCombo = 1137,
    kIdCellEdit = 1152,
  };
  // The application option: 0 ask about unapplied changes, 1 apply them,
  // 2 discard them.
  static constexpr int32_t kPendingChangesOption = 769;
  static constexpr int32_t kApplyPendingAlways = 1;
  static constexpr int32_t kDiscardPendingAlways = 2;

  CEMFPrevNextDialog(wxWindow* parent, int templateId, const wxString& title);
  ~CEMFPrevNextDialog() override;

  // The score view's controller; its cursor is the dialog's position.
  void SetEditController(CEditController* controller);
  CEditController* GetEditController() const { return m_controller; }
  // Another answerer of the moves, for a dialog without a score view.
  void SetHost(IPrevNextHost* host) { m_host = host; }
  IPrevNextHost* GetHost() const { return m_host; }
  bool IsModified() const { return m_modified; }
  void SetModified(bool modified) { m_modified = modified; }

  // False when the user stays; the changes are applied, discarded or left
  // as the option or the user says.
  bool ConfirmLeave();
  // Each of the six moves enabled when it is possible (flag true), or all
  // disabled.
  void EnableNavigation(bool enable);
  void RefreshView();

 protected:
  // The edit control (or combo box) over the cell, its text selected and
  // focused; the table disabled meanwhile.
  virtual void BeginCellEdit(CScrollListBox& table, int controlId, const wxRect& cell);
  // The item's text from GetCellItemText, the editor hidden, the table back.
  virtual void EndCellEdit(CScrollListBox& table, int controlId, int item);
  virtual std::string GetCellItemText(int /*item*/) { return std::string(); }
  // False keeps the dialog where it is.
  virtual bool CanLeave() { return true; }
  // After a move: the dialog shows the new position.
  virtual void Reload() {}
  // The derived dialog's apply step; false when it was refused.
  virtual bool ApplyChanges() { return true; }
  // The button beside the moves (Apply, or the derived dialog's own).
  virtual void OnApplyButton() { (void)ApplyChanges(); }  // a refused apply has told the user why
  // A move button; the derived dialog may take some over.
  virtual void OnNavigate(int id);
  // The cursor moves by the button, the view shows it, the dialog reloads.
  void Move(int id);

  // The six buttons and Apply in one row, for the derived dialog's layout.
  wxSizer* CreateNavigationSizer(const wxString& applyLabel = "Apply");
  wxComboBox* GetCellCombo() const { return m_cellCombo; }
  wxTextCtrl* GetCellEdit() const { return m_cellEdit; }
  bool IsCellEditorShown() const;

 private:
  void OnNavigateEvent(wxCommandEvent& event);

  CEditController* m_controller = nullptr;
  std::unique_ptr<IPrevNextHost> m_ownHost;
  IPrevNextHost* m_host = nullptr;
  std::array<wxButton*, 6> m_navigation{};
  wxComboBox* m_cellCombo;
  wxTextCtrl* m_cellEdit;
  bool m_modified = false;
};
