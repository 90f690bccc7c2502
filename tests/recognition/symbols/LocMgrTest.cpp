#include "recognition/symbols/LocMgr.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "LocFixtures.h"
#include "notation/BarlineChunk.h"
#include "notation/JumpChunk.h"
#include "notation/NoteChunk.h"
#include "notation/RestChunk.h"
#include "notation/StemChunk.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocMgrGraceNotes.h"
#include "recognition/symbols/LocMgrKinds.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/System.h"
#include "score/model/TagCast.h"

using locfixtures::Rect;

namespace {

// A manager that notes, for every emitted item, its left edge and the
// system its slot holds, then forgets the slot: an item emitted without a
// stave selected before it shows -1.
class CWatchedMgr : public CLocMgr {
 public:
  using CLocMgr::CLocMgr;
  void EmitItem(int i, CScoreCursor* cursor, int slot) override {
    emitted.push_back({GetItem(i)->rect.left, cursor->GetSlotSystem(slot)});
    cursor->ResetSlot(slot);
  }
  std::vector<std::pair<int, int>> emitted;
};

TEST(LocMgr, AnEmptyManagerEmitsNothingAndSelectsNoStave) {
  locfixtures::TBuilder builder({1, 1});
  CWatchedMgr manager(nullptr);
  manager.EmitAll(&builder.cursor, 0);
  EXPECT_TRUE(manager.emitted.empty());
  EXPECT_EQ(builder.cursor.GetSlotSystem(0), -1);
  EXPECT_EQ(manager.GetMaxOverlapArea({0, 0, 100, 100}), 0);
  manager.Sort();
  manager.Clear();
  EXPECT_EQ(manager.GetCount(), 0);
}

TEST(LocMgr, ItemsAreEmittedStaveByStaveFromRightToLeft) {
  locfixtures::TBuilder builder({1, 1});
  CWatchedMgr manager(nullptr);
  manager.AddRectItem(1, Rect(10, 0, 15, 5));
  manager.AddRectItem(0, Rect(50, 0, 55, 5));
  manager.AddRectItem(0, Rect(20, 0, 25, 5));
  manager.EmitAll(&builder.cursor, 0);
  // Selected before the first item of each stave only: the second item of
  // stave 0 finds the slot the first one left empty.
  EXPECT_EQ(manager.emitted, (std::vector<std::pair<int, int>>{{50, 0}, {20, -1}, {10, 1}}));
}

TEST(LocMgr, TheSelectionSortIsNotStable) {
  CWatchedMgr manager(nullptr);
  manager.AddRectItem(0, Rect(50, 1, 60, 5));  // A
  manager.AddRectItem(0, Rect(50, 2, 60, 5));  // C
  manager.AddRectItem(0, Rect(80, 3, 90, 5));  // B
  manager.Sort();
  std::vector<int> tops;
  for (int i = 0; i < manager.GetCount(); ++i) tops.push_back(manager.GetItem(i)->rect.top);
  EXPECT_EQ(tops, (std::vector<int>{3, 2, 1}));  // B, C, A
}

TEST(LocMgr, BadIndicesThrowTheIndex) {
  CLocMgr manager(nullptr);
  manager.AddItem(0, Rect(0, 0, 10, 10), 7);
  manager.AddItem(0, Rect(20, 0, 30, 10), 8);
  for (int n : {-1, 2}) {
    for (bool remove : {false, true}) {
      try {
        remove ? manager.RemoveItem(n) : static_cast<void>(manager.GetItem(n));
        ADD_FAILURE() << n;
      } catch (const CLocExc_BadNum& e) {
        EXPECT_EQ(e.number, n);
        EXPECT_EQ(e.GetText(), "CLocExc_BadNum(" + std::to_string(n) + ")");
      }
    }
  }
  EXPECT_THROW(manager.CompareItems(0, 2), std::invalid_argument);
  EXPECT_THROW(manager.SwapItems(-1, 0), std::invalid_argument);
}

TEST(LocMgr, ARemovedItemIsFreedAndTheRestCloseUp) {
  CLocMgr manager(nullptr);
  for (int left : {0, 100, 200}) manager.AddItem(3, Rect(left, 0, left + 10, 10), left);
  manager.RemoveItem(1);
  ASSERT_EQ(manager.GetCount(), 2);
  EXPECT_EQ(manager.GetItem(1)->rect.left, 200);
  // The sanitizer's leak check sees the record freed.
}

TEST(LocMgr, OverlapQueries) {
  CLocMgr manager(nullptr);
  manager.AddRectItem(0, Rect(10, 10, 30, 30));
  manager.AddRectItem(0, Rect(100, 100, 110, 140));
  EXPECT_EQ(manager.GetMaxOverlapArea({0, 0, 5, 5}), 0);
  EXPECT_EQ(manager.GetMaxOverlapArea({12, 12, 4, 5}), 20);  // wholly inside: its own area
  EXPECT_EQ(manager.GetMaxExtent({20, 20, 90, 110}), 300);  // the larger of 100 and 300
  EXPECT_FALSE(manager.OverlapsAnyItem(Rect(30, 10, 40, 30)));  // touching
  EXPECT_TRUE(manager.OverlapsAnyItem(Rect(29, 29, 40, 40)));
}

TEST(LocMgrRest, RestsMergeOrAreRefusedByTheFirstTestThatFires) {
  locfixtures::TStavePage staves({100});  // spacing 20
  CLocMgrRest& rests = staves.page.rests;
  // Gap (s + 1) / 2 = 10 below a quarter rest of code 114: merged.
  rests.AddRest(0, Rect(100, 100, 120, 150), 4, 114);
  rests.AddRest(0, Rect(105, 160, 118, 180), 4, 197);
  ASSERT_EQ(rests.GetCount(), 1);
  EXPECT_EQ(rests.GetRest(0).rect.bottom, 180);
  // One pixel more: added.
  rests.AddRest(0, Rect(105, 191, 118, 200), 4, 198);
  EXPECT_EQ(rests.GetCount(), 2);

  locfixtures::TStavePage second({100});
  CLocMgrRest& kinds = second.page.rests;
  kinds.AddRest(0, Rect(300, 100, 320, 140), 5, 0);
  kinds.AddRest(0, Rect(310, 120, 330, 150), 5, 0);
  EXPECT_EQ(kinds.GetCount(), 1);
  kinds.AddRest(0, Rect(310, 120, 330, 150), 6, 0);
  EXPECT_EQ(kinds.GetCount(), 2);
  // A block rest beside a narrow whole rest widens it.
  kinds.AddRest(0, Rect(500, 100, 508, 110), 2, 0);
  kinds.AddRest(0, Rect(520, 102, 560, 108), 2, 112);
  ASSERT_EQ(kinds.GetCount(), 3);
  EXPECT_EQ(kinds.GetRest(2).rect.right, 560);
}

TEST(LocMgrRest, AFermataZoneHoldsBothCornersOfARectangle) {
  locfixtures::TStavePage staves({100});
  CLocMgrRest& rests = staves.page.rests;
  rests.AddRest(0, Rect(100, 100, 120, 150), 4, 114);
  EXPECT_FALSE(rests.IsInFermataZone(Rect(100, 60, 110, 70)));
  rests.GetRest(0).fermata = Rect(100, 60, 120, 80);  // grown: 90 .. 130, 50 .. 90
  EXPECT_TRUE(rests.IsInFermataZone(Rect(90, 50, 129, 89)));
  EXPECT_FALSE(rests.IsInFermataZone(Rect(90, 50, 130, 89)));
}

TEST(LocMgrFingering, ThePlausibilityCheckNeedsThreeFrequentDigits) {
  for (int digits : {3, 2}) {
    CLocMgrFingering fingerings(nullptr);
    for (int d = 1; d <= digits; ++d) {
      for (int k = 0; k < 3; ++k) fingerings.AddItem(0, Rect(d * 100 + k * 10, 0, d * 100 + k * 10 + 5, 8), d);
    }
    fingerings.AddItem(0, Rect(900, 0, 905, 8), 4);
    fingerings.Sort();
    EXPECT_EQ(fingerings.GetCount(), digits == 3 ? 10 : 0) << digits;
  }
  CLocMgrFingering heights(nullptr);
  heights.AddItem(1, Rect(0, 0, 5, 8), 1);
  heights.AddItem(1, Rect(0, 0, 5, 11), 2);
  heights.AddItem(2, Rect(0, 0, 5, 30), 2);
  EXPECT_EQ(heights.GetMeanHeight(1), 9);
  EXPECT_EQ(heights.GetMeanHeight(0), 0);
}

TEST(LocMgrJumps, OnlySegnosAndCodasAreStored) {
  locfixtures::TBuilder builder({1});
  CLocMgrJumps jumps(nullptr);
  jumps.AddItem(0, Rect(100, 10, 130, 40), 'D');
  jumps.AddItem(0, Rect(200, 10, 230, 40), 'S');
  jumps.AddItem(0, Rect(300, 10, 330, 40), 'C');
  jumps.EmitAll(&builder.cursor, 0);
  // Both stand left in the system: on its left barline.
  const CBarlineChunk* barline = builder.cursor.GetPageSystems()[0]->GetLeftBarline();
  ASSERT_EQ(barline->GetJumpCount(), 2);
  EXPECT_EQ(barline->GetJump(0)->GetKind(), 8);  // the coda, further right, first
  EXPECT_EQ(barline->GetJump(1)->GetKind(), 6);
  // The D is still held, and erased with the others.
  EXPECT_EQ(jumps.GetCount(), 3);
}

TEST(LocMgrGraceNotes, AnOverlapAbove499PerMilleIsRefused) {
  CLocMgrGraceNotes grace(nullptr);
  ASSERT_NE(grace.AddGraceItem(0, Rect(0, 0, 1000, 1)), nullptr);
  // 500 of the 1000 pixels covered.
  EXPECT_EQ(grace.AddGraceItem(0, Rect(500, 0, 1500, 1)), nullptr);
  // 499 of 1000.
  EXPECT_NE(grace.AddGraceNote(0, Rect(501, 0, 1501, 1)), nullptr);
  EXPECT_EQ(grace.GetCount(), 2);
  // An empty rectangle covers nothing.
  EXPECT_NE(grace.AddGraceItem(0, Rect(10, 5, 10, 5)), nullptr);
}

TEST(LocMgrGraceNotes, EachGraceNoteGoesToThePageBuilderWithItsHeadsStep) {
  locfixtures::TBuilder builder({2});
  CLocMgrGraceNotes grace(nullptr);
  grace.AddGraceItem(1, Rect(400, 410, 420, 440))->stems.push_back({Rect(415, 400, 417, 440), {133, 131}});
  grace.AddGraceItem(0, Rect(100, 210, 120, 240));  // no stem found for it
  grace.EmitAll(&builder.cursor, 2);
  const CSystem* system = builder.cursor.GetPageSystems()[0];
  EXPECT_TRUE(system->GetMeasure(0)->GetChunks().empty());
  const std::vector<CMeasureChunk*>& held = system->GetMeasure(1)->GetChunks();
  ASSERT_EQ(held.size(), 1u);
  const auto* column = DynCast<CVerticalEventChunk>(held[0]);
  ASSERT_NE(column, nullptr);
  EXPECT_TRUE(column->IsGrace());
  const auto* chord = DynCast<CStemChunk>(column->GetVoiceChunk(0));
  ASSERT_NE(chord, nullptr);
  EXPECT_EQ(chord->GetDurationCode(), 5);
  ASSERT_EQ(chord->GetHeadCount(), 1);
  EXPECT_EQ(chord->GetHeads()[0]->GetPosition(), (133 + 32640) | CNoteChunk::kOwnStaff);
}

TEST(LocMgrRest, ARestIsStoredAtItsLeftEdgeEvenWhenItsSearchesFail) {
  locfixtures::TBuilder builder({1});
  locfixtures::TStavePage staves({200});
  CLocMgrRest& rests = staves.page.rests;
  rests.AddRest(0, Rect(300, 210, 318, 260), 4, 114);
  // The stave has no work buffers: the dot search throws and is caught.
  rests.EmitAll(&builder.cursor, 1);
  const std::vector<CMeasureChunk*>& held = builder.cursor.GetPageSystems()[0]->GetMeasure(0)->GetChunks();
  ASSERT_EQ(held.size(), 1u);
  const auto* column = DynCast<CVerticalEventChunk>(held[0]);
  ASSERT_NE(column, nullptr);
  const auto* rest = DynCast<CRestChunk>(column->GetVoiceChunk(0));
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(rest->GetDurationCode(), 4);
  EXPECT_EQ(rest->GetDots(), 0);
  // Its middle lies on the middle line.
  EXPECT_EQ(rest->GetPosition(), 32772 | CNoteChunk::kOwnStaff);
  EXPECT_EQ(rest->GetImageRect().left, 300);
  // A stave number outside the slots is refused with the number.
  EXPECT_THROW(rests.AddRest(70, Rect(0, 0, 1, 1), 4, 0), CLocExc_BadNumStave);
}

}  // namespace
