#pragma once
// The five item pools of a score's layout. Staff rows and page lines keep
// indices into them, never pointers, so the pools may move as they grow.

#include "score/layout/DisplayItem.h"
#include "score/layout/StaffSlot.h"

struct TLayoutPools {
  TDisplayItemPool displayItems;
  TNudgeHandlePool nudgeHandles;
  TVelocityHandlePool velocityHandles;
  TTempoPointPool tempoPoints;
  TStaffSlotPool staffSlots;
};
