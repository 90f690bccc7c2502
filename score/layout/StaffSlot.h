#pragma once
// One regular staff's place on a page line: where the staff sits vertically
// within the line, also when it is hidden there, so that the editor can move
// between staves line by line.

#include <cstdint>

#include "score/layout/ItemPool.h"

class CPageLine;
class CStaff;
class CStaffRow;
struct TStaffSlot;

using TStaffSlotPool = CItemPool<TStaffSlot>;

struct TStaffSlot {
  TStaffSlotPool* pool = nullptr;  // null marks a free slot
  int32_t index = -1;
  CStaff* staff = nullptr;
  CStaffRow* row = nullptr;  // null while the staff is hidden on the line
  CPageLine* line = nullptr;
  int32_t x = 0;
  // Vertical centre of the staff within the line.
  int32_t y = 0;
  // On screen, updated when the line is drawn.
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};
