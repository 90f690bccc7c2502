#pragma once
// Five 25-byte maps from staff positions to General MIDI drum notes, one per
// visible line count of a percussion staff.

#include <array>
#include <cstdint>

class CZidReader;
class CZidWriter;

// Entry i plays on the position code 0x87FF8 + i; 0 plays nothing.
using TPercussionMap = std::array<uint8_t, 25>;

// Clears the map and fills the preset drum set of the kind (1 to 5); a map
// of any other kind stays cleared.
void FillPercussionPreset(int kind, uint8_t* map);

struct TPercussionMaps {
  static constexpr int kKinds = 5;
  static constexpr int kEntries = 25;
  // Entry i of a map belongs to the position code 0x87FF8 + i; entry 12 is
  // the middle of the staff.
  static constexpr int32_t kFirstPosition = 0x87FF8;
  static constexpr int32_t kLastPosition = kFirstPosition + kEntries - 1;
  static constexpr int kMiddleEntry = 12;

  // Every kind holds its preset.
  TPercussionMaps();
  void ResetToPresets();

  // 125 bytes from version 576 on; before, 25 bytes into the map of kind 5.
  void Read(CZidReader& reader);
  void Write(CZidWriter& writer) const;

  // The map kind of a staff with n visible lines: a staff without visible
  // lines counts as five.
  static int KindForLines(int lines);
  // The drum note at the position; 0 when the position plays none or lies
  // outside the map.
  int GetNote(int kind, int32_t position) const;
  // The position of the first entry that plays the note; -1 when none does.
  int32_t FindPosition(int kind, int note) const;
  // Stores the note; a position outside the map or a kind outside 1 to 5
  // stores nothing.
  void SetNote(int32_t position, int kind, int note);
  // The note goes to the entry; where it stood before, the entry's former
  // note takes its place.
  void PlaceNote(int kind, int entry, int note);
  // Maps for a staff that plays the used notes (256 flags by note number);
  // returns the kind the staff is to use.
  int BuildFromUsedNotes(const bool* used);
  // 0 when all 125 bytes are equal, else the sign of the first difference.
  int Compare(const TPercussionMaps& other) const;

  uint8_t* Map(int kind) { return bytes.data() + (kind - 1) * kEntries; }
  const uint8_t* Map(int kind) const { return bytes.data() + (kind - 1) * kEntries; }

  std::array<uint8_t, kKinds * kEntries> bytes;
};
