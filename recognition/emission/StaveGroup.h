#pragma once
// The page builder's view of a page's staves: one group for each system of
// the page, each entry one stave of the stave table.

#include <cstdint>
#include <memory>
#include <vector>

struct TStaveGroup;

struct TStaveEntry {
  // Page pixels, right and bottom as the stave's last sample and bottom line.
  int16_t left = 0;
  int16_t top = 0;
  int16_t right = 0;
  int16_t bottom = 0;
  int32_t staveIndex = 0;  // in the stave table
  uint8_t ossia = 0;
  int32_t lineCount = 0;
  int32_t lineSpacing = 0;  // pixels
  TStaveGroup* group = nullptr;

  // The vertical position code of a page y: 0x800400 at the stave's centre,
  // 512 more for every line spacing above it.
  int32_t GetPitchPosition(int y) const;
};

struct TStaveGroup {
  // The union of the staves' rectangles.
  int16_t left = 0;
  int16_t top = 0;
  int16_t right = 0;
  int16_t bottom = 0;
  std::vector<std::unique_ptr<TStaveEntry>> staves;
};

using TStaveGroupList = std::vector<std::unique_ptr<TStaveGroup>>;
