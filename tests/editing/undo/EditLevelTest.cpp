/*
 * Checks how CEditLevel, a scope object, opens and closes a level on the document's
 * CEditTransaction. Operations change the integers of a TestStore at once, and the tests then read
 * the nesting depth and the undo list to see which commands became steps. Levels may nest, be
 * closed early by End, or be closed together by an Abort, and the scope's exit must cope with each
 * case.
 */
#include "editing/undo/EditLevel.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TestOperations.h"
#include "app/document/Varentolio4Doc.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/DirectTransaction.h"
#include "editing/undo/UndoHistory.h"

namespace {

class EditLevelTest : public ::testing::Test {
 protected:
  // The old value is read from the store when the move is built, so build it right before
  // executing it. An id missing from the store makes at() throw.
  std::unique_ptr<TestMove> Move(uint32_t id, int newValue) {
    return std::make_unique<TestMove>(&store, id, store.values.at(id), newValue);
  }
  // A routine with a level of its own that leaves early when told to.
  bool Routine(uint32_t commandId, bool leaveEarly) {
    // Both early returns below rely on this object's destructor to end the level.
    CEditLevel level(transaction, commandId);
    if (!transaction.Execute(Move(1, store.values.at(1) + 1))) return false;
    if (leaveEarly) return true;
    // Built without Move, whose at(2) would throw once a test has erased id 2; this way the
    // transaction gets to refuse it.
    return transaction.Execute(std::make_unique<TestMove>(&store, 2, 0, 1));
  }
  std::vector<std::string> UndoLines() {
    std::vector<std::string> lines;
    history.FillList(lines, cmd::kUndo);
    return lines;
  }

  // Declared before doc so that it is destroyed after it: operations kept in the document's
  // history point at this store.
  TestStore store{{{1, 0}, {2, 0}}};
  CVarentolio4Doc doc;
  CEditTransaction& transaction = doc.GetTransaction();
  CUndoHistory& history = doc.GetUndoHistory();
};

TEST_F(EditLevelTest, EarlyReturnEndsTheLevelAndRecordsTheStep) {
  EXPECT_TRUE(Routine(44043, true));
  EXPECT_EQ(transaction.GetNestingDepth(), 0);
  EXPECT_EQ(UndoLines(), std::vector<std::string>{"Delete selection"});
  EXPECT_EQ(store.values, (std::map<uint32_t, int>{{1, 1}, {2, 0}}));

  // So does leaving on a refused operation: what ran before stays recorded.
  store.values.erase(2);
  // The first move takes id 1 from 1 to 2, then the move on the erased id 2 is refused. The undo
  // at the end therefore brings back 1, not 0.
  EXPECT_FALSE(Routine(44009, false));
  EXPECT_EQ(transaction.GetNestingDepth(), 0);
  EXPECT_EQ(UndoLines(), (std::vector<std::string>{"Insert note", "Delete selection"}));
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(store.values.at(1), 1);
}

TEST_F(EditLevelTest, NestedLevelsMakeOneStepOfTheOutermost) {
  {
    CEditLevel outer(transaction, 44043);
    // Id 1 goes from 0 to 1 here and to 2 in the second call, while id 2 goes to 1 once. Both
    // inner levels disappear into the outer step, so a single undo resets all three moves.
    EXPECT_TRUE(Routine(44055, false));
    EXPECT_EQ(transaction.GetNestingDepth(), 1);
    EXPECT_TRUE(Routine(44055, true));
    EXPECT_FALSE(history.CanUndo());
  }
  EXPECT_EQ(transaction.GetNestingDepth(), 0);
  EXPECT_EQ(UndoLines(), std::vector<std::string>{"Delete selection"});
  EXPECT_EQ(store.values, (std::map<uint32_t, int>{{1, 2}, {2, 1}}));
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(store.values, (std::map<uint32_t, int>{{1, 0}, {2, 0}}));
}

TEST_F(EditLevelTest, LevelsClosedByAnAbortAreNotEndedAgain) {
  {
    CEditLevel outer(transaction, 44043);
    {
      CEditLevel inner(transaction, 44055);
      EXPECT_TRUE(transaction.Execute(Move(1, 5)));
      // Aborting through the inner object also closes the outer level, so neither destructor has
      // anything of its own left to end.
      inner.Abort();
      EXPECT_EQ(store.values.at(1), 0);
      EXPECT_EQ(transaction.GetNestingDepth(), 0);
    }
    // A command begun before the outer scope is left keeps its level.
    transaction.Begin(44009);
    EXPECT_TRUE(transaction.Execute(Move(2, 7)));
  }
  // Had the destructor of outer called End regardless, it would have closed the 44009 command and
  // the depth would be 0.
  EXPECT_EQ(transaction.GetNestingDepth(), 1);
  transaction.End();
  EXPECT_EQ(UndoLines(), std::vector<std::string>{"Insert note"});

  // Without a transaction a level does nothing.
  CEditLevel none(DirectTransaction(), 44043);
  none.Abort();
  none.End();
}

TEST_F(EditLevelTest, EndClosesTheLevelBeforeTheScopeIsLeft) {
  CEditLevel level(transaction, 44043);
  EXPECT_TRUE(transaction.Execute(Move(1, 3)));
  level.End();
  EXPECT_EQ(transaction.GetNestingDepth(), 0);
  EXPECT_EQ(history.GetUndoCount(), 1u);
  // A second End on the same object must not close anything or add a step.
  level.End();
  EXPECT_EQ(history.GetUndoCount(), 1u);
}

}  // namespace
