// A tool button of the score's bar that shows its mode chosen keeps it when
// clicked again: Select clicked twice after Delete stays Select, and the next
// click on a chord deletes nothing. The key O still turns Select off again.

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <vector>

#include "app/document/ToolTable.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ToolModes.h"
#include "app/ui/bars/ToolBox.h"
#include "app/ui/bars/ToolBoxBtn.h"
#include "editing/controller/EditController.h"
#include "editing/controller/EditModes.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/UndoHistory.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/layout/DisplayItem.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"
#include "support/OpenScoreView.h"
#include "support/WindowActions.h"

namespace {

class ChosenToolTest : public OpenScoreViewTest {
 protected:
  static uint32_t Modes() { return TheToolTable().Live().modeFlags & TEditMode::kExclusive; }
  CRVToolBoxBtn* ZidButton(int command) {
    auto* bar = dynamic_cast<CRVToolBox*>(App().GetMainFrame()->GetBarWindow(kBarZid));
    return bar ? dynamic_cast<CRVToolBoxBtn*>(bar->FindControl(command)) : nullptr;
  }
  // A click with the pointer on the button, as the user makes it.
  static void ClickButton(CRVToolBoxBtn& button) {
    wxUIActionSimulator mouse;
    mouse.MouseMove(button.ClientToScreen(wxPoint(button.GetSize().x / 2, button.GetSize().y / 2)));
    Settle();
    mouse.MouseClick();
    Settle();
  }
  // The first chord of the first row that has a drawn item, and the point of
  // its item's middle in the window.
  CStemChunk* FirstChord(wxPoint& at) {
    CEditController& c = *m_view->GetController();
    CPageLine* line = c.GetCurrentPage() ? c.GetCurrentPage()->GetLine(0) : nullptr;
    CStaffRow* row = line ? line->GetRow(0) : nullptr;
    if (!row) return nullptr;
    for (CMeasure* measure : row->GetMeasures()) {
      for (CMeasureChunk* chunk = measure->FindFirstChunk(tags::kVertical); chunk;
           chunk = measure->FindNextChunk(chunk, tags::kVertical)) {
        auto* chord = DynCast<CStemChunk>(static_cast<CVerticalEventChunk*>(chunk)->GetVoiceChunk(0));
        const TDisplayItem* item = chord ? chord->GetFirstDrawItem() : nullptr;
        if (!item || chord->GetHeads().empty()) continue;
        // On its first head: the item's middle across, the head's place on
        // the staff down.
        c.GetPainter().SetCurrentObject(row);
        const TGfxPoint scroll = m_view->GetScrollPosition();
        const int32_t x = TruncToInt((row->GetStartX() + (item->left + item->right) / 2) * c.GetZoom() / 100.0);
        const int32_t y = c.GetPainter().FinePositionToY(chord->GetHeads().front()->GetPosition() << 8);
        at = {x - scroll.x + CVarentolio4View::kMargin, y - scroll.y + CVarentolio4View::kMargin};
        return chord;
      }
    }
    return nullptr;
  }
};

TEST_F(ChosenToolTest, TheChosenSelectButtonClickedAgainStaysSelectAndTheNextClickDeletesNothing) {
  CRVToolBoxBtn* remove = ZidButton(cmd::kDeleteMode);
  CRVToolBoxBtn* select = ZidButton(cmd::kSelectMode);
  ASSERT_NE(remove, nullptr);
  ASSERT_NE(select, nullptr);
  TheToolTable().UncheckTools(true);

  ClickButton(*remove);
  ASSERT_TRUE(PumpUntil([] { return Modes() == TEditMode::kDelete; }));
  ClickButton(*select);
  ASSERT_TRUE(PumpUntil([&] { return Modes() == TEditMode::kSelect && select->GetCheck(); }))
      << "the button shows Select chosen";
  ClickButton(*select);
  EXPECT_EQ(Modes(), TEditMode::kSelect) << "a second click keeps Select, where it brought back Delete";
  EXPECT_TRUE(select->GetCheck());
  EXPECT_FALSE(remove->GetCheck());

  // The next click on the score chooses; it deletes nothing.
  CUndoHistory& history = m_document->GetDoc().GetUndoHistory();
  const size_t undoBefore = history.GetUndoCount();
  wxPoint at;
  CStemChunk* chord = FirstChord(at);
  ASSERT_NE(chord, nullptr);
  const uint32_t chordId = chord->GetId();
  wxUIActionSimulator mouse;
  mouse.MouseMove(m_view->GetWindow()->ClientToScreen(at));
  Settle();
  mouse.MouseClick();
  Settle();
  EXPECT_EQ(history.GetUndoCount(), undoBefore);
  wxPoint again;
  CStemChunk* still = FirstChord(again);
  ASSERT_NE(still, nullptr);
  EXPECT_EQ(still->GetId(), chordId) << "the chord is still there";

  // The key O toggles Select off, back to the mode before it.
  m_view->GetWindow()->SetFocus();
  Settle();
  mouse.Char('o');
  EXPECT_TRUE(PumpUntil([] { return Modes() == TEditMode::kDelete; }));
}

}  // namespace
