#include "instruments/ui/SelectAutoDrumPtrnDialog.h"

#include <atomic>

namespace {
std::atomic<int> g_drumPatternRuns{0};
// Anything but OK, Modify and New Pattern.
constexpr int kCancel = 2;
}  // namespace

int CSelectAutoDrumPtrnDialog::DoModal() {
  ++g_drumPatternRuns;
  return kCancel;
}

int CSelectAutoDrumPtrnDialog::GetRunCount() { return g_drumPatternRuns; }
