/*
 * Checks arpeggios that are linked from staff to staff into one chain. Each keeps its own range
 * and direction, but spread, deletion and moving a column work on the whole chain, and undo must
 * bring back the links as well as the arpeggios. Loading rebuilds the links from stored ids and
 * drops those that the other side does not confirm. For display, each arpeggio registers an item,
 * the two ends add a handle, and the bottom one draws the line for all.
 */
#include <gtest/gtest.h>

#include <array>

#include "../score/RecordingScorePainter.h"
#include "NoteTestSupport.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/layout/DisplayItem.h"
#include "notation/ArpeggioChunk.h"
#include "score/file/ZidWriter.h"

namespace {

// Three staves, each with a column at the same moment holding an arpeggio,
// linked top to bottom.
struct ChainDocument : MeasureDocument {
  ChainDocument() : MeasureDocument(3, 1) {
    for (int32_t staff = 0; staff < 3; ++staff) {
      columns[staff] = AddColumn(*Measure(staff, 0), doc.NewObjectId(), 0x2000);
      // Only the middle arpeggio gets direction 1, so a chain restored with default values would
      // be noticed.
      arpeggios[staff] = CArpeggioChunk::InsertArpeggio(Transaction(), columns[staff], staff == 1 ? 1 : 0);
      ids[staff] = arpeggios[staff]->GetId();
    }
    arpeggios[0]->Connect(Transaction(), arpeggios[1]);
    arpeggios[1]->Connect(Transaction(), arpeggios[2]);
    // Building the chain leaves undo steps of its own. They are dropped so that the first undo in
    // a test takes back the test's own edit.
    History().DeleteAll();
  }
  CEditTransaction& Undoable() { return Transaction(); }
  // The arpeggio is looked up through its column, so this gives nullptr after a deletion and the
  // restored arpeggio after an undo. The pointers in arpeggios are those from the time of
  // building; only the ids are meant for comparing later.
  CArpeggioChunk* At(int32_t staff) const { return columns[staff]->GetArpeggio(); }

  std::array<CVerticalEventChunk*, 3> columns{};
  std::array<CArpeggioChunk*, 3> arpeggios{};
  std::array<uint32_t, 3> ids{};
};

}  // namespace

TEST(Arpeggio, ANewArpeggioCoversEveryNoteAndChainsLinkBothWays) {
  ChainDocument d;
  CArpeggioChunk* top = d.At(0);
  EXPECT_EQ(top->GetUpperLimit(), CArpeggioChunk::kNoUpperLimit);
  EXPECT_EQ(top->GetLowerLimit(), 0);
  EXPECT_TRUE(top->Covers(0x80000 | 0x8000));
  EXPECT_EQ(top->GetArpeggioBelow(), d.At(1));
  EXPECT_EQ(d.At(1)->GetArpeggioAbove(), top);
  EXPECT_EQ(d.At(2)->GetChainTop(), top);
  // Disconnecting from the lower side clears the link in both arpeggios, and a single undo sets it
  // again.
  d.At(1)->Disconnect(d.Undoable(), top);
  EXPECT_EQ(top->GetArpeggioBelow(), nullptr);
  EXPECT_EQ(d.At(1)->GetArpeggioAbove(), nullptr);
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(top->GetArpeggioBelow(), d.At(1));
}

TEST(Arpeggio, DraggedHandlesPushTheOtherLimitAndSpreadRunsOverTheChain) {
  ChainDocument d;
  CArpeggioChunk* mid = d.At(1);
  // The upper limit comes first, then the lower.
  mid->ChangeRange(d.Undoable(), 32776, 32768);
  // The top handle dragged under the lower limit takes it along.
  mid->DragLimitHandle(d.Undoable(), 0, 32764 * 256);
  EXPECT_EQ(mid->GetUpperLimit(), 32764);
  EXPECT_EQ(mid->GetLowerLimit(), 32764);
  mid->DragLimitHandle(d.Undoable(), 1, 32770 * 256);
  EXPECT_EQ(mid->GetUpperLimit(), 32770);
  EXPECT_EQ(mid->GetLowerLimit(), 32770);
  // Each drag is its own step, so this takes back only the second drag and returns to 32764.
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(mid->GetUpperLimit(), 32764);

  // The change is made on the bottom arpeggio but reaches the two above it, and one undo returns
  // all three to the default spread of 32.
  d.At(2)->ChangeProperty(d.Undoable(), 96);
  for (int32_t staff = 0; staff < 3; ++staff) EXPECT_EQ(d.At(staff)->GetSpread(), 96) << staff;
  ASSERT_TRUE(d.History().Undo());
  for (int32_t staff = 0; staff < 3; ++staff) EXPECT_EQ(d.At(staff)->GetSpread(), 32) << staff;
}

TEST(Arpeggio, DeletingTheMiddleDeletesTheChainAndUndoRestoresItLinked) {
  ChainDocument d;
  // Range and spread are set away from their defaults first, so the checks after the undo show
  // that the stored values come back and not those of a new arpeggio.
  d.At(0)->ChangeRange(d.Undoable(), 32780, 32770);
  d.At(0)->ChangeProperty(d.Undoable(), 64);
  ASSERT_TRUE(d.At(1)->Delete(d.Undoable(), 0));
  for (int32_t staff = 0; staff < 3; ++staff) EXPECT_EQ(d.At(staff), nullptr) << staff;
  ASSERT_TRUE(d.History().Undo());
  for (int32_t staff = 0; staff < 3; ++staff) {
    ASSERT_NE(d.At(staff), nullptr) << staff;
    // The same ids must return, since records refer to arpeggios by id.
    EXPECT_EQ(d.At(staff)->GetId(), d.ids[staff]);
    EXPECT_EQ(d.At(staff)->GetSpread(), 64) << staff;
  }
  EXPECT_EQ(d.At(1)->GetDirection(), 1);
  EXPECT_EQ(d.At(0)->GetUpperLimit(), 32780);
  EXPECT_EQ(d.At(0)->GetLowerLimit(), 32770);
  EXPECT_EQ(d.At(0)->GetArpeggioBelow(), d.At(1));
  EXPECT_EQ(d.At(1)->GetArpeggioBelow(), d.At(2));
  EXPECT_EQ(d.At(2)->GetArpeggioAbove(), d.At(1));
  ASSERT_TRUE(d.History().Redo());
  EXPECT_EQ(d.At(0), nullptr);
}

TEST(Arpeggio, AColumnWithLinkedArpeggiosMovesOnlyWhenEveryLinkedColumnMay) {
  ChainDocument d;
  // A column just after the bottom staff's blocks its move there.
  (void)AddColumn(*d.Measure(2, 0), d.doc.NewObjectId(), 0x2400);
  // The target 0x2300 is still before the new column at 0x2400 but too close to it. The top
  // column's own check knows only its own staff and allows the move; the full check asks the
  // linked columns too and refuses it, from whichever end it is asked.
  EXPECT_TRUE(d.columns[0]->CanMoveOwnTo(0x2300, nullptr));
  EXPECT_FALSE(d.columns[0]->CanMoveTo(0x2300, nullptr));
  EXPECT_FALSE(d.columns[2]->CanMoveTo(0x2300, nullptr));
  EXPECT_TRUE(d.columns[1]->CanMoveTo(0x1800, nullptr));
  // Moving the middle column takes the linked columns along, so the chain stays at one moment.
  d.columns[1]->Move(d.Undoable(), 0x1800);
  for (int32_t staff = 0; staff < 3; ++staff) EXPECT_EQ(d.columns[staff]->GetPosition(), 0x1800) << staff;
}

TEST(ArpeggioRecord, LinksThatDoNotFormASimpleChainAreDroppedOnLoad) {
  // Records of arpeggios 1..4: {above, below} ids as a damaged file has them.
  struct Link {
    uint32_t id, above, below;
  };
  const Link links[] = {
      {1, 0, 2}, {2, 1, 3},  // 1 above 2: kept; 2 names 3 below ...
      {3, 0, 3},             // ... but 3 does not return it and links to itself
      {4, 4, 0},             // a self link above
  };
  CZidWriter writer;
  for (const Link& link : links) {
    CArpeggioChunk arpeggio(link.id, 0);
    arpeggio.PrepareReferences();
    // The record's list 1 holds the id above and then the id below, with 0 for none. It is filled
    // directly because connecting arpeggios would not produce links as inconsistent as these.
    arpeggio.StoredList(1) = {link.above, link.below};
    arpeggio.SaveRecord(writer, false);
  }
  // A cycle of two: each names the other above and below.
  for (uint32_t id : {5u, 6u}) {
    CArpeggioChunk arpeggio(id, 0);
    arpeggio.PrepareReferences();
    // 11 - 5 is 6 and 11 - 6 is 5, so each of the two names the other.
    arpeggio.StoredList(1) = {11u - id, 11u - id};
    arpeggio.SaveRecord(writer, false);
  }
  ReadBack back(writer);
  ASSERT_TRUE(back.ok);
  ASSERT_EQ(back.list.size(), 6u);
  // The records hold ids only; the links can be followed once these have been resolved to
  // arpeggios. Records come back in the order written, so index i is id i + 1.
  back.Resolve();
  auto at = [&](size_t i) { return back.Get<CArpeggioChunk>(i); };
  EXPECT_EQ(at(0)->GetArpeggioBelow(), at(1));
  EXPECT_EQ(at(1)->GetArpeggioAbove(), at(0));
  EXPECT_EQ(at(1)->GetArpeggioBelow(), nullptr);
  EXPECT_EQ(at(2)->GetArpeggioAbove(), nullptr);
  EXPECT_EQ(at(2)->GetArpeggioBelow(), nullptr);
  EXPECT_EQ(at(3)->GetArpeggioAbove(), nullptr);
  // The cycle is cut into a chain of two: a walk down ends.
  int steps = 0;
  // The limit of five steps keeps the test from running for ever should the cycle survive loading.
  for (CArpeggioChunk* walk = at(4); walk && steps < 5; walk = walk->GetArpeggioBelow()) ++steps;
  EXPECT_LE(steps, 2);
  EXPECT_EQ(at(4)->GetChainTop()->GetArpeggioAbove(), nullptr);
}

// The middle column has a sharp: the whole chain stands clear of it, and
// only the ends of the chain offer handles.
TEST(ArpeggioDisplay, TheChainStandsClearOfItsWidestAccidentalsAndTheBottomDrawsIt) {
  ChainDocument d;
  CStemChunk* chord = AddChordOf(*d.columns[1], d.doc.NewObjectId(), 0, 4, {0x88004}, 900);
  chord->GetFirstHead()->SetAccidental(128);
  chord->GetFirstHead()->SetAccidentalOffset(0);
  const int32_t reach = chord->GetAccidentalReach();
  ASSERT_GT(reach, 0);
  // The flags tell whether to look up and down the chain as well. With both false the top has only
  // its own margin of 2, since the sharp is on the middle staff; looking down from the top or up
  // from the bottom finds it and gives reach + 2.
  EXPECT_EQ(d.At(1)->GetChainWidth(false, false), reach + 2);
  EXPECT_EQ(d.At(0)->GetChainWidth(false, false), 2);
  EXPECT_EQ(d.At(0)->GetChainWidth(false, true), reach + 2);
  EXPECT_EQ(d.At(2)->GetChainWidth(true, false), reach + 2);
  int32_t left = 0;
  int32_t right = 0;
  d.At(0)->GetHorizontalExtent(10000, 800, left, right);
  // The width counts in quarters of the 900 unit. With a reach of 4, for example, it is 900 * 6 /
  // 4 = 1350, so the right edge is at 8650 and the left one, 900 further, at 7750.
  EXPECT_EQ(right, 10000 - 900 * (reach + 2) / 4);
  EXPECT_EQ(left, right - 900);

  d.At(0)->ChangeRange(d.Undoable(), 0x8006, 0x8002);
  TDisplayItemPool pool;
  std::array<std::vector<int32_t>, 3> items;
  for (int32_t staff = 0; staff < 3; ++staff) d.At(staff)->RegisterItems(pool, 10000, 800, items[staff]);
  // The top offers the upper handle, the bottom the lower one.
  ASSERT_EQ(items[0].size(), 2u);
  EXPECT_EQ(items[1].size(), 1u);
  ASSERT_EQ(items[2].size(), 2u);
  const TDisplayItem* topItem = pool.Get(items[0][0]);
  // The item reaches one step beyond each limit: 0x8006 goes up to 0x8007 and 0x8002 down to
  // 0x8001, in 256ths of a step.
  EXPECT_EQ(std::max(topItem->top, topItem->bottom), 0x8007 * 256);
  EXPECT_EQ(std::min(topItem->top, topItem->bottom), 0x8001 * 256);
  // A handle is an item of kind 1. Its value is the number DragLimitHandle takes, 0 for the upper
  // limit and 1 for the lower, and it stands at the limit itself without the extra step.
  EXPECT_EQ(pool.Get(items[0][1])->kind, 1);
  EXPECT_EQ(pool.Get(items[0][1])->value, 0);
  EXPECT_EQ(pool.Get(items[0][1])->top, 0x8006 * 256);
  EXPECT_EQ(pool.Get(items[2][1])->value, 1);
  // An open limit stays in range.
  const TDisplayItem* bottomItem = pool.Get(items[2][0]);
  // The bottom arpeggio's lower limit is still 0, so one step beyond it is -256.
  EXPECT_EQ(std::min(bottomItem->top, bottomItem->bottom), -256);

  RecordingScorePainter above, bottom;
  // The middle arpeggio has an item of its own but draws nothing from it.
  d.At(1)->Draw(above, pool.Get(items[1][0]), 0, 0);
  EXPECT_TRUE(above.calls.empty());
  d.At(2)->Draw(bottom, bottomItem, 0, 0);
  // The one line runs from the upper edge of the top arpeggio's item, 0x8007 * 256, to the lower
  // edge of the bottom one's, -256.
  const std::vector<std::string> expected = {
      "PushColor 8 -1 0",
      "Arpeggio " + std::to_string(bottomItem->left) + " 0 " + std::to_string(0x8007 * 256) + " -256 0",
      "PopColor 1"};
  EXPECT_EQ(bottom.calls, expected);
  // The lists hold indexes into the pool, and each registered item is released through its index
  // before the pool goes.
  for (auto& list : items) {
    for (int32_t index : list) pool.Get(index)->Release();
  }
}
