/*
 * Holds one process-wide atomic flag, off at start, which concurrent threads can read and set.
 */
#include "score/layout/DisplayModes.h"

#include <atomic>

namespace {
std::atomic<bool> g_hiddenSymbolsMode{false};
}  // namespace

bool IsHiddenSymbolsMode() { return g_hiddenSymbolsMode.load(); }

void SetHiddenSymbolsMode(bool on) { g_hiddenSymbolsMode.store(on); }
