#include "formatting/ui/TextStylesCommand.h"

#include <atomic>

namespace {
std::atomic<int> g_textStylesRuns{0};
}  // namespace

int32_t TTextStylesCommand::Run(int32_t current, bool fixed) {
  (void)current;
  (void)fixed;
  ++g_textStylesRuns;
  return -1;
}

int TTextStylesCommand::GetRunCount() { return g_textStylesRuns; }
