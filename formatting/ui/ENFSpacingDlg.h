#pragma once
// The Spacing dialog as the score view opens it: the view hands it the edit
// controller and runs it; every change goes into the score while it is open.
// The window with the table of staves is supplied by its runner; until one
// is installed the dialog ends at once as cancelled, having changed
// nothing.

#include <functional>

#include "platform/hooks/ProgramHook.h"

class CEditController;
class wxWindow;

class CENFSpacingDlg {
 public:
  enum : int { kOk = 1, kCancelled = 2 };
  using Runner = std::function<int(CENFSpacingDlg&)>;
  static CProgramHook<Runner>& RunnerHook();

  explicit CENFSpacingDlg(wxWindow* parent) : m_parent(parent) {}

  void SetEditController(CEditController* controller) { m_controller = controller; }
  CEditController* GetEditController() const { return m_controller; }
  wxWindow* GetParent() const { return m_parent; }

  int DoModal();

 private:
  wxWindow* m_parent;
  CEditController* m_controller = nullptr;
};
