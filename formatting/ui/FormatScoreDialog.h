#pragma once
// "Format Score" as the score view runs it. The dialog's window is not part of
// the program yet: it counts how often it was asked for and answers Cancel,
// so that the command changes nothing.

#include "editing/controller/DocumentDialogs.h"

class CFormatScoreDialog : public CFormatScoreDlg {
 public:
  bool DoModal() override;
  // How often a Format Score dialog was run in this process.
  static int GetRunCount();
};
