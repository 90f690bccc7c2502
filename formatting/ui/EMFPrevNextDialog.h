#pragma once
// The base of the dialogs that work on the current system of a score view
// and move through the score without closing: previous and next part, page
// and system over the view's cursor, an Apply button for the derived
// dialog's changes, and the question about changes not yet applied when
// the user moves on. The in-place cell editors are only placed here, hidden.

#include <wx/dialog.h>

#include <array>

class CEditController;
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
  // any other value leave them.
  static constexpr int32_t kPendingChangesOption = 769;

  CEMFPrevNextDialog(wxWindow* parent, int templateId, const wxString& title);

  void SetEditController(CEditController* controller) { m_controller = controller; }
  CEditController* GetEditController() const { return m_controller; }
  bool IsModified() const { return m_modified; }
  void SetModified(bool modified) { m_modified = modified; }

  // False when the user stays; the changes are applied, discarded or left
  // as the option or the user says.
  bool ConfirmLeave();
  // Each of the six moves enabled when it is possible (flag true), or all
  // disabled.
  void EnableNavigation(bool enable);
  void OnApply();

 protected:
  // The derived dialog's apply step; true when the changes went in.
  virtual bool ApplyStep() { return true; }
  // After a move: the dialog shows the new position.
  virtual void Reload() {}
  // A move button; the derived dialog may take some over.
  virtual void OnNavigate(int id);
  // The cursor moves by the button, the view shows it, the dialog reloads.
  void Move(int id);

  // The six buttons and Apply in one row, for the derived dialog's layout.
  wxSizer* CreateNavigationSizer();
  wxComboBox* GetCellCombo() const { return m_cellCombo; }
  wxTextCtrl* GetCellEdit() const { return m_cellEdit; }
  bool IsCellEditorShown() const;

 private:
  void OnNavigateEvent(wxCommandEvent& event);

  CEditController* m_controller = nullptr;
  std::array<wxButton*, 6> m_navigation{};
  wxComboBox* m_cellCombo;
  wxTextCtrl* m_cellEdit;
  bool m_modified = false;
};
