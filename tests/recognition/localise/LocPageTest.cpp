/*
 * Checks how the localiser page hands out stave slots 0 to 63: made on first request, the same
 * object afterwards, and an exception carrying the number for anything outside.
 */
#include "recognition/localise/LocPage.h"

#include <gtest/gtest.h>

#include "recognition/localise/LocExc.h"

namespace {

TEST(LocPageStaves, SlotsAreCreatedOnFirstUseAndCountedUpToTheFirstGap) {
  CLocPage page(nullptr, nullptr, nullptr);
  EXPECT_EQ(page.GetStaveCount(), 0);
  EXPECT_EQ(page.GetStave(0), nullptr);
  CLocStave& first = page.GetOrCreateStave(0);
  EXPECT_EQ(&page.GetOrCreateStave(0), &first);
  EXPECT_EQ(first.GetNumber(), 0);
  page.GetOrCreateStave(1);
  page.GetOrCreateStave(3);
  // Slots 0, 1 and 3 are filled, so the count stops at empty slot 2, yet stave 3 can still be
  // fetched.
  EXPECT_EQ(page.GetStaveCount(), 2);
  EXPECT_EQ(page.GetStave(3)->GetNumber(), 3);
  page.GetOrCreateStave(63);
  EXPECT_NE(page.GetStave(63), nullptr);
}

TEST(LocPageStaves, NumbersOutsideTheSlotsThrowWithTheNumber) {
  CLocPage page(nullptr, nullptr, nullptr);
  for (int n : {64, -1, 1000}) {
    try {
      page.GetStave(n);
      ADD_FAILURE() << n;
    } catch (const CLocExc_BadNumStave& e) {
      EXPECT_EQ(e.number, n);
    }
    EXPECT_THROW(page.GetOrCreateStave(n), CLocExc_BadNumStave);
  }
}

}  // namespace
