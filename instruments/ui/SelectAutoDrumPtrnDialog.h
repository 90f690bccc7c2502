#pragma once
// "Automatic Drum Track" as the score view runs it (command 33174). Its
// window is not part of the program yet: it counts how often it was asked
// for and answers Cancel, so that the drum track stays as it is.

#include "editing/controller/DocumentDialogs.h"

class CSelectAutoDrumPtrnDialog : public CSelectAutoDrumPtrn {
 public:
  int DoModal() override;
  // How often the dialog was run in this process.
  static int GetRunCount();
};
