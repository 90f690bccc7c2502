// The staff finds its spans by id through an index that must follow every
// change of the list and of the ids.

#include <gtest/gtest.h>

#include "notation/SlurChunkData.h"
#include "notation/TempoChunkData.h"
#include "score/model/ScoreObject.h"
#include "score/model/Staff.h"

TEST(StaffSpanIndex, FindsSpansThroughAddsRemovesAndNewIds) {
  CStaff staff(1);
  auto* a = new CSlurChunkData(10);
  auto* b = new CSlurChunkData(11);
  staff.AddSpan(a);
  EXPECT_EQ(staff.FindSpanById(10), a);
  EXPECT_EQ(staff.FindSpanById(11), nullptr);
  staff.AddSpan(b, 0);
  EXPECT_EQ(staff.FindSpanById(11), b);

  // Ids given anew (a paste renumbers what it copies) are found at once.
  b->SetId(20);
  EXPECT_EQ(staff.FindSpanById(11), nullptr);
  EXPECT_EQ(staff.FindSpanById(20), b);

  staff.RemoveSpan(a);
  EXPECT_EQ(staff.FindSpanById(10), nullptr);
  delete a;
  staff.AddSpan(a = new CSlurChunkData(10));
  EXPECT_EQ(staff.FindSpanById(10), a);
}

TEST(StaffSpanIndex, OfTwoSpansWithOneIdTheLaterIsFoundAndTheOtherAfterIt) {
  // Only a damaged file gives two spans one id; the later in the list wins,
  // wherever it was put, and the other is found once the later has gone.
  CStaff staff(1);
  auto* first = new CSlurChunkData(7);
  auto* second = new CSlurChunkData(7);
  auto* front = new CSlurChunkData(7);
  staff.AddSpan(first);
  staff.AddSpan(second);
  EXPECT_EQ(staff.FindSpanById(7), second);
  staff.AddSpan(front, 0);
  EXPECT_EQ(staff.FindSpanById(7), second);
  staff.RemoveSpan(second);
  delete second;
  EXPECT_EQ(staff.FindSpanById(7), first);
  staff.RemoveSpan(first);
  delete first;
  EXPECT_EQ(staff.FindSpanById(7), front);
}

TEST(StaffSpanIndex, TheStaffKnowsWhetherATempoLineLiesOnIt) {
  CStaff staff(1);
  staff.AddSpan(new CSlurChunkData(1));
  EXPECT_FALSE(staff.HasTempoLines());
  auto* line = new CAccelerandoChunkData(2, 0);
  staff.AddSpan(line);
  EXPECT_TRUE(staff.HasTempoLines());
  staff.RemoveSpan(line);
  EXPECT_FALSE(staff.HasTempoLines());
  delete line;
}
