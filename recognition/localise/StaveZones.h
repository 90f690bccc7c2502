#pragma once
// The three bands of a stave that the column scans look at: zone A above the
// stave, zone B the stave itself with margins, zone C below it, for the whole
// stave or for one section of it between two x intervals of the symbol
// driver. Each zone keeps clear of the neighbouring staves.

#include <array>
#include <cstdint>
#include <span>

#include "recognition/page/RleRect.h"

struct TStaveRecord;

struct TStaveZones {
  // The driver copies the start and end x of the stave's first interval into
  // values 0 and 2; a section never starts left of value 2.
  std::array<int16_t, 4> header{};
  TRleRect above;   // zone A
  TRleRect inside;  // zone B
  TRleRect below;   // zone C
};

// The line tables of a stave and its neighbours, null where there is none.
// The upper neighbour of zone A skips the staves the recogniser marks.
struct TStaveRefs {
  const TStaveRecord* previous = nullptr;
  const TStaveRecord* current = nullptr;
  const TStaveRecord* next = nullptr;
  const TStaveRecord* previousUnmarked = nullptr;
};

// The driver's x intervals of one stave: sections lie between them.
struct TStaveSections {
  static constexpr int kCapacity = 64;
  struct TInterval {
    int start = 0;
    int end = 0;
  };
  int count = 0;  // n: intervals first .. n - 1 are in use
  int first = 0;  // f
  std::array<TInterval, kCapacity> intervals{};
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
