#pragma once
// The System Manager as the score view opens it: the view hands it the edit
// controller, runs it and acts on its result. The window with the table of
// staves is supplied by its runner; until one is installed the dialog ends
// at once as cancelled, having changed nothing.

#include <functional>
#include <utility>

#include "platform/hooks/ProgramHook.h"

class CEditController;
class CEditTransaction;
class CScore;
class wxWindow;

class CEMFSystemDlg {
 public:
  // The results: changes applied in place, cancelled, and "Apply to New".
  enum : int { kApplied = 1, kCancelled = 2, kApplyToNew = 6 };
  using Runner = std::function<int(CEMFSystemDlg&)>;
  static CProgramHook<Runner>& RunnerHook();

  explicit CEMFSystemDlg(wxWindow* parent) : m_parent(parent) {}

  void SetEditController(CEditController* controller) { m_controller = controller; }
  CEditController* GetEditController() const { return m_controller; }
  // Insert-staff mode: the dialog opens to insert a staff above or below
  // the selected one.
  void SetInsertStaff(bool insert) { m_insertStaff = insert; }
  bool IsInsertStaff() const { return m_insertStaff; }
  wxWindow* GetParent() const { return m_parent; }
  // The window the mouse wheel scrolls while the dialog is open: the score
  // view's.
  void SetWheelTarget(wxWindow* target) { m_wheelTarget = target; }
  wxWindow* GetWheelTarget() const { return m_wheelTarget; }

  int DoModal();
  // After "Apply to New": the collected changes into the first part of the
  // new document's score, in the new document's transaction.
  void ApplyToNewScore(CScore& score, CEditTransaction& transaction);
  // What the window collected for ApplyToNewScore; nothing by default.
  void SetCollectedChanges(std::function<void(CScore&, CEditTransaction&)> changes) {
    m_collected = std::move(changes);
  }

 private:
  wxWindow* m_parent;
  wxWindow* m_wheelTarget = nullptr;
  CEditController* m_controller = nullptr;
  bool m_insertStaff = false;
  std::function<void(CScore&, CEditTransaction&)> m_collected;
};
