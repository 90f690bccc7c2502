// The score window answers its controller's requests: the properties tool on
// a note opens the note's property dialog and OK changes the note, the tempo-mark tool
// asks for the mark's values and inserts it, deleting a barline at a line end
// asks first; a head added to a chord sounds through the program's playback
// window.
// The tools' clicks go through the X server as the user's do; the head is
// added through the controller, so that its preview is seen before its
// timer can end it.

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/document/ToolTable.h"
#include "app/document/Varentolio4Doc.h"
#include "app/ui/ProgramPlayback.h"
#include "app/ui/ScoreDocument.h"
#include "display/ui/ScoreViewWindow.h"
#include "display/ui/Varentolio4View.h"
#include "editing/controller/EditController.h"
#include "editing/controller/EditModes.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/UndoHistory.h"
#include "formatting/ui/StemPropWindow.h"
#include "formatting/ui/TempoDialog.h"
#include "notation/BarlineChunk.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "notation/TempoMarkChunk.h"
#include "playback/MidiPlaybackWindow.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/layout/DisplayItem.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/TagCast.h"
#include "support/OpenScoreView.h"
#include "support/RunningApp.h"
#include "support/ScoreViewPoints.h"
#include "support/WindowActions.h"

namespace {

using namespace std::chrono_literals;

// The note tool of a duration code is this plus the code (16403 the quarter).
constexpr int kToolOfDuration = 16399;
// The tag of a note head's position code.
constexpr int32_t kHeadTag = 0x80000;
// The middle line of a five-line staff, as a fine position.
constexpr int32_t kMiddleLineFine = 0x88004 << 8;

class EditHostWindowTest : public OpenScoreViewTest {
 protected:
  CEditController& Controller() { return *m_view->GetController(); }
  CStaffRow* FirstRow() { return FirstViewRow(*m_view); }
  wxPoint WindowPoint(CStaffRow* row, int32_t rowX, int32_t fine) { return ViewWindowPoint(*m_view, row, rowX, fine); }
  wxPoint Middle(const TDisplayItem& item) { return ViewItemMiddle(*m_view, item); }
  static CStemChunk* FirstChord(CStaffRow& row) { return FirstDrawnChord(row); }
  static void ChooseTool(int tool, uint32_t mode) {
    CToolTable& tools = TheToolTable();
    tools.UncheckTools(true);
    if (tool != 0) (void)tools.Toggle(tool);
    tools.Live().modeFlags = mode;
  }
};

TEST_F(EditHostWindowTest, ThePropertiesToolOnANoteOpensItsDialogAndOkChangesTheHead) {
  CStaffRow* row = FirstRow();
  ASSERT_NE(row, nullptr);
  CStemChunk* chord = FirstChord(*row);
  ASSERT_NE(chord, nullptr);
  CNoteChunk* head = chord->GetFirstHead();
  ASSERT_NE(head, nullptr);
  ASSERT_NE(head->GetFirstDrawItem(), nullptr);
  ASSERT_EQ(head->GetParam(CNoteChunk::kParamHeadShape), 0);
  const wxPoint at = Middle(*head->GetFirstDrawItem());
  ChooseTool(0, TEditMode::kProperties);

  std::string title;
  int shownDuration = -1;
  bool answered = false;
  // The note's own dialog: its head type is picked from its list.
  ASSERT_TRUE(DriveDialog<CStemPropWindow>(
      [&] {
        ClickOn(*m_view->GetWindow(), at);
        PumpUntil([&] { return answered; });
      },
      [&](CStemPropWindow& dialog) {
        title = dialog.GetTitle().utf8_string();
        auto* duration = dynamic_cast<wxChoice*>(dialog.FindWindow(CStemPropWindow::kIdDuration));
        if (duration) shownDuration = duration->GetSelection();
        auto* head = dynamic_cast<wxChoice*>(dialog.FindWindow(CStemPropWindow::kIdHeadType));
        ASSERT_NE(head, nullptr);
        EXPECT_TRUE(head->IsShown());
        head->SetFocus();
        Settle();
        wxUIActionSimulator keys;
        for (int i = 0; i < 5; ++i) keys.Char(WXK_DOWN);
        Settle();
        if (head->GetSelection() != 5) {
          // A closed list moves with the keys only once opened.
          ClickOn(*head);
          for (int i = 0; i < 5; ++i) keys.Char(WXK_DOWN);
          keys.Char(WXK_RETURN);
          Settle();
        }
        EXPECT_EQ(head->GetSelection(), 5);
        ClickOn(*dialog.FindWindow(wxID_OK));
        answered = true;
      }));
  EXPECT_TRUE(answered);
  EXPECT_EQ(title, "Properties");
  EXPECT_EQ(shownDuration, chord->GetDurationCode() - 1);
  EXPECT_EQ(head->GetParam(CNoteChunk::kParamHeadShape), 5);
  ASSERT_FALSE(UndoLabels().empty());
  EXPECT_EQ(UndoLabels().front(), "Properties");
  EXPECT_EQ(UndoLabels().size(), 1u);
}

TEST_F(EditHostWindowTest, TheTempoMarkToolInsertsAMarkWithTheValuesEntered) {
  CStaffRow* row = FirstRow();
  ASSERT_NE(row, nullptr);
  CMeasure* measure = row->GetMeasures().front();
  ASSERT_EQ(measure->FindFirstChunk(tags::kTempoMark), nullptr);
  ChooseTool(cmd::kToolMetronomeMark, TEditMode::kInsert);
  const int32_t x = measure->GetSystem()->GetLayoutWidth() / 3;

  bool answered = false;
  ASSERT_TRUE(DriveDialog<CTempoDialog>(
      [&] {
        ClickOn(*m_view->GetWindow(), WindowPoint(row, x, kMiddleLineFine));
        PumpUntil([&] { return answered; });
      },
      [&](CTempoDialog& dialog) {
        // A new mark starts from a quarter at 120.
        auto* value = static_cast<wxTextCtrl*>(dialog.FindWindow(CTempoDialog::kIdValue));
        EXPECT_EQ(value->GetValue(), "120");
        EXPECT_EQ(static_cast<wxChoice*>(dialog.FindWindow(CTempoDialog::kIdBaseNote))->GetSelection(), 1);
        ClickOn(*value);
        wxUIActionSimulator keys;
        keys.Char('a', wxMOD_CONTROL);
        keys.Text("144");
        Settle();
        ClickOn(*dialog.FindWindow(wxID_OK));
        answered = true;
      }));
  ASSERT_TRUE(answered);
  auto* mark = DynCast<CTempoMarkChunk>(measure->FindFirstChunk(tags::kTempoMark));
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->GetBeatsPerMinute(), 144);
  ASSERT_FALSE(UndoLabels().empty());
  EXPECT_EQ(UndoLabels().front(), "Insert tempo mark");
}

TEST_F(EditHostWindowTest, DeletingALineEndBarlineAsksAndCancelKeepsIt) {
  CStaffRow* row = FirstRow();
  ASSERT_NE(row, nullptr);
  CBarlineChunk* barline = row->GetMeasures().back()->GetSystem()->GetRightBarline();
  ASSERT_NE(barline, nullptr);
  const TDisplayItem* end = nullptr;
  for (int32_t index : barline->GetDrawItemIndices()) {
    const TDisplayItem* item = barline->GetFirstDrawItem()->pool->Get(index);
    if (item->row == row && (item->kind & 0x8) && !(item->kind & 0x4) && !(item->kind & 0x40)) end = item;
  }
  ASSERT_NE(end, nullptr);
  const wxPoint at = WindowPoint(row, (end->left + end->right) / 2, kMiddleLineFine);
  CSystemManager& grid = *Controller().GetCurrentPart()->GetGrid();
  const int32_t columns = grid.GetSystemCount();
  ChooseTool(0, TEditMode::kDelete);

  for (const int answer : {wxID_CANCEL, wxID_OK}) {
    const size_t asked = m_dialogs.shown.size();
    m_dialogs.answers = {answer};
    ClickOn(*m_view->GetWindow(), at);
    PumpUntil([&] { return m_dialogs.shown.size() > asked; });
    ASSERT_EQ(m_dialogs.shown.size(), asked + 1) << answer;
    EXPECT_EQ(m_dialogs.shown.back().message.rfind("Removing a barline at the end of a system", 0), 0u);
    if (answer == wxID_OK) {
      PumpUntil([&] { return grid.GetSystemCount() != columns; });
    } else {
      Settle();
    }
    EXPECT_EQ(grid.GetSystemCount(), answer == wxID_OK ? columns - 1 : columns) << answer;
  }
  ASSERT_FALSE(UndoLabels().empty());
  EXPECT_EQ(UndoLabels().front(), "Delete barline");
}

TEST_F(EditHostWindowTest, ANoteHeadAddedToAChordSoundsThroughTheProgramsPlaybackWindow) {
  CMidiPlaybackWindow* playback = App().GetPlayback() ? App().GetPlayback()->GetWindow() : nullptr;
  ASSERT_NE(playback, nullptr);
  ASSERT_FALSE(playback->GetPreviewTimerDelay().has_value());
  CStaffRow* row = FirstRow();
  ASSERT_NE(row, nullptr);
  CStemChunk* chord = FirstChord(*row);
  ASSERT_NE(chord, nullptr);
  TDisplayItem* item = chord->GetFirstDrawItem();
  ASSERT_NE(item, nullptr);
  // A step of the staff where the chord has no head yet.
  int32_t step = 0x88000;
  while (chord->FindNoteAtPosition(step | kHeadTag) && step < 0x8800C) ++step;
  ASSERT_EQ(chord->FindNoteAtPosition(step | kHeadTag), nullptr);
  ChooseTool(kToolOfDuration + chord->GetDurationCode(), TEditMode::kInsert);
  CEditController& c = Controller();
  c.GetPainter().SetCurrentObject(row);
  const int32_t x = TruncToInt((row->GetStartX() + (item->left + item->right) / 2) * c.GetZoom() / 100.0);
  const size_t heads = chord->GetHeads().size();
  c.SetTouchedItem(item);
  // The preview's end is a timer of the window, which cannot run before
  // this returns.
  c.InsertWithTool(c.MakePoint(x, c.GetPainter().FinePositionToY(step << 8)), true);
  ASSERT_EQ(chord->GetHeads().size(), heads + 1);
  EXPECT_EQ(UndoLabels().front(), "Add notehead");
  EXPECT_TRUE(playback->GetPreviewTimerDelay().has_value());
}

}  // namespace
