#pragma once
// The page recogniser's table of the staves found on a page.

#include <algorithm>
#include <cstdint>

#include "recognition/page/StaffLines.h"

constexpr int kMaxStaves = 36;

// Group flags: the next stave belongs to the same system; this stave
// continues the system of the previous one.
constexpr int32_t kGroupContinued = 4;
constexpr int32_t kGroupContinues = 8;
// Split flags of a system split at a vertical gap: the left part, its last
// stave, the right part, its first stave.
constexpr int32_t kSplitLeft = 1;
constexpr int32_t kSplitLeftFirst = 2;
constexpr int32_t kSplitLeftLast = 4;
constexpr int32_t kSplitRight = 16;
constexpr int32_t kSplitRightFirst = 32;
constexpr int32_t kSplitRightLast = 64;
constexpr int kMaxStaveSamples = 9;

struct TStaveRecord {
  int32_t groupFlags = 0;
  int32_t linkFlags = 0;
  int32_t barlineFlags = 0;
  int32_t bracketWords[4] = {};
  int32_t lineWeight = 0;
  int32_t lineSpacing = 0;
  int32_t drift = 0;
  int32_t xStart = 0;  // where the lines begin
  int32_t xEnd = 0;    // where they end
  int32_t startOffset = 0;
  int32_t endOffset = 0;
  int32_t alignmentMode = 0;
  int32_t endTrim[4] = {};
  int32_t sampleCount = 0;
  int32_t splitFlags = 0;
  int32_t ossiaMark = 0;
  // Line samples ordered by x, the first at xStart and the last at xEnd.
  TStaffLines samples[kMaxStaveSamples] = {};
};

struct TStaveTable {
  int32_t count = 0;
  int32_t previous = 0;
  int32_t current = 0;
  int32_t next = 0;
  int32_t skew = 0;
  // The skew unrounded, when it was measured finer than whole columns.
  double skewExact = 0;
  TStaveRecord* currentRecord = nullptr;
  TStaveRecord staves[kMaxStaves] = {};
};

// Inserts the record at the index, the later records moving down by one.
// False, with the table unchanged, when the table is full or the index lies
// outside 0 to count.
bool InsertStaveRecord(TStaveTable& table, int index, const TStaveRecord& record);

// The neighbour of a stave for the measure scans: from the given index, the
// first stave without the ossia mark going up (down); a right part of a split
// system has the upper neighbour of its left part, and a left part the lower
// neighbour of its right part. -1 when there is none.
int PreviousStaveSkippingOssias(const TStaveTable& table, int from);
int NextStaveSkippingOssias(const TStaveTable& table, int from);

// On a page of an even number of staves that pair off into two-stave systems,
// every pair is linked at the right end unless half or more of them lack the
// link.
void PairStaves(TStaveTable& table);

// The y of a sample's top and bottom lines, and a stave's last sample.
inline int TopLine(const TStaffLines& lines) { return lines.y[0]; }
inline int BottomLine(const TStaffLines& lines) { return lines.y[std::clamp(lines.count - 1, 0, kMaxStaffLines - 1)]; }
inline const TStaffLines& LastSample(const TStaveRecord& stave) {
  return stave.samples[std::clamp(stave.sampleCount - 1, 0, kMaxStaveSamples - 1)];
}
