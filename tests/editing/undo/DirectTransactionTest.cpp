#include "editing/undo/DirectTransaction.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <thread>

#include "TestOperations.h"
#include "app/document/Varentolio4Doc.h"
#include "editing/undo/Change.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/UndoHistory.h"

namespace {

// A move that also offers the direct form, which counts its calls so that a
// test sees which path a change took.
class TestDirectMove : public TestMove {
 public:
  using TestMove::TestMove;
  static bool ApplyDirect(TestStore* store, uint32_t id, int oldValue, int newValue) {
    (void)oldValue;
    ++directCalls;
    auto it = store->values.find(id);
    if (it == store->values.end()) return false;
    it->second = newValue;
    return true;
  }
  static inline int directCalls = 0;
};

TEST(DirectTransactionTest, AppliesEachOperationAndKeepsNothing) {
  TestStore store{{{1, 100}}};
  CDirectTransaction direct;
  EXPECT_TRUE(direct.IsDirect());
  EXPECT_FALSE(direct.HasHistory());
  int destroyed = 0;
  {
    CEditLevel level(direct, 44090);
    EXPECT_TRUE(direct.Execute(std::make_unique<TestMove>(&store, 1, 100, 150, &destroyed)));
    // Dropped as soon as it applied: nothing is kept to take back.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(direct.GetNestingDepth(), 0);
    level.Abort();
  }
  EXPECT_EQ(store.values.at(1), 150);
  EXPECT_EQ(direct.GetAbortCount(), 0u);
  // A refused operation reports it.
  EXPECT_FALSE(direct.Execute(std::make_unique<TestMove>(&store, 9, 0, 1)));
  EXPECT_FALSE(direct.Execute(nullptr));
}

TEST(DirectTransactionTest, EachThreadHasItsOwn) {
  const CEditTransaction* here = std::addressof(DirectTransaction());
  EXPECT_EQ(here, std::addressof(DirectTransaction()));
  EXPECT_TRUE(here->IsDirect());
  const CEditTransaction* there = nullptr;
  std::thread([&] { there = std::addressof(DirectTransaction()); }).join();
  EXPECT_NE(here, there);
}

TEST(DirectTransactionTest, ChangeRecordsInADocumentAndTakesTheDirectFormOtherwise) {
  TestStore store{{{1, 100}}};
  CVarentolio4Doc doc;
  CEditTransaction& recording = doc.GetTransaction();
  TestDirectMove::directCalls = 0;

  Change<TestDirectMove>(recording, &store, 1u, 100, 150);
  EXPECT_EQ(store.values.at(1), 150);
  EXPECT_EQ(TestDirectMove::directCalls, 0);
  EXPECT_EQ(doc.GetUndoHistory().GetUndoCount(), 1u);

  Change<TestDirectMove>(DirectTransaction(), &store, 1u, 150, 175);
  EXPECT_EQ(store.values.at(1), 175);
  EXPECT_EQ(TestDirectMove::directCalls, 1);
  EXPECT_FALSE(TryChange<TestDirectMove>(DirectTransaction(), &store, 7u, 0, 1));
  EXPECT_FALSE(TryChange<TestDirectMove>(recording, &store, 7u, 0, 1));
  EXPECT_EQ(doc.GetUndoHistory().GetUndoCount(), 1u);

  // Without a direct form the operation itself is applied.
  EXPECT_TRUE(TryChange<TestMove>(DirectTransaction(), &store, 1u, 175, 180));
  EXPECT_EQ(store.values.at(1), 180);
  ASSERT_TRUE(doc.GetUndoHistory().Undo());
  EXPECT_EQ(store.values.at(1), 100);
}

TEST(DirectTransactionTest, ChangeOrRunsTheGivenDirectFormOnlyOnADirectTransaction) {
  TestStore store{{{1, 100}}};
  CVarentolio4Doc doc;
  int direct = 0;
  ChangeOr<TestMove>(doc.GetTransaction(), [&] { ++direct; }, &store, 1u, 100, 120);
  EXPECT_EQ(direct, 0);
  EXPECT_EQ(store.values.at(1), 120);
  EXPECT_EQ(doc.GetUndoHistory().GetUndoCount(), 1u);
  ChangeOr<TestMove>(DirectTransaction(), [&] { ++direct; }, &store, 1u, 120, 130);
  EXPECT_EQ(direct, 1);
  EXPECT_EQ(store.values.at(1), 120);
  // A direct form that answers false is a refusal.
  EXPECT_FALSE(TryChangeOr<TestMove>(DirectTransaction(), [] { return false; }, &store, 1u, 120, 130));
  EXPECT_FALSE(TryChangeOr<TestMove>(doc.GetTransaction(), [] { return true; }, &store, 7u, 0, 1));
}

TEST(DirectTransactionTest, NewIdsComeFromTheDocumentOrTheScoresCounter) {
  CVarentolio4Doc doc;
  const uint32_t next = doc.GetTransaction().NewObjectId() + 1;
  uint32_t counter = 500;
  // Recording, the document's counter gives the id, whatever the caller holds.
  EXPECT_EQ(NewObjectId(doc.GetTransaction(), &counter), next);
  EXPECT_EQ(counter, 500u);
  EXPECT_EQ(NewObjectId(DirectTransaction(), &counter), 501u);
  // Without the score's counter a direct transaction has no id to give.
  EXPECT_EQ(NewObjectId(DirectTransaction()), 0u);
  EXPECT_FALSE(ResolvesIdPaths(DirectTransaction()));
  EXPECT_TRUE(ResolvesIdPaths(doc.GetTransaction()));
  int prepared = 0;
  PrepareUndo(DirectTransaction(), [&] { ++prepared; });
  PrepareUndo(doc.GetTransaction(), [&] { ++prepared; });
  EXPECT_EQ(prepared, 1);
}

}  // namespace
