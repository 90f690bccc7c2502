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

  // Entry i of a map belongs to the position code 0x87FF8 + i.
  static constexpr int32_t kFirstPosition = 0x87FF8;

  // The map kind of a staff with n visible lines (n at least 1).
  static int KindForLines(int lines);
  // The drum note at the position; 0 when the position plays none or lies
  // outside the map.
  int GetNote(int kind, int32_t position) const;
  // The position of the first entry that plays the note; -1 when none does.
  int32_t FindPosition(int kind, int note) const;

  uint8_t* Map(int kind) { return bytes.data() + (kind - 1) * kEntries; }
  const uint8_t* Map(int kind) const { return bytes.data() + (kind - 1) * kEntries; }

  std::array<uint8_t, kKinds * kEntries> bytes;
};
