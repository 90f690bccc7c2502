#pragma once
// Five 25-byte maps from staff positions to General MIDI drum notes, one per
// visible line count of a percussion staff.

#include <array>
#include <cstdint>

class CZidReader;
class CZidWriter;

struct TPercussionMaps {
  static constexpr int kKinds = 5;
  static constexpr int kEntries = 25;

  TPercussionMaps() { bytes.fill(0); }

  // 125 bytes from version 576 on; before, 25 bytes into the map of kind 5.
  void Read(CZidReader& reader);
  void Write(CZidWriter& writer) const;

  uint8_t* Map(int kind) { return bytes.data() + (kind - 1) * kEntries; }
  const uint8_t* Map(int kind) const { return bytes.data() + (kind - 1) * kEntries; }

  std::array<uint8_t, kKinds * kEntries> bytes;
};
