/*
 * Tests CEditTransaction on a small store of integers: Execute applies an operation at once, and
 * Begin and End count nested levels. Operations gathered while a level is open become one step of
 * the undo history when the outermost level ends, while Abort takes them back and closes all
 * levels. Execute with no level open makes a step of its own. A transaction built without a
 * history applies operations the same way but drops them when the command ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestOperations.h"
#include "app/document/Varentolio4Doc.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/MultiOperation.h"
#include "editing/undo/UndoHistory.h"

namespace {

class EditTransactionTest : public ::testing::Test {
 protected:
  // The old value is the one in the store at the time of the call, so successive moves of an id
  // must be built one after the other. The optional counter goes up when the operation is
  // destroyed, which lets tests see who still keeps it.
  std::unique_ptr<TestMove> Move(uint32_t id, int newValue, int* destroyed = nullptr) {
    return std::make_unique<TestMove>(&store, id, store.values.at(id), newValue, destroyed);
  }
  std::vector<std::string> UndoLines() {
    std::vector<std::string> lines;
    history.FillList(lines, cmd::kUndo);
    return lines;
  }

  // Comes before doc so that it outlives the operations in the history, which hold its address.
  TestStore store{{{1, 100}, {2, 0}}};
  CVarentolio4Doc doc;
  // These references point into doc, which therefore has to be declared above them.
  CEditTransaction& transaction = doc.GetTransaction();
  CUndoHistory& history = doc.GetUndoHistory();
};

TEST_F(EditTransactionTest, NestedLevelsMakeOneStepLabelledByTheOutermost) {
  transaction.Begin(44043);
  EXPECT_TRUE(transaction.Execute(Move(1, 150)));
  transaction.Begin(44055);
  EXPECT_TRUE(transaction.Execute(Move(2, 5)));
  transaction.End();
  // The inner End lowers the depth from 2 to 1 and must not hand anything to the history yet.
  EXPECT_EQ(history.GetUndoCount(), 0u);
  transaction.End();
  EXPECT_EQ(history.GetUndoCount(), 1u);
  EXPECT_EQ(UndoLines(), std::vector<std::string>{"Delete selection"});
  EXPECT_EQ(transaction.GetNestingDepth(), 0);

  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(store.values, (std::map<uint32_t, int>{{1, 100}, {2, 0}}));
}

TEST_F(EditTransactionTest, ExecutedOperationsTakeEffectAtOnceWithTheDocument) {
  transaction.Begin(44090);
  auto move = Move(1, 150);
  // Ownership moves to the transaction in the next line, so a raw pointer is kept. It is read
  // while the level is still open, when the operation is still held.
  TestMove* seen = move.get();
  EXPECT_TRUE(transaction.Execute(std::move(move)));
  EXPECT_EQ(store.values.at(1), 150);
  EXPECT_EQ(seen->GetDocument(), &doc);
  transaction.End();
}

TEST_F(EditTransactionTest, StepMergesRepeatedMovesAndUndoesToTheStart) {
  transaction.Begin(44090);
  EXPECT_TRUE(transaction.Execute(Move(1, 150)));
  EXPECT_TRUE(transaction.Execute(Move(1, 180)));
  transaction.End();
  EXPECT_EQ(store.values.at(1), 180);
  // The two moves were 100 to 150 and 150 to 180. One undo has to reach 100, the old value of the
  // first, and the redo 180, the new value of the second.
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(store.values.at(1), 100);
  ASSERT_TRUE(history.Redo());
  EXPECT_EQ(store.values.at(1), 180);
}

TEST_F(EditTransactionTest, CommandWithoutOperationsAddsNoStepAndKeepsRedo) {
  for (int value : {1, 2}) {
    transaction.Begin(44090);
    EXPECT_TRUE(transaction.Execute(Move(2, value)));
    transaction.End();
  }
  // Two steps were recorded, so this leaves one to undo and one to redo. A new step would discard
  // the redo, which is how the counts at the end reveal a wrongly recorded empty command.
  ASSERT_TRUE(history.Undo());
  transaction.Begin(44043);
  transaction.End();
  // A refused operation records nothing either.
  transaction.Begin(44043);
  // Id 99 is not in the store, so the move is refused; it is built directly because Move would
  // throw on that id.
  EXPECT_FALSE(transaction.Execute(std::make_unique<TestMove>(&store, 99, 0, 1)));
  transaction.End();
  EXPECT_EQ(history.GetUndoCount(), 1u);
  EXPECT_EQ(history.GetRedoCount(), 1u);
}

TEST_F(EditTransactionTest, AbortAtDepthTwoRestoresTheDocument) {
  const auto before = store.values;
  transaction.Begin(44043);
  transaction.Begin(44055);
  EXPECT_TRUE(transaction.Execute(Move(1, 150)));
  EXPECT_TRUE(transaction.Execute(Move(2, 7)));
  EXPECT_TRUE(transaction.Execute(std::make_unique<TestInsert>(&store, 3, 30)));
  // One Abort closes both levels, with no End to follow. The inserted id 3 must be gone as well,
  // which the comparison of the whole map covers.
  transaction.Abort();
  EXPECT_EQ(store.values, before);
  EXPECT_EQ(transaction.GetNestingDepth(), 0);
  EXPECT_FALSE(history.CanUndo());

  // Idle again: the next command opens a fresh group.
  transaction.Begin(44009);
  EXPECT_TRUE(transaction.Execute(Move(1, 120)));
  transaction.End();
  EXPECT_EQ(UndoLines(), std::vector<std::string>{"Insert note"});
}

TEST_F(EditTransactionTest, AbortWithNothingOpenChangesNothing) {
  transaction.Abort();
  EXPECT_EQ(transaction.GetNestingDepth(), 0);
  transaction.Begin(44090);
  EXPECT_TRUE(transaction.Execute(Move(1, 150)));
  transaction.End();
  // The command has already ended, so its step belongs to the history and an Abort must not take
  // it back.
  transaction.Abort();
  EXPECT_EQ(store.values.at(1), 150);
  EXPECT_EQ(history.GetUndoCount(), 1u);
}

TEST_F(EditTransactionTest, ExecuteWhileIdleRecordsAStepOfItsOwn) {
  // With no level open, the second argument supplies the command id that labels the step.
  EXPECT_TRUE(transaction.Execute(Move(1, 150), 44043));
  EXPECT_EQ(store.values.at(1), 150);
  EXPECT_EQ(transaction.GetNestingDepth(), 0);
  EXPECT_EQ(UndoLines(), std::vector<std::string>{"Delete selection"});
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(store.values.at(1), 100);

  // A refused operation is destroyed and adds no step, so the redo survives.
  int destroyed = 0;
  EXPECT_FALSE(transaction.Execute(std::make_unique<TestMove>(&store, 99, 0, 1, &destroyed)));
  // The counter shows that the refused operation was released before Execute returned, not kept
  // somewhere.
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(transaction.Execute(nullptr));
  EXPECT_EQ(transaction.GetNestingDepth(), 0);
  EXPECT_FALSE(history.CanUndo());
  // This redo comes from the undo above and would be lost had either refused call recorded a step.
  EXPECT_EQ(history.GetRedoCount(), 1u);
}

TEST_F(EditTransactionTest, UnmatchedEndLeavesTheNextCommandIntact) {
  // The depth must stay at 0 here. If it fell to -1, the following Begin would only bring it back
  // to 0 and the command would not close properly.
  transaction.End();
  transaction.Begin(44090);
  EXPECT_TRUE(transaction.Execute(Move(1, 150)));
  transaction.End();
  EXPECT_EQ(history.GetUndoCount(), 1u);
}

TEST_F(EditTransactionTest, WithoutHistoryOperationsApplyAndAreDroppedAtTheOutermostEnd) {
  CEditTransaction scratch(&doc, nullptr, doc.GetIdCounter());
  EXPECT_FALSE(scratch.HasHistory());
  int destroyed = 0;
  scratch.Begin(44093);
  scratch.Begin(0);
  EXPECT_TRUE(scratch.Execute(Move(1, 150, &destroyed)));
  EXPECT_EQ(store.values.at(1), 150);
  scratch.End();
  // Kept while a level is open, so that an Abort could still take it back.
  EXPECT_EQ(destroyed, 0);
  scratch.End();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(store.values.at(1), 150);
  EXPECT_FALSE(history.CanUndo());

  // Idle, a step is applied and dropped at once.
  EXPECT_TRUE(scratch.Execute(Move(1, 170, &destroyed)));
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(store.values.at(1), 170);
  EXPECT_FALSE(history.CanUndo());
}

TEST_F(EditTransactionTest, AbortWithoutHistoryTakesBackEveryStep) {
  CEditTransaction scratch(&doc, nullptr, doc.GetIdCounter());
  scratch.Begin(0);
  EXPECT_TRUE(scratch.Execute(Move(1, 150)));
  EXPECT_TRUE(scratch.Execute(std::make_unique<TestInsert>(&store, 3, 30)));
  // Abort has to go backwards: 5000 to 150, then the insert, then 150 to 100. Undone in the order
  // they were made, the moves would leave 150.
  EXPECT_TRUE(scratch.Execute(Move(1, 5000)));
  scratch.Abort();
  EXPECT_EQ(store.values, (std::map<uint32_t, int>{{1, 100}, {2, 0}}));
  EXPECT_EQ(scratch.GetNestingDepth(), 0);
  EXPECT_FALSE(history.CanUndo());
}

TEST_F(EditTransactionTest, ObjectIdsComeFromTheCounterGiven) {
  // Without a counter passed in, the transaction numbers from 1 by itself. That is why its third
  // id at the end is still 3 although the document's sequence has reached 4 by then.
  CEditTransaction own(&doc, nullptr, nullptr);
  EXPECT_EQ(own.NewObjectId(), 1u);
  EXPECT_EQ(own.NewObjectId(), 2u);

  // Every transaction on the document's counter continues the same sequence.
  CEditTransaction shared(&doc, nullptr, doc.GetIdCounter());
  EXPECT_EQ(transaction.NewObjectId(), 1u);
  EXPECT_EQ(shared.NewObjectId(), 2u);
  EXPECT_EQ(doc.NewObjectId(), 3u);
  EXPECT_EQ(transaction.NewObjectId(), 4u);
  EXPECT_EQ(own.NewObjectId(), 3u);
}

}  // namespace
