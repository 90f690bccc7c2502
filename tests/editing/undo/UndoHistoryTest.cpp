/*
 * Exercises the undo history through a document's transaction, with operations on a small map of
 * values in place of a score. The Command helper opens a level, executes one move of object 1 and
 * closes the level, which leaves one step under the given command id. The tests then walk the
 * steps with Undo and Redo and compare the store, the step counts and the listed texts. A counting
 * autosave, handed to the document, shows when ticks arrive and what the store held at that
 * moment.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestOperations.h"
#include "app/document/Varentolio4Doc.h"
#include "editing/undo/AutosaveTick.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/MultiOperation.h"
#include "editing/undo/UndoHistory.h"
#include "score/model/Score.h"

namespace {

// Counts into an int that the test owns, because the document takes over the autosave object
// itself. Given a store, it also notes object 1's value at each tick, which tells whether the tick
// came before or after the change.
class CountingAutosave : public IAutosaveTick {
 public:
  explicit CountingAutosave(int* ticks, const TestStore* store = nullptr) : m_ticks(ticks), m_store(store) {}
  void OnUndoTick() override {
    ++*m_ticks;
    if (m_store) seen.push_back(m_store->values.at(1));
  }
  // The value a copy saved at each tick would hold.
  std::vector<int> seen;

 private:
  int* m_ticks;
  const TestStore* m_store;
};

class UndoHistoryTest : public ::testing::Test {
 protected:
  // One command that sets object 1 to value.
  void Command(uint32_t commandId, int value) {
    CEditTransaction& transaction = doc.GetTransaction();
    transaction.Begin(commandId);
    // The old value is read from the store at the call, so the inverse leads back to it: value 2
    // after value 1 records a move from 1 to 2.
    EXPECT_TRUE(transaction.Execute(std::make_unique<TestMove>(&store, 1, store.values.at(1), value)));
    transaction.End();
  }
  // Gives the texts listed for cmd::kUndo or cmd::kRedo, nearest step first.
  std::vector<std::string> Lines(uint32_t commandId) const {
    std::vector<std::string> lines;
    history.FillList(lines, commandId);
    return lines;
  }

  // Declared before doc and so destroyed after it: the steps in the document's history keep
  // pointers to this store.
  TestStore store{{{1, 0}, {2, 0}}};
  CVarentolio4Doc doc;
  CUndoHistory& history = doc.GetUndoHistory();
};

TEST_F(UndoHistoryTest, UndoAndRedoWalkTheSteps) {
  EXPECT_FALSE(history.CanUndo());
  EXPECT_FALSE(history.CanRedo());
  EXPECT_FALSE(history.Undo());
  EXPECT_FALSE(history.Redo());

  Command(cmd::kStepInsertNote, 1);
  Command(cmd::kStepDeleteSymbol, 2);
  Command(cmd::kStepPaste, 3);
  EXPECT_FALSE(history.CanRedo());
  ASSERT_TRUE(history.Undo());
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(store.values.at(1), 1);
  EXPECT_EQ(history.GetUndoCount(), 1u);
  EXPECT_EQ(history.GetRedoCount(), 2u);
  // The step undone last is the next to redo, so Delete symbol (1 to 2) comes before Paste (2 to
  // 3).
  EXPECT_EQ(Lines(cmd::kRedo), (std::vector<std::string>{"Delete symbol", "Paste"}));
  EXPECT_EQ(Lines(cmd::kUndo), std::vector<std::string>{"Insert note"});
  EXPECT_TRUE(Lines(12345).empty());

  // A new step after an undo discards the undone ones: both redo steps vanish and Cut joins Insert
  // note.
  Command(cmd::kStepCut, 4);
  EXPECT_EQ(history.GetRedoCount(), 0u);
  EXPECT_EQ(Lines(cmd::kUndo), (std::vector<std::string>{"Cut", "Insert note"}));
}

TEST_F(UndoHistoryTest, UndoingEveryStepLeavesThemAllToRedo) {
  Command(cmd::kStepInsertNote, 1);
  Command(cmd::kStepDeleteSymbol, 2);
  Command(cmd::kStepPaste, 3);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(history.Undo());
  EXPECT_EQ(store.values.at(1), 0);
  EXPECT_FALSE(history.CanUndo());
  EXPECT_FALSE(history.Undo());
  EXPECT_TRUE(history.CanRedo());
  EXPECT_EQ(history.GetRedoCount(), 3u);
  EXPECT_TRUE(Lines(cmd::kUndo).empty());
  EXPECT_EQ(Lines(cmd::kRedo), (std::vector<std::string>{"Insert note", "Delete symbol", "Paste"}));
  ASSERT_TRUE(history.Redo());
  EXPECT_EQ(store.values.at(1), 1);

  ASSERT_TRUE(history.Undo());
  Command(cmd::kStepCut, 9);
  EXPECT_EQ(history.GetUndoCount(), 1u);
  EXPECT_EQ(history.GetRedoCount(), 0u);
  EXPECT_EQ(Lines(cmd::kUndo), std::vector<std::string>{"Cut"});
}

TEST_F(UndoHistoryTest, ListsHoldTheNearestThousandSteps) {
  // Undo lists steps 1200 down to 201, so step 201 is the last text and step 200 falls just
  // outside. Once all are undone, redo lists steps 1 to 1000, which puts step 200 at index 199 and
  // step 201 at index 200.
  for (uint32_t i = 1; i <= 1200; ++i) {
    uint32_t id = 1;  // a command id without a text
    if (i == 1200) id = 44043;
    if (i == 201) id = 44055;
    if (i == 200) id = 44093;
    history.Add(std::make_unique<CMultiOperation>(id));
  }
  std::vector<std::string> undo = Lines(cmd::kUndo);
  ASSERT_EQ(undo.size(), 1000u);
  EXPECT_EQ(undo.front(), "Delete selection");
  // A step whose command id has no text still takes up a line.
  EXPECT_EQ(undo[1], "");
  EXPECT_EQ(undo.back(), "Delete legato");

  while (history.Undo()) {
  }
  std::vector<std::string> redo = Lines(cmd::kRedo);
  ASSERT_EQ(redo.size(), 1000u);
  EXPECT_EQ(redo[199], "Paste");
  EXPECT_EQ(redo[200], "Delete legato");
}

TEST_F(UndoHistoryTest, AutosaveTicksOnAddAndOnUndoRedoThatCanRun) {
  int ticks = 0;
  // Ticks need a document with a score, so one is set before anything is counted.
  doc.SetScore(std::make_unique<CScore>());
  doc.SetAutosave(std::make_unique<CountingAutosave>(&ticks));
  EXPECT_FALSE(history.Undo());
  EXPECT_EQ(ticks, 0);
  Command(cmd::kStepInsertNote, 1);
  EXPECT_EQ(ticks, 1);
  EXPECT_FALSE(history.Redo());
  EXPECT_EQ(ticks, 1);
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(ticks, 2);
  EXPECT_FALSE(history.Undo());
  EXPECT_EQ(ticks, 2);
  ASSERT_TRUE(history.Redo());
  EXPECT_EQ(ticks, 3);
}

TEST_F(UndoHistoryTest, AutosaveTicksAfterTheStepSoThatTheCopyHoldsIt) {
  int ticks = 0;
  doc.SetScore(std::make_unique<CScore>());
  auto autosave = std::make_unique<CountingAutosave>(&ticks, &store);
  // Taken before the pointer is moved away; the move changes the owner, not the object's address.
  const CountingAutosave& counting = *autosave;
  doc.SetAutosave(std::move(autosave));
  Command(cmd::kStepInsertNote, 5);
  Command(cmd::kStepDeleteSymbol, 7);
  ASSERT_TRUE(history.Undo());
  ASSERT_TRUE(history.Redo());
  // The commands give 5 and 7, the undo 5 and the redo 7. Ticks sent before each change would have
  // seen 0, 5, 7, 5.
  EXPECT_EQ(counting.seen, (std::vector<int>{5, 7, 5, 7}));
}

TEST_F(UndoHistoryTest, AutosaveTicksOnlyForADocumentWithAScore) {
  int ticks = 0;
  doc.SetAutosave(std::make_unique<CountingAutosave>(&ticks));
  Command(cmd::kStepInsertNote, 1);
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(ticks, 0);

  CUndoHistory unowned;
  unowned.Add(std::make_unique<CMultiOperation>(cmd::kStepInsertNote));
  EXPECT_TRUE(unowned.Undo());
}

TEST_F(UndoHistoryTest, DeletedObjectComesBackWithItsIdForLaterSteps) {
  CEditTransaction& transaction = doc.GetTransaction();
  transaction.Begin(44009);
  EXPECT_TRUE(transaction.Execute(std::make_unique<TestInsert>(&store, 7, 100)));
  transaction.End();
  Command(cmd::kStepDeleteSymbol, 5);
  transaction.Begin(44090);
  EXPECT_TRUE(transaction.Execute(std::make_unique<TestMove>(&store, 7, 100, 150)));
  transaction.End();
  transaction.Begin(44043);
  // The value is read now, so the step remembers 150 and not the 100 that object 7 was inserted
  // with.
  EXPECT_TRUE(transaction.Execute(MakeDelete(&store, 7)));
  transaction.End();
  EXPECT_EQ(store.values.count(7), 0u);

  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(store.values.at(7), 150);
  // Moves object 7 from 150 to 100, which works because the undone deletion restored it under the
  // same id.
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(store.values.at(7), 100);
  ASSERT_TRUE(history.Undo());
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(store.values.count(7), 0u);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(history.Redo());
  EXPECT_EQ(store.values.at(7), 150);
  ASSERT_TRUE(history.Redo());
  EXPECT_EQ(store.values.count(7), 0u);
}

TEST_F(UndoHistoryTest, PartlyFailingUndoChangesNothingAndKeepsTheStep) {
  CEditTransaction& transaction = doc.GetTransaction();
  transaction.Begin(44043);
  EXPECT_TRUE(transaction.Execute(std::make_unique<TestMove>(&store, 1, 0, 10)));
  EXPECT_TRUE(transaction.Execute(std::make_unique<TestMove>(&store, 2, 0, 20)));
  transaction.End();
  store.values.erase(1);  // gone behind the history's back

  // Object 1 can't be found, so the group fails as a whole and object 2 has to stand at 20, not
  // halfway undone at 0.
  EXPECT_FALSE(history.Undo());
  EXPECT_EQ(store.values.at(2), 20);
  EXPECT_EQ(history.GetUndoCount(), 1u);
  EXPECT_EQ(Lines(cmd::kUndo), std::vector<std::string>{"Delete selection"});

  store.values[1] = 10;
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(store.values, (std::map<uint32_t, int>{{1, 0}, {2, 0}}));

  // The same rule for redo: with object 2 missing, object 1 may not stay at 10.
  store.values.erase(2);
  EXPECT_FALSE(history.Redo());
  EXPECT_EQ(store.values.at(1), 0);
  EXPECT_EQ(history.GetRedoCount(), 1u);
}

}  // namespace
