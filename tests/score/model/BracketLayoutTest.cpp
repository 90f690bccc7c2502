// The bracket groups of a part's staves and the edits made through a copy.

#include "editing/undo/DirectTransaction.h"
#include "score/model/BracketLayout.h"

#include <gtest/gtest.h>

#include <vector>

#include "GridTestSupport.h"
#include "score/chunks/MeasureChunk.h"
#include "score/model/Tags.h"

namespace {

// A one-column grid whose staves start with the given flag words. A word holds three groupings,
// one hex digit each: 0x1 for the barline group, 0x10 for the bracket, 0x100 for the brace. Within
// a digit 1 marks a member, 2 the first staff and 4 the last, so 3 is a first staff, 5 a last one
// and 7 a group of one. The flags are set past the transaction and the history is emptied, so undo
// counts in the tests start from zero.
struct BracketDocument : GridDocument {
  explicit BracketDocument(std::vector<uint32_t> flags) {
    Shape(static_cast<int>(flags.size()), 1);
    for (size_t i = 0; i < flags.size(); ++i) Staff(static_cast<int>(i))->SetBracketFlagsDirect(flags[i]);
    History().DeleteAll();
  }
  CStaff* Staff(int i) const { return grid->GetStaff(i); }
  // Reads the layout's own rows, not the staves, so a test can see an edit before Apply has stored
  // it.
  std::vector<uint32_t> Words(const TBracketLayout& layout) const {
    std::vector<uint32_t> words;
    for (int32_t i = 0; i < layout.GetRowCount(); ++i) words.push_back(layout.RowAt(i).flags);
    return words;
  }
};

// A pedal mark that counts how often it looked for its staves.
class CountingPedal : public CMeasureChunk {
 public:
  explicit CountingPedal(uint32_t id) : CMeasureChunk(id, tags::kPedal) {}
  void CreateDisplayItems(TDisplayItemPool&, int32_t, int32_t, std::vector<int32_t>&) override {}
  void ReevaluateStaves() override { ++count; }
  int count = 0;
};

}  // namespace

TEST(BracketLayout, NormaliseMarksTheEndsOfEachGroup) {
  BracketDocument d({0x10, 0x10, 0x10});
  TBracketLayout layout(d.part);
  // Three bare members gain their end marks: 0x10 + 0x20 = 0x30 at the top, 0x10 + 0x40 = 0x50 at
  // the bottom.
  layout.Normalise(kBracketBits);
  EXPECT_EQ(d.Words(layout), (std::vector<uint32_t>{0x30, 0x10, 0x50}));
  // Two groups that touch keep their own ends; staves outside stay outside.
  BracketDocument two({0x130, 0x150, 0x0, 0x100});
  TBracketLayout second(two.part);
  // The brace bits run over staves 0 and 1, giving 0x300 and 0x500 beside the bracket ends already
  // there. Staff 2 breaks the run, so staff 3 is a brace of one, 0x700.
  second.NormaliseAll();
  EXPECT_EQ(two.Words(second), (std::vector<uint32_t>{0x330, 0x550, 0x0, 0x700}));
}

TEST(BracketLayout, PartStoresTheMarksItsGroupsLackAsOneStep) {
  BracketDocument d({0x10, 0x10, 0x10});
  d.part->UpdateStaffGroups(d.Transaction());
  EXPECT_EQ(d.Staff(0)->GetBracketFlags(), 0x30u);
  EXPECT_EQ(d.Staff(1)->GetBracketFlags(), 0x10u);
  EXPECT_EQ(d.Staff(2)->GetBracketFlags(), 0x50u);
  // Two staves changed, yet one Undo must bring back all the bare members.
  ASSERT_EQ(d.History().GetUndoCount(), 1u);
  ASSERT_TRUE(d.History().Undo());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(d.Staff(i)->GetBracketFlags(), 0x10u) << i;
  // Marks already complete: nothing to store, nothing to undo.
  BracketDocument whole({0x30, 0x50});
  whole.part->UpdateStaffGroups(whole.Transaction());
  EXPECT_EQ(whole.History().GetUndoCount(), 0u);
}

TEST(BracketLayout, RegularStaffAboveABraceBecomesItsFirst) {
  BracketDocument d({0x301, 0x501});
  TBracketLayout layout(d.part);
  CStaff* added = d.grid->InsertStaff(DirectTransaction(), kRegularStaff, 0);
  ASSERT_NE(added, nullptr);
  // The layout was made before the grid grew, so it still has two rows. The neighbour is Staff(1)
  // because the insertion at 0 pushed the old first staff down.
  layout.InsertStaff(0, added, d.Staff(1));
  EXPECT_EQ(layout.RowAt(0).staff, added);
  // Barline group: the next staff's group has no first mark, so the new
  // staff simply joins it; brace: the new staff takes over the first mark.
  EXPECT_EQ(d.Words(layout), (std::vector<uint32_t>{0x301, 0x101, 0x501}));
}

TEST(BracketLayout, OssiaAboveAGroupGetsABarlineGroupOfItsOwn) {
  BracketDocument d({0x337, 0x557});
  TBracketLayout layout(d.part);
  CStaff* ossia = d.grid->InsertStaff(DirectTransaction(), kOssiaAbove, 0);
  ASSERT_NE(ossia, nullptr);
  layout.InsertStaff(0, ossia, d.Staff(1));
  EXPECT_EQ(d.Words(layout), (std::vector<uint32_t>{0x7, 0x337, 0x557}));
  // Below the group's first staff an ossia lies inside every group.
  BracketDocument inside({0x333, 0x555});
  TBracketLayout within(inside.part);
  CStaff* below = inside.grid->InsertStaff(DirectTransaction(), kOssiaBelow, 1);
  within.InsertStaff(1, below, inside.Staff(0));
  EXPECT_EQ(inside.Words(within), (std::vector<uint32_t>{0x333, 0x111, 0x555}));
}

TEST(BracketLayout, RegularStaffBelowAGroupBecomesItsLast) {
  BracketDocument d({0x337, 0x557});
  TBracketLayout layout(d.part);
  CStaff* added = d.grid->InsertStaff(DirectTransaction(), kRegularStaff, 2);
  // The neighbour 0x557 ends the bracket and the brace and is a barline group of one. Its last
  // marks pass to the new staff: 0x557 less 0x444 leaves 0x113, and the new staff gets 0x555.
  layout.InsertStaff(2, added, d.Staff(1));
  EXPECT_EQ(d.Words(layout), (std::vector<uint32_t>{0x337, 0x113, 0x555}));
}

TEST(BracketLayout, ApplyChangesOnlyWhatDifferedAndReevaluatesPedals) {
  BracketDocument d({0x7, 0x7});
  auto* pedal = d.Staff(1)->GetMeasure(0)->AddChunk(std::make_unique<CountingPedal>(d.doc.NewObjectId()));
  {
    // An unchanged layout stores nothing, and the empty Begin and End pair leaves no undo step,
    // yet the pedals are still told to look for their staves.
    TBracketLayout same(d.part);
    d.Transaction().Begin(0);
    same.Apply(d.Transaction());
    d.Transaction().End();
  }
  EXPECT_FALSE(d.History().CanUndo());
  EXPECT_EQ(pedal->count, 1);

  TBracketLayout layout(d.part);
  layout.RowAt(0).flags = 0x307;
  layout.RowAt(1).flags = 0x507;
  // There is no Begin and End around this call; the single Undo below takes back both staves, so
  // Apply has to group its changes itself.
  layout.Apply(d.Transaction());
  EXPECT_EQ(d.Staff(0)->GetBracketFlags(), 0x307u);
  EXPECT_EQ(d.Staff(1)->GetBracketFlags(), 0x507u);
  EXPECT_EQ(pedal->count, 2);
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(d.Staff(0)->GetBracketFlags(), 0x7u);
  EXPECT_EQ(d.Staff(1)->GetBracketFlags(), 0x7u);
}

TEST(BracketLayout, StavesShareABraceOnlyInsideOne) {
  BracketDocument d({0x7, 0x307, 0x107, 0x507, 0x307, 0x507});
  struct Case {
    int from, to;
    bool same;
  } cases[] = {{0, 0, false}, {1, 1, true}, {1, 3, true}, {3, 1, true}, {2, 3, true}, {3, 4, false},
               {4, 3, false}, {4, 5, true}, {5, 4, true}, {0, 1, false}, {1, 0, false}};
  // The flags make two braces, staves 1 to 3 and 4 to 5. Unequal pairs are mostly asked both ways
  // round, since the search may have to run up or down. Staves 3 and 4 touch but lie in different
  // braces, and staff 0, in no brace, does not share one even with itself.
  for (const Case& c : cases) {
    EXPECT_EQ(d.Staff(c.from)->IsInSameBrace(d.Staff(c.to)), c.same) << c.from << "->" << c.to;
  }
  // A brace that lost its first mark reaches up to the top of the part.
  BracketDocument open({0x107, 0x507});
  EXPECT_TRUE(open.Staff(1)->IsInSameBrace(open.Staff(0)));
  EXPECT_TRUE(open.Staff(0)->IsInSameBrace(open.Staff(0)));
  // 0x407 carries the brace's last mark without the member bit 0x100, and an end mark alone does
  // not make a member.
  BracketDocument endsOnly({0x407});
  EXPECT_FALSE(endsOnly.Staff(0)->IsInSameBrace(endsOnly.Staff(0)));
}

TEST(BracketLayout, PartInsertsAStaffIntoItsNeighboursGroups) {
  BracketDocument d({0x337, 0x557});
  CStaff* model = d.Staff(1);
  CStaff* added = d.part->InsertStaff(d.Transaction(), 2, kRegularStaff, model);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(d.Staff(2), added);
  EXPECT_EQ(d.Staff(1)->GetBracketFlags(), 0x113u);
  EXPECT_EQ(added->GetBracketFlags(), 0x555u);
  EXPECT_FALSE(added->AnyVisible());
  EXPECT_TRUE(d.Staff(0)->IsInSameBrace(added));
  // One Undo takes back both the new staff and the neighbour's changed word.
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(d.grid->GetStaffCount(), 2);
  EXPECT_EQ(d.Staff(1)->GetBracketFlags(), 0x557u);
  EXPECT_EQ(CheckGrid(*d.grid), "");
}
