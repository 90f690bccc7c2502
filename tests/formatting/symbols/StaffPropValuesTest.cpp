/*
 * Checks the values behind a staff properties dialog: the line data of each staff type row, the
 * scope, and which controls are enabled. FindStaffType is the reverse of GetStaffType and sets
 * staffType to the row it finds. ComputeStaffPropEnabling works from the current values, so it has
 * to be called again after each change.
 */
#include "formatting/symbols/StaffPropValues.h"

#include <gtest/gtest.h>

namespace {

TEST(StaffPropValues, TwoLinePercussionIsThreeLinesWithTheMiddleHidden) {
  TStaffPropValues values;
  values.staffType = 6;
  int32_t lines = 0;
  int32_t reference = 0;
  uint32_t hidden = 0;
  int32_t kind = 0;
  values.GetStaffType(lines, reference, hidden, kind);
  EXPECT_EQ(lines, 3);
  EXPECT_EQ(reference, 0x8002);
  // The mask has one bit per line, so 2 hides the second of the three lines and the dialog counts
  // two.
  EXPECT_EQ(hidden, 2u);
  EXPECT_EQ(kind, TStaffTypeRow::kPercussion);
  EXPECT_EQ(values.PercussionDialogLines(), 2);
  values.staffType = 7;
  EXPECT_EQ(values.PercussionDialogLines(), 3);

  EXPECT_TRUE(values.FindStaffType(3, 0x8002, 2, TStaffTypeRow::kPercussion));
  EXPECT_EQ(values.staffType, 6);
  EXPECT_TRUE(values.FindStaffType(5, 0x8000, 0, TStaffTypeRow::kTablature));
  EXPECT_EQ(values.staffType, 2);
  // The same reference matched with five lines, but no row offers seven; staffType is not checked
  // after this miss.
  EXPECT_FALSE(values.FindStaffType(7, 0x8000, 0, TStaffTypeRow::kTablature));
  // The custom row's lines are its tuning's strings.
  values.tuning.count = 7;
  EXPECT_TRUE(values.FindStaffType(7, 0x8001, 0, TStaffTypeRow::kTablature));
  EXPECT_EQ(values.staffType, staffprop::kCustomTabRow);
}

TEST(StaffPropValues, WholeScoreScopeOnlyShows) {
  TStaffPropValues values;
  values.visibility = true;
  values.hideOrShow = 0;
  EXPECT_TRUE(ComputeStaffPropEnabling(values, false).hide);
  // Setting the field alone is not enough: ScopeChanged switches hideOrShow from 0 to 1, since
  // hiding is not offered for the whole score.
  values.scope = staffprop::kScopeAll;
  values.ScopeChanged();
  EXPECT_EQ(values.hideOrShow, 1);
  const TStaffPropEnabling e = ComputeStaffPropEnabling(values, false);
  EXPECT_FALSE(e.hide);
  EXPECT_TRUE(e.show);
  // A scope the user chose stays when the staff type changes.
  values.StaffTypeChanged();
  EXPECT_EQ(values.scope, staffprop::kScopeAll);
  TStaffPropValues fresh;
  // ScopeChanged is not called here, so the 3 does not count as a choice and the change of staff
  // type replaces it.
  fresh.scope = 3;
  fresh.StaffTypeChanged();
  EXPECT_EQ(fresh.scope, staffprop::kScopePart);
}

TEST(StaffPropValues, ControlsFollowTheChosenRow) {
  TStaffPropValues values;
  values.staffType = 4;
  // The row alone does not enable the custom tablature control; applyType and tablature are still
  // unset.
  EXPECT_FALSE(ComputeStaffPropEnabling(values, false).customTab);
  values.applyType = true;
  values.tablature = true;
  TStaffPropEnabling e = ComputeStaffPropEnabling(values, false);
  EXPECT_TRUE(e.customTab);
  EXPECT_TRUE(e.typeList);
  EXPECT_TRUE(e.convertFingerings);
  EXPECT_FALSE(e.percussionMap);
  EXPECT_FALSE(e.lineSpacing);
  // The flags set above stay on, yet the tablature controls go off with the percussion row.
  values.staffType = 9;
  e = ComputeStaffPropEnabling(values, true);
  EXPECT_TRUE(e.percussionMap);
  EXPECT_FALSE(e.customTab);
  EXPECT_FALSE(e.convertFingerings);
  EXPECT_TRUE(e.lineSpacing);
  EXPECT_FALSE(e.measuresEdit);
  values.setMeasures = true;
  EXPECT_TRUE(ComputeStaffPropEnabling(values, true).measuresEdit);
}

}  // namespace
