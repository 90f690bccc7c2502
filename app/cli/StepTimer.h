// Prints how long each step of a command took since the one before.
#pragma once

#include <chrono>
#include <cstdio>

namespace zidtool {

class CStepTimer {
 public:
  void Mark(const char* step) {
    const auto now = std::chrono::steady_clock::now();
    std::printf("%-10s %8.1f ms\n", step, std::chrono::duration<double, std::milli>(now - m_last).count());
    m_last = now;
  }

 private:
  std::chrono::steady_clock::time_point m_last = std::chrono::steady_clock::now();
};

}  // namespace zidtool
