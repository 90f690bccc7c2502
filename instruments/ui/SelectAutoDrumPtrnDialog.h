#pragma once
// "Automatic Drum Track" as the score view runs it (command 33174): the
// working copy goes into the dialog's window and comes back on OK.

#include "editing/controller/DocumentDialogs.h"

class wxWindow;

class CSelectAutoDrumPtrnDialog : public CSelectAutoDrumPtrn {
 public:
  explicit CSelectAutoDrumPtrnDialog(wxWindow* parent = nullptr) : m_parent(parent) {}
  int DoModal() override;
  // How often the dialog was run in this process.
  static int GetRunCount();

 private:
  wxWindow* m_parent;
};
