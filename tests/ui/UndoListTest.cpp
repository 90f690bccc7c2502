// The undo and redo drop-down on an opened score: its size for a long
// history, the status text while the mouse moves down the list, the
// selection from the top, and several steps undone or redone in one click.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "app/ui/DialogUndoRedo.h"
#include "app/ui/MenuListBox.h"
#include "app/ui/ScoreDocument.h"
#include "display/ui/Varentolio4View.h"
#include "editing/controller/EditController.h"
#include "editing/controller/EditSelection.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/MeasureOperations.h"
#include "editing/undo/UndoHistory.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Selection.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "support/RunningApp.h"

namespace {

class UndoListTest : public RunningAppTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start(SampleScore()));
    const wxDocVector documents = App().GetDocManager()->GetDocumentsVector();
    ASSERT_EQ(documents.size(), 1u);
    m_document = dynamic_cast<CScoreDocument*>(documents[0]);
    ASSERT_NE(m_document, nullptr);
    CVarentolio4Doc& doc = m_document->GetDoc();
    ASSERT_NE(doc.GetScore(), nullptr);
    m_measure = doc.GetScore()->GetPartAt(0)->GetGrid()->GetSystem(0)->GetMeasure(0);
    ASSERT_NE(m_measure, nullptr);
    doc.GetUndoHistory().DeleteAll();
    // Forty edits, each one undo step: the top distance becomes 1 to 40.
    for (int step = 1; step <= 40; ++step) {
      CEditTransaction& transaction = doc.GetTransaction();
      transaction.Begin(0);
      ASSERT_TRUE(transaction.Execute(std::make_unique<COpMeasureParam>(m_measure, CMeasure::kParamTopDistance, step)));
      transaction.End();
    }
    ASSERT_EQ(History().GetUndoCount(), 40u);
    m_dropDown = new CDialogUndoRedo(App().GetMainFrame(), [this] { return m_current; });
  }
  void TearDown() override { m_dropDown->Destroy(); }

  CUndoHistory& History() { return m_document->GetDoc().GetUndoHistory(); }
  int TopDistance() const { return m_measure->GetParam(CMeasure::kParamTopDistance); }
  // Fills and places the drop-down as the main window does.
  void ShowFor(int command) {
    std::vector<std::string> lines;
    History().FillList(lines, static_cast<uint32_t>(command));
    const size_t count = command == static_cast<int>(cmd::kUndo) ? History().GetUndoCount()
                                                                      : History().GetRedoCount();
    m_dropDown->Fill(std::move(lines), command);
    m_dropDown->Place(wxRect(100, 100, 30, 40), count);
    m_dropDown->Show();
    Settle();
  }
  wxPoint Row(int row) const {
    const int height = m_dropDown->GetList().GetLineHeight();
    return wxPoint(20, row * height + height / 2);
  }

  CScoreDocument* m_document = nullptr;
  CScoreDocument* m_current = nullptr;
  CMeasure* m_measure = nullptr;
  CDialogUndoRedo* m_dropDown = nullptr;
};

TEST_F(UndoListTest, FortyStepsShowFifteenRowsAndTheHoverTexts) {
  m_current = m_document;
  ShowFor(static_cast<int>(cmd::kUndo));
  const int height = m_dropDown->GetList().GetLineHeight();
  EXPECT_EQ(m_dropDown->GetList().GetLineCount(), 40u);
  EXPECT_EQ(m_dropDown->GetList().GetSize().y, 15 * height);
  EXPECT_EQ(m_dropDown->GetSize(), wxSize(150, height * 16 + 19));
  EXPECT_EQ(m_dropDown->GetPosition(), wxPoint(100, 140));

  CMenuListBox& list = m_dropDown->GetList();
  list.OnMouseMove(Row(0));
  EXPECT_EQ(m_dropDown->GetStatusText(), "Undo 1 action");
  EXPECT_EQ(list.CountSelected(), 1);
  list.OnMouseMove(Row(4));
  EXPECT_EQ(m_dropDown->GetStatusText(), "Undo 5 actions");
  EXPECT_EQ(list.CountSelected(), 5);
  EXPECT_TRUE(list.IsLineSelected(0));
  EXPECT_TRUE(list.IsLineSelected(4));
  EXPECT_FALSE(list.IsLineSelected(5));
  // Back up the list: the lines below are given up.
  list.OnMouseMove(Row(2));
  EXPECT_EQ(list.CountSelected(), 3);
  // Above the first row nothing is selected and the text is empty.
  list.OnMouseMove(wxPoint(20, -3));
  EXPECT_EQ(list.CountSelected(), 0);
  EXPECT_EQ(m_dropDown->GetStatusText(), "");
  list.OnMouseMove(Row(1));
  EXPECT_EQ(list.CountSelected(), 2);
  // The last row of a short list selects all; below it, still all.
  m_dropDown->Fill({"a", "b", "c"}, static_cast<int>(cmd::kRedo));
  m_dropDown->Place(wxRect(100, 100, 30, 40), 3);
  list.OnMouseMove(Row(2));
  EXPECT_EQ(list.CountSelected(), 3);
  EXPECT_EQ(m_dropDown->GetStatusText(), "Redo 3 actions");
  list.OnMouseMove(Row(9));
  EXPECT_EQ(list.CountSelected(), 3);
  EXPECT_EQ(list.GetHoverLine(), 2);
}

// A step with a long name widens the list so that the name is read whole;
// short names keep the narrow list, and a list filled again narrows.
TEST_F(UndoListTest, ALongStepNameWidensTheListToShowItWhole) {
  const std::string longName = "Change the bar parameters of the selected measures in every staff";
  m_dropDown->Fill({longName, "b"}, cmd::kUndo);
  m_dropDown->Place(wxRect(100, 100, 30, 40), 2);
  CMenuListBox& list = m_dropDown->GetList();
  const int textWidth = list.GetTextExtent(wxString::FromUTF8(longName)).x;
  ASSERT_GT(textWidth, CDialogUndoRedo::kWidth);
  EXPECT_GE(list.GetSize().x, textWidth + 20);
  EXPECT_EQ(m_dropDown->GetSize().x, list.GetSize().x);

  m_dropDown->Fill({"a", "b"}, cmd::kUndo);
  m_dropDown->Place(wxRect(100, 100, 30, 40), 2);
  EXPECT_EQ(m_dropDown->GetSize().x, CDialogUndoRedo::kWidth);
}

TEST_F(UndoListTest, ChoosingTheThirdRowUndoesThreeStepsAndRedoBringsThemBack) {
  m_current = m_document;
  ShowFor(static_cast<int>(cmd::kUndo));
  m_dropDown->GetList().OnMouseMove(Row(2));
  m_dropDown->GetList().OnLButtonUp(Row(2));
  EXPECT_EQ(History().GetUndoCount(), 37u);
  EXPECT_EQ(TopDistance(), 37);
  EXPECT_FALSE(m_dropDown->IsShown());
  EXPECT_EQ(m_dropDown->GetReturnCode(), CDialogUndoRedo::kClosedChosen);

  ShowFor(static_cast<int>(cmd::kRedo));
  EXPECT_EQ(m_dropDown->GetList().GetLineCount(), 3u);
  m_dropDown->GetList().OnLButtonUp(Row(1));
  EXPECT_EQ(History().GetUndoCount(), 39u);
  EXPECT_EQ(TopDistance(), 39);
}

// An erase taken back from the list brings its symbols back unselected, and
// the score view keeps no selection.
TEST_F(UndoListTest, AnEraseTakenBackFromTheListLeavesNothingSelected) {
  m_current = m_document;
  auto* view = dynamic_cast<CVarentolio4View*>(m_document->GetFirstView());
  ASSERT_NE(view, nullptr);
  CEditController& controller = *view->GetController();
  CPart& part = *m_document->GetDoc().GetScore()->GetPartAt(0);
  const auto selectedCount = [&part] {
    CSelection selected;
    part.CollectSelection(selected);
    return selected.GetObjects().size() + selected.GetMeasures().size();
  };
  controller.SelectObjects(-1, -1, CPart::kAllStaves);
  ASSERT_GT(selectedCount(), 0u);
  controller.EraseSelection();
  ASSERT_EQ(History().GetUndoCount(), 41u);
  ShowFor(static_cast<int>(cmd::kUndo));
  m_dropDown->GetList().OnLButtonUp(Row(0));
  EXPECT_EQ(History().GetUndoCount(), 40u);
  EXPECT_EQ(selectedCount(), 0u);
  EXPECT_TRUE(controller.GetSelection().IsEmpty());
}

TEST_F(UndoListTest, WithoutADocumentOrASelectionNothingChanges) {
  ShowFor(static_cast<int>(cmd::kUndo));
  m_dropDown->GetList().OnLButtonUp(Row(2));  // no current score view
  EXPECT_EQ(History().GetUndoCount(), 40u);
  EXPECT_TRUE(m_dropDown->IsShown());
  m_current = m_document;
  m_dropDown->GetList().OnLButtonUp(wxPoint(20, -5));  // above the list
  EXPECT_EQ(History().GetUndoCount(), 40u);
  EXPECT_EQ(TopDistance(), 40);
  // Another window activated: the drop-down closes with nothing done.
  m_dropDown->GetList().OnMouseMove(Row(3));
  m_dropDown->OnDeactivated();
  EXPECT_FALSE(m_dropDown->IsShown());
  EXPECT_EQ(m_dropDown->GetReturnCode(), CDialogUndoRedo::kClosedDeactivated);
  EXPECT_EQ(m_dropDown->GetList().CountSelected(), 0);
  EXPECT_EQ(History().GetUndoCount(), 40u);
}

}  // namespace
