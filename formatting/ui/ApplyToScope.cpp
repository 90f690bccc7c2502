#include "formatting/ui/ApplyToScope.h"

#include <array>
#include <cstddef>

namespace {

constexpr std::array<int32_t, 5> kApplyToScopes{128, 4, 32, 8, 16};
constexpr std::array<int32_t, 2> kRelinkScopes{128, 8};

}  // namespace

int32_t GetApplyToScope(int index) {
  if (index < 0 || index >= static_cast<int>(kRelinkScopes.size())) return -1;
  return kRelinkScopes[static_cast<size_t>(index)];
}

int FindApplyToIndex(int32_t scope) {
  for (size_t i = 0; i < kApplyToScopes.size(); ++i) {
    if (kApplyToScopes[i] == scope) return static_cast<int>(i);
  }
  return -1;
}
