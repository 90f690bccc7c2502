#pragma once
// The symbol sequence's measure table and the rules by which it divides a
// stave into measures: for every barline index a slot holding, per stave,
// three values (clef code, key result, second key value) and a row of nine
// boxes (0 the clef and later the barline box, 1 to 7 the key's accidentals,
// 8 the box the column analysis may set). Every stage reaches a stave's
// barline block and its row through one map, so that ossia staves inserted
// after barline detection address the same block in every stage.

#include <array>
#include <cstdint>
#include <vector>

#include "recognition/page/BarlineTable.h"
#include "recognition/page/RleRect.h"

struct TStaveRecord;
struct TStaveTable;

constexpr int kMeasureTableStaves = 100;
constexpr int kMeasureRowBoxes = 9;

struct TMeasureSlot {
  std::array<std::array<int16_t, kMeasureTableStaves>, 3> values{};
  std::array<std::array<TRleRect, kMeasureRowBoxes>, kMeasureTableStaves> rows{};
};

// barlines + 3 slots, zero-filled; std::bad_alloc when memory is missing.
std::vector<TMeasureSlot> MakeMeasureTable(int barlines);

// Where the stages keep one stave: its block of the stave barline table
// (detection found no ossia, so an ossia stave shares the block of the stave
// it belongs to, the one after it) and its row of the measure table (its
// own). -1 for a stave beyond the blocks or the rows.
struct TStaveBlock {
  int block = -1;
  int row = -1;
};
std::vector<TStaveBlock> MapStaveBlocks(const TStaveTable& staves, int blockCount);

// The largest entry count (first header value) over the mapped blocks.
int LargestBarlineCount(const TBarlineTable& blocks, const std::vector<TStaveBlock>& map);

// A block of at most one entry gets a closing entry from the line end less
// two units to the line end, so that the stretch after the last barline is a
// measure too. Answers the first measure index: 2 when entry 1 begins within
// a line spacing of the line start (it is the start barline), else 1.
int CloseBarlineBlock(TBarlineRow& row, const TStaveRecord& stave, int unit);

// A barline that ends less than H / 8 right of the line start stands at the
// stave's start: its right end becomes m, the end of the clef and key area.
void StretchStartBarline(TBarlineEntry& entry, int lineStart, int H, int m);

// The right end of measure l of a block of n - 1 entries (l from 1 to n):
// the right end of entry l, for l = n the line end. False for l = n when the
// stretch after the last entry is shorter than H / 4: no measure.
bool MeasureEnd(const TBarlineRow& row, int l, int n, int lineEnd, int H, int& end);
