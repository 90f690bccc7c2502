/*
 * Starts the dialog through an installable runner held in one function-local static, and forwards
 * collected changes when some were set.
 */
#include "formatting/ui/EMFSystemDlg.h"

CProgramHook<CEMFSystemDlg::Runner>& CEMFSystemDlg::RunnerHook() {
  static CProgramHook<Runner> runner;
  return runner;
}

int CEMFSystemDlg::DoModal() {
  const Runner runner = RunnerHook().Get();
  return runner ? runner(*this) : kCancelled;
}

void CEMFSystemDlg::ApplyToNewScore(CScore& score, CEditTransaction& transaction) {
  if (m_collected) m_collected(score, transaction);
}
