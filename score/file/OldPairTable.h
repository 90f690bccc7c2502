#pragma once
// A table of value pairs that score files older than version 512 carry; the
// old-file converter reads it into its working context and gives the values
// their meaning.

#include <array>
#include <cstdint>

class CZidReader;

struct TOldPairEntry {
  int16_t first = 0;
  int16_t second = 0;
  // The converter's own; reading leaves it as it was.
  int16_t third = 0;
};

struct TOldPairTable {
  static constexpr int kCapacity = 128;

  // A 16-bit count, then that many pairs of 16-bit values. The count is kept
  // as stored, also when it is 0, negative or above the capacity; pairs past
  // the capacity are read past. False, with the reader marked damaged at the
  // first pair and no pair read, when the pairs would pass the end of the
  // data.
  bool Read(CZidReader& reader);

  int16_t count = 0;
  std::array<TOldPairEntry, kCapacity> entries{};
};
