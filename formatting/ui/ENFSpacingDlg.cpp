/*
 * Runs the dialog through a runner copied from one hook shared by all instances.
 */
#include "formatting/ui/ENFSpacingDlg.h"

CProgramHook<CENFSpacingDlg::Runner>& CENFSpacingDlg::RunnerHook() {
  static CProgramHook<Runner> runner;
  return runner;
}

int CENFSpacingDlg::DoModal() {
  const Runner runner = RunnerHook().Get();
  return runner ? runner(*this) : kCancelled;
}
