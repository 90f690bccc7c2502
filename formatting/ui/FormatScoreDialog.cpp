#include "formatting/ui/FormatScoreDialog.h"

#include <atomic>

namespace {
std::atomic<int> g_formatScoreRuns{0};
}  // namespace

bool CFormatScoreDialog::DoModal() {
  ++g_formatScoreRuns;
  return false;
}

int CFormatScoreDialog::GetRunCount() { return g_formatScoreRuns; }
