#include "formatting/ui/FirstPageDialog.h"

#include <atomic>

namespace {
std::atomic<int> g_firstPageRuns{0};
}  // namespace

bool CFirstPageDialog::DoModal() {
  ++g_firstPageRuns;
  return false;
}

int CFirstPageDialog::GetRunCount() { return g_firstPageRuns; }
