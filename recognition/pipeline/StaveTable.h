#pragma once
// The page recogniser's table of the staves found on a page.

#include <cstdint>

#include "recognition/pipeline/StaffLines.h"

constexpr int kMaxStaves = 36;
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
  TStaveRecord* currentRecord = nullptr;
  TStaveRecord staves[kMaxStaves] = {};
};
