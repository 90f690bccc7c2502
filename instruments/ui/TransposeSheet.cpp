#include "instruments/ui/TransposeSheet.h"

#include <atomic>

namespace {
std::atomic<int> g_transposeRequests{0};
}  // namespace

CProgramHook<TTransposeRunner>& TransposeRunnerHook() {
  static CProgramHook<TTransposeRunner> hook;
  return hook;
}

ETransposeOutcome RunTransposeSheet(CEditController& controller, CScoreSelection* selection) {
  if (const TTransposeRunner runner = TransposeRunnerHook().Get()) return runner(controller, selection);
  ++g_transposeRequests;
  return ETransposeOutcome::kCancelled;
}

int GetTransposeSheetRequests() { return g_transposeRequests; }
