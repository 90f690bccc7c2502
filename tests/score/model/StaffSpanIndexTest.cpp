// The staff finds its spans by id through an index that must follow every
// change of the list and of the ids.

#include <gtest/gtest.h>

#include "notation/SlurChunkData.h"
#include "notation/TempoChunkData.h"
#include "score/model/ScoreObject.h"
#include "score/model/Staff.h"

TEST(StaffSpanIndex, FindsSpansThroughAddsRemovesAndNewIds) {
  CStaff staff(1);
  auto* a = staff.AddSpan(std::make_unique<CSlurChunkData>(10));
  EXPECT_EQ(staff.FindSpanById(10), a);
  EXPECT_EQ(staff.FindSpanById(11), nullptr);
  auto* b = staff.AddSpan(std::make_unique<CSlurChunkData>(11), 0);
  EXPECT_EQ(staff.FindSpanById(11), b);

  // Ids given anew (a paste renumbers what it copies) are found at once.
  b->SetId(20);
  EXPECT_EQ(staff.FindSpanById(11), nullptr);
  EXPECT_EQ(staff.FindSpanById(20), b);

  staff.RemoveSpan(a);
  EXPECT_EQ(staff.FindSpanById(10), nullptr);
  delete a;
  a = staff.AddSpan(std::make_unique<CSlurChunkData>(10));
  EXPECT_EQ(staff.FindSpanById(10), a);
}

TEST(StaffSpanIndex, OfTwoSpansWithOneIdTheLaterIsFoundAndTheOtherAfterIt) {
  // Only a damaged file gives two spans one id; the later in the list wins,
  // wherever it was put, and the other is found once the later has gone.
  CStaff staff(1);
  auto* first = staff.AddSpan(std::make_unique<CSlurChunkData>(7));
  auto* second = staff.AddSpan(std::make_unique<CSlurChunkData>(7));
  EXPECT_EQ(staff.FindSpanById(7), second);
  auto* front = staff.AddSpan(std::make_unique<CSlurChunkData>(7), 0);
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
  staff.AddSpan(std::make_unique<CSlurChunkData>(1));
  EXPECT_FALSE(staff.HasTempoLines());
  auto* line = staff.AddSpan(std::make_unique<CAccelerandoChunkData>(2, 0));
  EXPECT_TRUE(staff.HasTempoLines());
  staff.RemoveSpan(line);
  EXPECT_FALSE(staff.HasTempoLines());
  delete line;
}
