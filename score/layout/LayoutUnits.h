#pragma once
// Layout sums taken in 64 bits and brought back into the 32-bit range, so
// that lengths read from a damaged file cannot overflow the layout arithmetic.

#include <algorithm>
#include <cstdint>
#include <limits>

constexpr int32_t ClampToLayout(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}
