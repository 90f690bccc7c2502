#pragma once
// What one time column holds by pitch, matched against a column of another
// staff when a rhythm is carried from one staff to the other.

#include <cstdint>

#include "score/chunks/PitchGroup.h"

struct TColumnRecord {
  const TColumnRecord* partner = nullptr;
  TPitchGroups groups;
  int32_t groupCount = 0;
};
