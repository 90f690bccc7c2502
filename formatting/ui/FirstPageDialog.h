#pragma once
// The "Header" dialog (title, composer and their styles) as the score view
// runs it. Its window is not part of the program yet: it counts how often it
// was asked for and answers Cancel, so that the header stays as it is.

#include "editing/controller/DocumentDialogs.h"

class CFirstPageDialog : public CFirstPageDlg {
 public:
  bool DoModal() override;
  // How often a Header dialog was run in this process.
  static int GetRunCount();
};
