#pragma once
// The two barline tables of a page: one row of entries per stave, in stave
// order. The stave barline table holds the barlines that cross each stave,
// the gap barline table the pieces found in the gap above a stave.

#include <cstdint>
#include <vector>

constexpr int kBarlineRowEntries = 150;

// One barline: right exclusive. Entry 0 of a row is its header instead.
struct TBarlineEntry {
  int16_t x0 = 0;
  int16_t y0 = 0;
  int16_t x1 = 0;
  int16_t y1 = 0;
  int16_t kind = 0;
};

struct TBarlineRow {
  TBarlineEntry entries[kBarlineRowEntries] = {};

  // The header's first value: the entries in use plus one (0, as in a row
  // never filled, reads as empty too).
  int Count() const { return entries[0].x0; }
  // The entries in use, 1 to Count() - 1, clipped to the row.
  int Last() const;
  // Appends an entry; false when the row is full.
  bool Add(int x0, int y0, int x1, int y1, int kind);
};

// The row header's counters of traced system barlines that end above and
// below the stave, and the pending flags of the barline being traced.
inline int16_t& EndsAbove(TBarlineRow& row) { return row.entries[0].y0; }
inline int16_t& EndsBelow(TBarlineRow& row) { return row.entries[0].x1; }
inline int16_t& PendingAbove(TBarlineRow& row) { return row.entries[0].y1; }
inline int16_t& PendingBelow(TBarlineRow& row) { return row.entries[0].kind; }

using TBarlineTable = std::vector<TBarlineRow>;
