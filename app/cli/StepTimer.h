// Prints how long each step of a command took since the one before.
#pragma once

#include <chrono>
#include <cstdio>

namespace zidtool {

class CStepTimer {
 public:
  CStepTimer() = default;
  // A silent timer, for a command whose output is the score itself.
  explicit CStepTimer(bool print) : m_print(print) {}

  void Mark(const char* step) {
    if (!m_print) return;
    const auto now = std::chrono::steady_clock::now();
    std::printf("%-10s %8.1f ms\n", step, std::chrono::duration<double, std::milli>(now - m_last).count());
    m_last = now;
  }

 private:
  bool m_print = true;
  std::chrono::steady_clock::time_point m_last = std::chrono::steady_clock::now();
};

}  // namespace zidtool
