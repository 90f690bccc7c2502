#pragma once
// The rows at which the head finders look for heads: up to 100 pairs of a
// step code and the row of its centre.

#include <array>

struct TStepRow {
  int step = 0;
  int y = 0;
};

struct TStepRowTable {
  static constexpr int kCapacity = 100;
  std::array<TStepRow, kCapacity> rows{};
  int count = 0;
};
