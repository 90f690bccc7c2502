#pragma once
// What the column scans of a stave are handed and what they fill: the stave
// with its neighbours, the two profile buffers, and the lists of column
// runs. The stave zones, the measure columns and the symbol steps all walk
// these, so they lie under every stage.

#include <array>
#include <cstdint>
#include <span>

struct TStaveRecord;

// The line tables of a stave and its neighbours, null where there is none.
// The upper neighbour of zone A skips the staves the recogniser marks.
struct TStaveRefs {
  const TStaveRecord* previous = nullptr;
  const TStaveRecord* current = nullptr;
  const TStaveRecord* next = nullptr;
  const TStaveRecord* previousUnmarked = nullptr;
};

// What the per-stave steps are handed with a stave: the line tables and the
// two profile buffers of the column scans.
struct TStaveContext {
  TStaveRefs staves;
  std::span<uint16_t> zoneProfile;
  std::span<uint16_t> strokeProfile;
};

// A list of column runs: value 0 the end index (the next free one; 4 when
// empty), value 1 the first index of the entries the current pass appended,
// 2 and 3 spare, then entries of four values from index 4: x, width, value
// and extra, whose meaning is the building operation's. A reader stops at
// the end index or at an entry of x kRunListSentinel.
struct TRunList {
  static constexpr int kCapacity = 3000;
  static constexpr int kShortCapacity = 1000;
  static constexpr int16_t kSentinel = 32767;
  std::array<int16_t, kCapacity> values{4, 4};

  int End() const { return values[0]; }
  int First() const { return values[1]; }
  int EntryCount() const { return (End() - 4) / 4; }
  int16_t* Entry(int index) { return &values[static_cast<size_t>(index)]; }
  const int16_t* Entry(int index) const { return &values[static_cast<size_t>(index)]; }
};
