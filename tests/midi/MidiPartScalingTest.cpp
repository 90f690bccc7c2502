/*
 * Checks the scaling of all velocities and tied lengths of a part by two factors, with rounding,
 * limits and undo. Scale wraps each call in a transaction of its own, so each call that changes
 * something is one undo step.
 */
#include <gtest/gtest.h>

#include "editing/undo/EditTransaction.h"
#include "editing/undo/UndoHistory.h"
#include "midi/MidiModelFixture.h"
#include "midi/MidiNote.h"

namespace {

class PartScaling : public ::testing::Test, protected MidiDocumentModel {
 protected:
  PartScaling() : MidiDocumentModel({}) {
    root->SetDivision(120);
    AppendBars(*part, {{4, 4}, {4, 4}, {4, 4}});
  }
  CMidiNote* AddNote(int32_t tick, int32_t length, int32_t velocity) {
    auto* note = new CMidiNote(root->NewObjectId(), 60, velocity, tick, length);
    part->GetFirstSystem()->GetFirstMeasure()->InsertEvent(note);
    return note;
  }
  bool Scale(double velocity, double duration) {
    Transaction().Begin(44200);
    const bool changed = ScaleVelocitiesDurations(Transaction(), part, velocity, duration);
    Transaction().End();
    return changed;
  }
};

TEST_F(PartScaling, ScalesVelocitiesAndTiedLengthsWithinTheirLimitsAndUndoes) {
  // 100 x 1.5 is over the limit and becomes 127, while 1 x 1.5 rounds up to 2.
  CMidiNote* loud = AddNote(0, 100, 100);
  // Grown to 450 from tick 120, the note would end at 570, past the bar's 480 ticks, so it goes on
  // in a tied note.
  CMidiNote* soft = AddNote(120, 300, 1);
  ASSERT_TRUE(Scale(1.5, 1.5));
  EXPECT_EQ(loud->GetVelocity(), 127);
  EXPECT_EQ(loud->GetTiedLength(0), 150);
  EXPECT_EQ(soft->GetVelocity(), 2);
  EXPECT_EQ(soft->GetTiedLength(0), 450) << "the chain grows over the barline";
  ASSERT_NE(soft->GetNextTied(), nullptr);

  // Results that would round to 0 are held at 1, for velocity and length alike.
  ASSERT_TRUE(Scale(0.001, 0.001));
  EXPECT_EQ(loud->GetVelocity(), 1);
  EXPECT_EQ(loud->GetTiedLength(0), 1);

  ASSERT_TRUE(History().Undo());
  ASSERT_TRUE(History().Undo());
  EXPECT_EQ(loud->GetVelocity(), 100);
  EXPECT_EQ(loud->GetTiedLength(0), 100);
  EXPECT_EQ(soft->GetTiedLength(0), 300);
  EXPECT_EQ(soft->GetNextTied(), nullptr);
}

TEST_F(PartScaling, ReportsWhenNothingChanged) {
  CMidiNote* note = AddNote(0, 100, 100);
  EXPECT_FALSE(Scale(1.0, 1.0));
  // 100 x 1.001 is 100.1 and rounds back to 100, so nothing changes and the transaction leaves no
  // undo step.
  EXPECT_FALSE(Scale(1.001, 1.001));
  EXPECT_EQ(note->GetVelocity(), 100);
  EXPECT_FALSE(History().CanUndo());
}

}  // namespace
