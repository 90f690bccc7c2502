#pragma once
// What a net answers about one rectangle of the page, and the rectangle and
// ranked list a caller hands it.

#include <cstdint>
#include <memory>
#include <vector>

namespace morvane {

struct Rect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// All zero when empty: class 0, score 0.
struct SymbolData {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t classId = 0;
  float score = 0;
};

using SymbolDataPtr = std::shared_ptr<SymbolData>;

struct RankedEntry {
  int32_t classId = 0;
  float probability = 0;
  int32_t reserved = 0;  // the caller's; the nets leave it alone
};

// The caller sizes the entries; entry j receives the j-th best class.
struct RankedRequest {
  Rect rect;
  std::vector<RankedEntry> entries;
};

}  // namespace morvane
