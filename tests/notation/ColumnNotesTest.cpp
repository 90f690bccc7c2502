#include <gtest/gtest.h>

#include <vector>

#include "NoteTestSupport.h"
#include "editing/undo/DirectTransaction.h"
#include "score/model/ColumnRecord.h"

namespace {

// Every head of the chord at the velocity.
void SetChordVelocity(CStemChunk* chord, int32_t velocity) {
  for (CNoteChunk* head : chord->GetHeads()) head->SetVelocity(velocity);
}

}  // namespace

TEST(ColumnNotes, GroupsByPitchLongerChordFirstThenLowerVoice) {
  ChordDocument d;
  CVerticalEventChunk* column = d.Column(0);
  CStemChunk* quarter = d.Chord(column, 4, {0x88000, 0x88002}, 0);
  CStemChunk* eighthHigh = d.Chord(column, 5, {0x88000}, 1);
  CStemChunk* eighthLow = d.Chord(column, 5, {0x88000}, 3);
  AddRest(*column, d.doc.NewObjectId(), 2);
  d.Column(0, 0x5000);
  AddRest(*d.Measure(0, 0)->FindColumnAtPosition(0x5000, true, false), d.doc.NewObjectId(), 0);

  std::vector<TColumnRecord> records;
  d.Measure(0, 0)->CollectColumnRecords(records);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].groupCount, 0);
  const TColumnRecord& record = records[0];
  ASSERT_EQ(record.groupCount, 2);
  EXPECT_EQ(record.groups[0].pitch, 64);
  EXPECT_EQ(record.groups[1].pitch, 67);
  const std::vector<CNoteBaseChunk*> e = {eighthHigh->GetFirstHead(), eighthLow->GetFirstHead(),
                                          quarter->GetFirstHead()};
  EXPECT_EQ(record.groups[0].notes, e);
  EXPECT_EQ(record.groups[1].notes, std::vector<CNoteBaseChunk*>{quarter->GetLastHead()});
}

TEST(ColumnNotes, VoiceRanksFollowTheLowestNoteAndVoicesWithoutNotesComeLast) {
  ChordDocument d;
  CVerticalEventChunk* column = d.Column(0);
  CStemChunk* middle = d.Chord(column, 4, {0x88004, 0x88008}, 0);
  CRestChunk* rest = AddRest(*column, d.doc.NewObjectId(), 1);
  CStemChunk* lowest = d.Chord(column, 4, {0x88000}, 2);
  CStemChunk* sameAsMiddle = d.Chord(column, 4, {0x88004}, 3);
  column->AssignVoiceRanks();
  EXPECT_EQ(lowest->GetDisplayByte(), 10);
  EXPECT_EQ(middle->GetDisplayByte(), 11);
  EXPECT_EQ(sameAsMiddle->GetDisplayByte(), 12);
  EXPECT_EQ(rest->GetDisplayByte(), 13);
}

TEST(ColumnNotes, PermanentVoiceOfOneSlotClearsTheOthersThatClaimAnotherSlot) {
  ChordDocument d;
  CVerticalEventChunk* column = d.Column(0);
  CStemChunk* first = d.Chord(column, 4, {0x88000}, 0);
  CStemChunk* claimsOther = d.Chord(column, 4, {0x88002}, 1);
  CStemChunk* claimsOwn = d.Chord(column, 4, {0x88004}, 2);
  claimsOther->SetPermanentVoice(3);
  claimsOwn->SetPermanentVoice(2);
  d.Transaction().Begin(0);
  column->SetPermanentVoice(d.Undoable(), 0);
  d.Transaction().End();
  EXPECT_EQ(first->GetPermanentVoice(), 0);
  EXPECT_EQ(claimsOther->GetPermanentVoice(), -1);
  EXPECT_EQ(claimsOwn->GetPermanentVoice(), 2);
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(first->GetPermanentVoice(), -1);
  EXPECT_EQ(claimsOther->GetPermanentVoice(), 3);
}

TEST(ColumnNotes, ColumnsMergeWhenTheirVoicesFitInFourSlots) {
  ChordDocument d;
  CVerticalEventChunk* three = d.Column(0, 0x2000);
  for (int32_t slot = 0; slot < 3; ++slot) d.Chord(three, 4, {0x88000}, slot);
  CVerticalEventChunk* one = d.Column(0, 0x4000);
  d.Chord(one, 4, {0x88000}, 0);
  CVerticalEventChunk* two = d.Column(0, 0x6000);
  d.Chord(two, 4, {0x88000}, 0);
  AddRest(*two, d.doc.NewObjectId(), 1);
  EXPECT_TRUE(three->CanMergeWith(*one));
  EXPECT_FALSE(three->CanMergeWith(*two));
  EXPECT_TRUE(one->CanMergeWith(*two));
}

TEST(ColumnNotes, CompressingVelocitiesMovesColumnsHalfWayToTheMiddleAndUndoes) {
  ChordDocument d;
  CStemChunk* soft = d.Chord(d.Column(0, 0x1000), 4, {0x88000, 0x88004});
  CStemChunk* loud = d.Chord(d.Column(0, 0x3000), 4, {0x88002});
  // A column of rests must not pull the range down to 0.
  AddRest(*d.Column(0, 0x5000), d.doc.NewObjectId(), 0);
  SetChordVelocity(soft, 40);
  SetChordVelocity(loud, 100);
  CMeasure* measure = d.Measure(0, 0);
  EXPECT_FALSE(measure->CompressVelocities(d.Undoable(), 1.0));
  d.Transaction().Begin(0);
  EXPECT_TRUE(measure->CompressVelocities(d.Undoable(), 0.5));
  d.Transaction().End();
  EXPECT_EQ(soft->GetColumn()->GetAverageVelocity(), 55);
  EXPECT_EQ(soft->GetLastHead()->GetVelocity(), 55);
  EXPECT_EQ(loud->GetColumn()->GetAverageVelocity(), 86);
  ASSERT_TRUE(d.Undo());
  EXPECT_EQ(soft->GetColumn()->GetAverageVelocity(), 40);
  EXPECT_EQ(loud->GetColumn()->GetAverageVelocity(), 100);
}

TEST(ColumnNotes, ResettingVelocitiesReportsOnlyRealChanges) {
  ChordDocument d;
  CStemChunk* chord = d.Chord(d.Column(0, 0x1000), 4, {0x88000});
  AddRest(*d.Column(0, 0x3000), d.doc.NewObjectId(), 0);
  CMeasure* measure = d.Measure(0, 0);
  EXPECT_FALSE(measure->ResetVelocities(DirectTransaction()));
  SetChordVelocity(chord, 30);
  EXPECT_TRUE(measure->ResetVelocities(DirectTransaction()));
  EXPECT_EQ(chord->GetFirstHead()->GetVelocity(), CNoteBaseChunk::kDefaultVelocity);
}
