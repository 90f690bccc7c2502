#pragma once
// What the new-score dialog says of a part to build: staves, lines and bars,
// brackets and instruments of the staves, their clefs and keys, spacing, the
// part's name and header flags.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One staff of the description's staff layout.
struct TPartStaffEntry {
  uint8_t templateIndex = 0;
  uint16_t bracketFlags = 0;
};

struct TPartInfo {
  static constexpr size_t kTableSize = 64;
  static constexpr size_t kMaxStaves = 100;
  // Staves of a piano system are joined and panned apart.
  static constexpr int32_t kPianoSystem = 1;
  // Every staff takes the clef of table entry 1 and no key signature.
  static constexpr int32_t kSameClefSystem = 7;

  int32_t systemType = 0;
  int32_t insertClefs = 0;
  // Distance between staff lines, tenths of a point.
  int32_t lineSpacing = 0;
  std::string partName;
  int32_t showTitle = 0;
  int32_t showComposer = 0;
  int32_t staffCount = 1;
  int32_t lineCount = 1;
  int32_t barsPerLine = 1;
  int32_t staffSpacing = 0;
  int32_t systemSpacing = 0;
  // Start clef kind and key (sharps positive, flats negative) per staff.
  std::array<int32_t, kTableSize> clefs{};
  std::array<int32_t, kTableSize> keys{};
  // Instrument template and bracket flags per staff (at most kMaxStaves).
  std::vector<TPartStaffEntry> staves;
};
