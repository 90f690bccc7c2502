#pragma once
// The barlines of a system's staves lined up across them: a barline that most
// of the staves have is given to those that miss it, one that few have is
// dropped, and the staves agree on each barline's kind. Barline detection
// aligns each group of linked staves so; the system barlines stage aligns
// each system of the page builder before writing its measures' barlines.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "recognition/page/BarlineTable.h"

// A system as the passes walk it: its staves' indices with the x and y where
// the page builder placed each, and the system's box.
struct TSystemView {
  std::vector<int> staves;
  std::vector<int> x;
  std::vector<int> y;
  int top = 0;
  int bottom = 0;
  int right = 0;
};

namespace barlinerow {

// A row's header count (the entries in use plus one) clipped to the row, and
// the entries it marks in use.
inline int Header(const TBarlineRow& row) { return std::clamp(row.Count(), 0, kBarlineRowEntries); }
inline void SetHeader(TBarlineRow& row, int count) { row.entries[0].x0 = static_cast<int16_t>(count); }
inline bool Has(const TBarlineRow& row, int j) { return j >= 1 && j < Header(row); }
inline int LeftAt(const TBarlineRow& row, int j) { return Has(row, j) ? row.entries[j].x0 : 0; }
// Entry j removed (the entries after it move up), or inserted before the
// entry now at j: false when the row is full or j lies outside it.
void RemoveEntry(TBarlineRow& row, int j);
bool InsertEntry(TBarlineRow& row, int j, const TBarlineEntry& entry);

struct TAligner {
  TBarlineTable& rows;
  const TSystemView& system;
  int unit;

  TBarlineRow& Row(int k) { return rows[static_cast<size_t>(system.staves[static_cast<size_t>(k)])]; }
  int Size() const { return static_cast<int>(system.staves.size()); }
  int LargestHeader() {
    int largest = 0;
    for (int k = 0; k < Size(); ++k) largest = std::max(largest, Header(Row(k)));
    return largest;
  }

  // The rows aligned; each row's header set to the fewest barlines any row
  // keeps, whose kinds are then voted.
  void Align();
  // The staves of a system agree on each barline's kind.
  void VoteKinds(int header);
};

}  // namespace barlinerow
