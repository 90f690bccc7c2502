/*
 * Reads the monotonic steady clock, keeping the low 32 bits of its milliseconds.
 */
#include "playback/vst/PlayerEngineClock.h"

#include <chrono>

uint32_t CSystemEngineClock::Now() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}
