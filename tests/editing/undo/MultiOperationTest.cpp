/*
 * Checks how a CMultiOperation folds moves as they are added, builds its inverse, and applies its
 * children with or without taking back a partial result. The operations work on a TestStore, a map
 * from id to int, through a raw pointer, so each test declares the store before the group that
 * uses it. Add takes ownership of an operation and may absorb it into an earlier child, which is
 * why the tests look at the child count first and at the stored values after Apply.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "TestOperations.h"
#include "editing/undo/MultiOperation.h"

namespace {

struct MoveStep {
  uint32_t id;
  int oldValue;
  int newValue;
  uint32_t kind;
};

struct MergeCase {
  const char* name;
  MoveStep first;
  MoveStep second;
  // Children left after both steps are added: 1 if the second was absorbed, 2 if it was kept.
  std::size_t children;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MergeCase; without it a failing case is printed as raw bytes.
void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }

class MergeTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeTest, MergesOnlyAFollowOnChangeOfTheSameTarget) {
  const MergeCase& c = GetParam();
  TestStore store{{{1, 100}, {2, 100}}};
  CMultiOperation group(44090u);
  for (const MoveStep& step : {c.first, c.second}) {
    group.Add(std::make_unique<TestMove>(&store, step.id, step.oldValue, step.newValue, nullptr, step.kind));
  }
  EXPECT_EQ(group.GetChildCount(), c.children);
}

// FollowOn merges because the second old value, 150, equals the first new value, with the same id
// and kind. Each later row breaks one condition, and NeverMerges shows that two equal kinds are
// not enough when they are kMergeNone.
INSTANTIATE_TEST_SUITE_P(
    Cases, MergeTest,
    ::testing::Values(MergeCase{"FollowOn", {1, 100, 150, kMergeChunkMove}, {1, 150, 180, kMergeChunkMove}, 1},
                      MergeCase{"OldDiffers", {1, 100, 150, kMergeChunkMove}, {1, 160, 180, kMergeChunkMove}, 2},
                      MergeCase{"OtherTarget", {1, 100, 150, kMergeChunkMove}, {2, 150, 180, kMergeChunkMove}, 2},
                      MergeCase{"OtherKind", {1, 100, 150, kMergeChunkMove}, {1, 150, 180, kMergeStemHeight}, 2},
                      MergeCase{"NeverMerges", {1, 100, 150, kMergeNone}, {1, 150, 180, kMergeNone}, 2}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return info.param.name; });

TEST(MultiOperation, MergedMoveRunsFromFirstOldToLastNewAndBack) {
  TestStore store{{{1, 100}}};
  CMultiOperation group(44090u);
  int destroyed = 0;
  group.Add(std::make_unique<TestMove>(&store, 1, 100, 150));
  group.Add(std::make_unique<TestMove>(&store, 1, 150, 180, &destroyed));
  ASSERT_EQ(group.GetChildCount(), 1u);
  EXPECT_EQ(destroyed, 1);  // the absorbed operation is gone
  const auto& merged = dynamic_cast<const TestMove&>(group.GetChild(0));
  EXPECT_EQ(merged.GetOld(), 100);
  EXPECT_EQ(merged.GetNew(), 180);

  auto inverse = group.CreateInverseGroup();
  ASSERT_EQ(inverse->GetChildCount(), 1u);
  const auto& back = dynamic_cast<const TestMove&>(inverse->GetChild(0));
  EXPECT_EQ(back.GetOld(), 180);
  EXPECT_EQ(back.GetNew(), 100);
  // The group was never applied, so the store still holds 100. Without this line the last check
  // would pass even if the inverse did nothing.
  store.values[1] = 180;
  EXPECT_TRUE(inverse->Apply());
  EXPECT_EQ(store.values[1], 100);
}

TEST(MultiOperation, MergeSkipsBackOverOtherTargets) {
  TestStore store{{{1, 100}, {2, 0}}};
  CMultiOperation group(44090u);
  group.Add(std::make_unique<TestMove>(&store, 1, 100, 150));
  group.Add(std::make_unique<TestMove>(&store, 2, 0, 5));
  // Its old value 150 continues the first move, not the latest child, so the search has to pass
  // the move of id 2. Child 0 then runs from 100 to 180.
  group.Add(std::make_unique<TestMove>(&store, 1, 150, 180));
  ASSERT_EQ(group.GetChildCount(), 2u);
  EXPECT_EQ(dynamic_cast<const TestMove&>(group.GetChild(0)).GetNew(), 180);
}

TEST(MultiOperation, InverseUndoesLastChildFirstAndIsNamedAfterTheGroup) {
  TestStore store;
  CMultiOperation group(44009u);
  group.Add(std::make_unique<TestInsert>(&store, 7, 100));
  group.Add(std::make_unique<TestMove>(&store, 7, 100, 150));
  ASSERT_TRUE(group.Apply());
  EXPECT_EQ(store.values.at(7), 150);

  auto inverse = group.CreateInverse();
  // A group built from a number has an empty name, so only the suffix is left, and the inverse
  // does not carry the number 44009 over.
  EXPECT_EQ(inverse->GetName(), " - inverted");
  EXPECT_EQ(inverse->GetCommandId(), 0u);
  // Deleting first would leave the move without its target.
  EXPECT_TRUE(inverse->Apply());
  EXPECT_TRUE(store.values.empty());

  CMultiOperation named(std::string("Paste"));
  EXPECT_EQ(named.CreateInverse()->GetName(), "Paste - inverted");
}

TEST(MultiOperation, MissingTargetFailsButTheOtherChildrenApply) {
  TestStore store{{{1, 0}, {3, 0}}};
  CMultiOperation group(44090u);
  group.Add(std::make_unique<TestMove>(&store, 1, 0, 10, nullptr, kMergeNone));
  group.Add(std::make_unique<TestMove>(&store, 2, 0, 20, nullptr, kMergeNone));
  group.Add(std::make_unique<TestMove>(&store, 3, 0, 30, nullptr, kMergeNone));
  // Apply reports the failure of id 2 but still goes on to id 3.
  EXPECT_FALSE(group.Apply());
  EXPECT_EQ(store.values.at(1), 10);
  EXPECT_EQ(store.values.at(3), 30);
  // Uses count because operator[] would itself create the missing key.
  EXPECT_EQ(store.values.count(2), 0u);
}

TEST(MultiOperation, ApplyWholeTakesBackWhatAppliedBeforeAFailure) {
  TestStore store{{{1, 0}, {3, 0}}};
  CMultiOperation group(44090u);
  group.Add(std::make_unique<TestInsert>(&store, 5, 50));
  group.Add(std::make_unique<TestMove>(&store, 1, 0, 10, nullptr, kMergeNone));
  group.Add(std::make_unique<TestMove>(&store, 2, 0, 20, nullptr, kMergeNone));
  group.Add(std::make_unique<TestMove>(&store, 3, 0, 30, nullptr, kMergeNone));
  // A copy of the map, taken before the insert of id 5 and the move of id 1 that succeed ahead of
  // the failure.
  const auto before = store.values;
  EXPECT_FALSE(group.ApplyWhole());
  EXPECT_EQ(store.values, before);

  // With id 2 present the same group runs through, so the failed attempt must have left its
  // children usable.
  store.values[2] = 0;
  EXPECT_TRUE(group.ApplyWhole());
  EXPECT_EQ(store.values, (std::map<uint32_t, int>{{1, 10}, {2, 20}, {3, 30}, {5, 50}}));
}

}  // namespace
