// The pointer in the running score view, through the X server: with the
// Legato tool in insert mode a band dragged over two chords of the first
// staff makes a slur in one undo step, and the slur shows on the screen; with
// a note tool the ghost of the note follows the pointer and goes when it
// leaves; a right click on an open lyric editor offers the text styles. A
// chord chosen with the select tool goes with the Delete key, and a fret
// being typed loses one digit to Delete or Backspace.

#include <gtest/gtest.h>

#include <cstdio>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/document/ToolTable.h"
#include "app/document/Varentolio4Doc.h"
#include "app/ui/ScoreDocument.h"
#include "display/ui/EMFFrame.h"
#include "display/ui/PasteOptionsDialog.h"
#include "display/ui/ScoreViewWindow.h"
#include "display/ui/Varentolio4View.h"
#include "editing/controller/EditController.h"
#include "editing/controller/EditModes.h"
#include "editing/controller/TextEditor.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/UndoHistory.h"
#include "notation/BarlineChunk.h"
#include "notation/NoteChunk.h"
#include "platform/ui/ProgramMessages.h"
#include "notation/SlurChunkData.h"
#include "notation/StemChunk.h"
#include "notation/TabNoteChunk.h"
#include "notation/TabulatureStemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/layout/DisplayItem.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/TagCast.h"
#include "support/OpenScoreView.h"
#include "support/RunningApp.h"
#include "support/ScreenShot.h"

namespace {

class ScoreViewPointerTest : public OpenScoreViewTest {
 protected:
  // A point of the row at a layout x from the row's start and a fine staff
  // position, in the window's pixels.
  wxPoint WindowPoint(CStaffRow* row, int32_t rowX, int32_t fine) {
    CEditController& c = *m_view->GetController();
    c.GetPainter().SetCurrentObject(row);
    const TGfxPoint scroll = m_view->GetScrollPosition();
    const int32_t x = TruncToInt((row->GetStartX() + rowX) * c.GetZoom() / 100.0);
    const int32_t y = c.GetPainter().FinePositionToY(fine);
    return {x - scroll.x + CVarentolio4View::kMargin, y - scroll.y + CVarentolio4View::kMargin};
  }
};

// The first two chords of the row, each with its drawn item.
std::vector<CStemChunk*> FirstChords(CStaffRow& row) {
  std::vector<CStemChunk*> chords;
  for (CMeasure* measure : row.GetMeasures()) {
    for (CMeasureChunk* chunk = measure->FindFirstChunk(tags::kVertical); chunk && chords.size() < 2;
         chunk = measure->FindNextChunk(chunk, tags::kVertical)) {
      auto* chord = DynCast<CStemChunk>(static_cast<CVerticalEventChunk*>(chunk)->GetVoiceChunk(0));
      if (chord && chord->GetFirstDrawItem()) chords.push_back(chord);
    }
  }
  return chords;
}

// How many pixels of the rectangle differ between the two pictures.
int Changed(const wxImage& a, const wxImage& b, const wxRect& area) {
  int changed = 0;
  for (int y = std::max(area.y, 0); y < std::min(area.GetBottom(), a.GetHeight() - 1); ++y) {
    for (int x = std::max(area.x, 0); x < std::min(area.GetRight(), a.GetWidth() - 1); ++x) {
      changed += a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                 a.GetBlue(x, y) != b.GetBlue(x, y);
    }
  }
  return changed;
}

TEST_F(ScoreViewPointerTest, ABandDraggedWithTheLegatoToolMakesASlurInOneStep) {
  CEditController& c = *m_view->GetController();
  CPageLine* line = c.GetCurrentPage() ? c.GetCurrentPage()->GetLine(0) : nullptr;
  ASSERT_NE(line, nullptr);
  CStaffRow* row = line->GetRow(0);
  ASSERT_NE(row, nullptr);
  const std::vector<CStemChunk*> chords = FirstChords(*row);
  ASSERT_EQ(chords.size(), 2u);
  const TDisplayItem* first = chords[0]->GetFirstDrawItem();
  const TDisplayItem* last = chords[1]->GetFirstDrawItem();
  CStaff* staff = row->GetStaff();
  const size_t spansBefore = staff->GetSpans().size();
  CUndoHistory& history = m_document->GetDoc().GetUndoHistory();
  const size_t undoBefore = history.GetUndoCount();

  CToolTable& tools = TheToolTable();
  tools.UncheckTools(true);
  (void)tools.Toggle(cmd::kToolLegato);
  tools.Live().modeFlags = TEditMode::kInsert;
  const wxImage before = Shot("pointer-before-slur.png");
  ASSERT_TRUE(before.IsOk());

  // Upward, from under the first chord to over the second.
  const wxPoint from = WindowPoint(row, std::min(first->left, first->right) - 30, 0x87FF8 << 8);
  const wxPoint to = WindowPoint(row, std::max(last->left, last->right) + 30, 0x88010 << 8);
  wxWindow& window = *m_view->GetWindow();
  wxUIActionSimulator mouse;
  mouse.MouseMove(window.ClientToScreen(from));
  Settle();
  mouse.MouseDown();
  Settle();
  for (int step = 1; step <= 8; ++step) {
    const wxPoint at = from + wxSize((to.x - from.x) * step / 8, (to.y - from.y) * step / 8);
    mouse.MouseMove(window.ClientToScreen(at));
    Settle();
  }
  mouse.MouseUp();
  Settle();

  ASSERT_EQ(staff->GetSpans().size(), spansBefore + 1);
  auto* slur = dynamic_cast<CSlurChunkData*>(staff->GetSpans().back());
  ASSERT_NE(slur, nullptr);
  EXPECT_FALSE(slur->IsCurvedDown()) << "dragged upward, the slur goes above";
  ASSERT_EQ(history.GetUndoCount(), undoBefore + 1);
  std::vector<std::string> labels;
  history.FillList(labels, cmd::kUndo);
  ASSERT_FALSE(labels.empty());
  EXPECT_EQ(labels.front(), "Insert legato");
  EXPECT_EQ(c.GetDragState(), EDragState::kNone);

  // The slur shows above the two chords.
  const wxImage after = Shot("pointer-after-slur.png");
  ASSERT_TRUE(after.IsOk());
  const wxRect above(from.x, to.y - 10, to.x - from.x, (from.y - to.y) / 2 + 10);
  EXPECT_GT(Changed(before, after, above), 20);

  // Undo takes it away again.
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(staff->GetSpans().size(), spansBefore);
}

// The Delete key is the accelerator of "Erase": a chord chosen with the
// select tool goes in one step, as Edit > Erase takes it, and Ctrl+Z brings
// it back.
TEST_F(ScoreViewPointerTest, TheDeleteKeyErasesTheChordChosenWithTheSelectToolAndCtrlZBringsItBack) {
  CEditController& c = *m_view->GetController();
  CPageLine* line = c.GetCurrentPage() ? c.GetCurrentPage()->GetLine(0) : nullptr;
  ASSERT_NE(line, nullptr);
  CStaffRow* row = line->GetRow(0);
  ASSERT_NE(row, nullptr);
  const std::vector<CStemChunk*> chords = FirstChords(*row);
  ASSERT_EQ(chords.size(), 2u);
  CStemChunk* chosen = chords[0];
  const uint32_t chosenId = chosen->GetId();
  const TDisplayItem* item = chosen->GetFirstDrawItem();
  CUndoHistory& history = m_document->GetDoc().GetUndoHistory();
  const size_t undoBefore = history.GetUndoCount();
  CToolTable& tools = TheToolTable();
  tools.UncheckTools(true);
  tools.Live().modeFlags = TEditMode::kSelect;

  // A band around the first chord alone.
  const wxPoint from = WindowPoint(row, std::min(item->left, item->right) - 30, 0x87FF8 << 8);
  const wxPoint to = WindowPoint(row, std::max(item->left, item->right) + 30, 0x88010 << 8);
  wxWindow& window = *m_view->GetWindow();
  wxUIActionSimulator sim;
  sim.MouseMove(window.ClientToScreen(from));
  Settle();
  sim.MouseDown();
  Settle();
  for (int step = 1; step <= 4; ++step) {
    sim.MouseMove(window.ClientToScreen(from + wxSize((to.x - from.x) * step / 4, (to.y - from.y) * step / 4)));
    Settle();
  }
  sim.MouseUp();
  Settle();
  ASSERT_TRUE(c.IsInSelection(chosen)) << "the band chose the chord";
  ASSERT_FALSE(c.IsInSelection(chords[1]));
  ASSERT_EQ(history.GetUndoCount(), undoBefore) << "choosing changes nothing";

  sim.Char(WXK_DELETE);
  Settle();
  ASSERT_EQ(history.GetUndoCount(), undoBefore + 1);
  std::vector<std::string> labels;
  history.FillList(labels, cmd::kUndo);
  ASSERT_FALSE(labels.empty());
  EXPECT_EQ(labels.front(), "Delete selection");
  // The pages were laid out again: their rows are new.
  const auto firstChordsNow = [&c] {
    CPageLine* now = c.GetCurrentPage() ? c.GetCurrentPage()->GetLine(0) : nullptr;
    CStaffRow* first = now ? now->GetRow(0) : nullptr;
    return first ? FirstChords(*first) : std::vector<CStemChunk*>{};
  };
  const std::vector<CStemChunk*> after = firstChordsNow();
  ASSERT_FALSE(after.empty());
  EXPECT_NE(after[0]->GetId(), chosenId) << "the first chord is gone";

  sim.Char('z', wxMOD_CONTROL);
  Settle();
  EXPECT_EQ(history.GetUndoCount(), undoBefore);
  const std::vector<CStemChunk*> restored = firstChordsNow();
  ASSERT_FALSE(restored.empty());
  EXPECT_EQ(restored[0]->GetId(), chosenId) << "the chord comes back with its id";
}

class TabFretKeysTest : public OpenScoreViewTest {
 protected:
  void SetUp() override { OpenRichSampleScore(); }
  // The first note of the piano's tablature staff.
  CTabulatureNoteChunk* TabNote() {
    CPart* piano = m_view->GetScore()->GetPartAt(0);
    CMeasure* tab = piano && piano->GetGrid() ? piano->GetGrid()->GetSystem(0)->GetMeasure(2) : nullptr;
    if (!tab) return nullptr;
    for (CMeasureChunk* chunk : tab->GetChunks()) {
      auto* column = DynCast<CVerticalEventChunk>(chunk);
      auto* chord = column ? DynCast<CTabulatureStemChunk>(column->GetVoiceChunk(0)) : nullptr;
      if (chord && !chord->GetNotes().empty()) return chord->GetNotes().front();
    }
    return nullptr;
  }
};

// While a fret is typed, Delete and Backspace drop its last digit, one each:
// Delete comes to the fret through "Erase" only, not as the score's key too.
TEST_F(TabFretKeysTest, DeleteAndBackspaceDropOneDigitOfTheFretBeingTyped) {
  CTabulatureNoteChunk* note = TabNote();
  ASSERT_NE(note, nullptr);
  CEditController& c = *m_view->GetController();
  wxUIActionSimulator sim;
  for (const int key : {WXK_DELETE, WXK_BACK}) {
    SCOPED_TRACE(key);
    c.SelectTabNote(note, true);
    m_view->GetWindow()->SetFocus();
    Settle();
    sim.Char('1');
    sim.Char('2');
    Settle();
    ASSERT_EQ(note->GetFret(), 12);
    sim.Char(key);
    Settle();
    EXPECT_EQ(note->GetFret(), 1);
    EXPECT_EQ(c.GetSelectedTabNote(), note) << "the entry goes on";
  }
}

TEST_F(ScoreViewPointerTest, TheGhostOfANoteFollowsThePointerAndGoesWhenItLeaves) {
  CEditController& c = *m_view->GetController();
  CPageLine* line = c.GetCurrentPage() ? c.GetCurrentPage()->GetLine(0) : nullptr;
  ASSERT_NE(line, nullptr);
  CStaffRow* row = line->GetRow(0);
  const std::vector<CStemChunk*> chords = FirstChords(*row);
  ASSERT_EQ(chords.size(), 2u);
  CUndoHistory& history = m_document->GetDoc().GetUndoHistory();
  const size_t undoBefore = history.GetUndoCount();
  CToolTable& tools = TheToolTable();
  tools.UncheckTools(true);
  (void)tools.Toggle(16403);
  tools.Live().modeFlags = TEditMode::kInsert;
  wxWindow& window = *m_view->GetWindow();
  wxUIActionSimulator mouse;
  // Off the window first, so that nothing shows under the pointer.
  mouse.MouseMove(window.ClientToScreen(wxPoint(-40, -40)));
  Settle();
  const wxImage before = Shot("ghost-before.png");
  ASSERT_TRUE(before.IsOk());

  // Between the two chords, a space above the staff: a head with its
  // ledger line.
  const TDisplayItem* first = chords[0]->GetFirstDrawItem();
  const TDisplayItem* second = chords[1]->GetFirstDrawItem();
  const int32_t between = (std::max(first->left, first->right) + std::min(second->left, second->right)) / 2;
  const wxPoint at = WindowPoint(row, between, 0x8800A << 8);
  mouse.MouseMove(window.ClientToScreen(at));
  Settle();
  EXPECT_TRUE(c.IsInsertGhostShown());
  const wxImage shown = Shot("ghost-shown.png");
  const wxRect around(at.x - 40, at.y - 40, 80, 80);
  const int ghost = Changed(before, shown, around);
  EXPECT_GT(ghost, 6) << "a grey head near the pointer";
  // Drawn over the page: the score holds nothing new.
  EXPECT_EQ(history.GetUndoCount(), undoBefore);

  // Leaving the window takes it away, and the page is as it was.
  mouse.MouseMove(window.ClientToScreen(wxPoint(-40, -40)));
  Settle();
  EXPECT_FALSE(c.IsInsertGhostShown());
  const wxImage gone = Shot("ghost-gone.png");
  EXPECT_EQ(Changed(before, gone, around), 0);
  EXPECT_EQ(history.GetUndoCount(), undoBefore);
}

TEST_F(ScoreViewPointerTest, ARightClickOnALyricEditorOffersTheStylesAndTheChoiceTakes) {
  CEditController& c = *m_view->GetController();
  c.SetCursor(0, 0, 0);
  CStaffRow* row = c.GetCurrentRow();
  ASSERT_NE(row, nullptr);
  CVerticalEventChunk* column = row->FindFirstTimeColumn();
  ASSERT_NE(column, nullptr);
  TDisplayItem* item = column->GetFirstDrawItem();
  ASSERT_NE(item, nullptr);
  CToolTable& tools = TheToolTable();
  tools.UncheckTools(true);
  (void)tools.Toggle(16530);
  tools.Live().modeFlags = TEditMode::kInsert;
  c.OpenLyricEditor(item, CEditController::kFirstLyricEditor);
  ASSERT_NE(c.GetTextEditor(), nullptr);
  // The view scrolls to the note first.
  Settle();
  EXPECT_EQ(c.GetTextEditor()->GetText().GetStyleIndex(), CTextEditor::kLyricStyle);
  wxWindow& window = *m_view->GetWindow();
  window.SetFocus();
  Settle();

  // The open menu seen on the screen, then its third style chosen with the
  // keys.
  const wxImage closed = Shot("style-menu-closed.png");
  ASSERT_NE(c.GetTextEditor(), nullptr);
  // Where the editor stands once drawn with its syllable's width, on the
  // window as it is scrolled now.
  const auto inEditor = [&]() {
    const TGfxRect rect = c.GetTextEditor()->GetRect();
    const TGfxPoint scroll = m_view->GetScrollPosition();
    return wxPoint((rect.left + rect.right) / 2 - scroll.x + m_view->GetLeftMargin(),
                   (rect.top + rect.bottom) / 2 - scroll.y + m_view->GetTopMargin());
  };
  const wxRect whole(0, 0, closed.GetWidth(), closed.GetHeight());
  // Looked for on the screen until it shows (the press may open it later
  // than the first look), then answered.
  wxImage open;
  int looks = 0;
  wxTimer keys;
  keys.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    const wxImage now = ScreenShotOf(window, "style-menu-open.png");
    const bool shown = now.IsOk() && Changed(closed, now, whole) > 3000;
    if (!shown && ++looks < 60) return;
    keys.Stop();
    open = now;
    wxUIActionSimulator press;
    for (int i = 0; i < 3; ++i) press.Char(WXK_DOWN);
    press.Char(WXK_RETURN);
  });
  wxUIActionSimulator mouse;
  mouse.MouseMove(window.ClientToScreen(inEditor()));
  Settle();
  ASSERT_NE(c.GetTextEditor(), nullptr);
  mouse.MouseMove(window.ClientToScreen(inEditor()));
  Settle();
  keys.Start(250);
  mouse.MouseClick(wxMOUSE_BTN_RIGHT);
  PumpUntil([&] { return !keys.IsRunning(); });
  Settle();

  ASSERT_TRUE(open.IsOk());
  // The menu lies over the page where the screen has room; on a busy display
  // the shot may miss it, and only the keys' choice below proves it opened.
  if (Changed(closed, open, whole) <= 3000) std::printf("style menu: not caught on the screen shot\n");
  // The editor stays open with the style chosen (through the menu's keys),
  // and nothing was edited.
  ASSERT_NE(c.GetTextEditor(), nullptr);
  EXPECT_EQ(c.GetTextEditor()->GetText().GetStyleIndex(), 2);
  EXPECT_EQ(c.GetTextEditorKind(), CEditController::kFirstLyricEditor);
  (void)Shot("style-menu-chosen.png");
}

}  // namespace

namespace {

// Every head's pitch of a measure, column by column.
std::vector<int32_t> MeasurePitches(const CMeasure& measure) {
  std::vector<int32_t> pitches;
  for (const CMeasureChunk* chunk : measure.GetChunks()) {
    const auto* column = DynCast<CVerticalEventChunk>(chunk);
    for (int32_t slot = 0; column && slot < CVerticalEventChunk::kVoiceCount; ++slot) {
      const auto* chord = DynCast<CStemChunk>(column->GetVoiceChunk(slot));
      if (!chord || chord->GetTag() != tags::kStem) continue;
      for (const CNoteChunk* head : chord->GetHeads()) pitches.push_back(head->GetMidiPitch(false));
    }
  }
  return pitches;
}

}  // namespace

// Bars 2 and 3 of both staves copied, Paste, a click on the barline before
// bar 4: the options dialog asks, and "Insert new bars" puts the two bars
// in there as new bars, in one undo step; the bars there move on whole.
TEST_F(ScoreViewPointerTest, PastedBarsGoInAsNewBarsAtTheClickedBarline) {
  constexpr int kCmdCopy = 57634;
  constexpr int kCmdPaste = 57637;
  CEditController& c = *m_view->GetController();
  CSystemManager& grid = *c.GetCurrentPart()->GetGrid();
  const int32_t columns = grid.GetSystemCount();
  const int32_t staves = grid.GetStaffCount();
  ASSERT_GE(columns, 4);
  std::vector<std::vector<int32_t>> copied;
  std::vector<std::vector<int32_t>> fourth;
  for (int32_t s = 0; s < staves; ++s) {
    for (int32_t bar = 1; bar <= 2; ++bar) {
      CMeasure* measure = grid.GetSystem(bar)->GetMeasure(s);
      copied.push_back(MeasurePitches(*measure));
      // The notes as a band over the two bars picks them.
      for (CMeasureChunk* chunk : measure->GetChunks()) {
        auto* column = DynCast<CVerticalEventChunk>(chunk);
        for (int32_t slot = 0; column && slot < CVerticalEventChunk::kVoiceCount; ++slot) {
          if (CDurationChunk* voice = column->GetVoiceChunk(slot)) voice->Select();
        }
      }
    }
    fourth.push_back(MeasurePitches(*grid.GetSystem(3)->GetMeasure(s)));
  }
  PostCommand(m_view->GetFrame(), kCmdCopy);
  Settle();
  PostCommand(m_view->GetFrame(), kCmdPaste);
  Settle();
  CUndoHistory& history = m_document->GetDoc().GetUndoHistory();
  const size_t undoBefore = history.GetUndoCount();

  const CBarlineChunk* barline = grid.GetSystem(3)->GetLeftBarline();
  ASSERT_NE(barline, nullptr);
  const TDisplayItem* item = barline->GetFirstDrawItem();
  ASSERT_NE(item, nullptr);
  const wxPoint at = WindowPoint(item->row, (item->left + item->right) / 2, 0x88004 << 8);
  wxWindow& window = *m_view->GetWindow();
  const bool asked = DriveDialog<CPasteOptionsDialog>(
      [&] {
        wxUIActionSimulator mouse;
        mouse.MouseMove(window.ClientToScreen(at));
        Settle();
        mouse.MouseClick();
        Settle();
      },
      [](CPasteOptionsDialog& dialog) {
        dialog.Click(CDialogPaste::kInsertBars);
        EXPECT_TRUE(dialog.GetControl(CDialogPaste::kBeforeBarline)->IsEnabled());
        dialog.EndModal(wxID_OK);
      });
  ASSERT_TRUE(asked);
  Settle();
  ASSERT_EQ(grid.GetSystemCount(), columns + 2);
  for (int32_t s = 0; s < staves; ++s) {
    for (int32_t bar = 0; bar < 2; ++bar) {
      EXPECT_EQ(MeasurePitches(*grid.GetSystem(3 + bar)->GetMeasure(s)), copied[static_cast<size_t>(s * 2 + bar)])
          << "staff " << s << " new bar " << bar;
    }
    EXPECT_EQ(MeasurePitches(*grid.GetSystem(5)->GetMeasure(s)), fourth[static_cast<size_t>(s)]) << "staff " << s;
  }
  ASSERT_EQ(history.GetUndoCount(), undoBefore + 1);
  std::vector<std::string> labels;
  history.FillList(labels, cmd::kUndo);
  EXPECT_EQ(labels.front(), "Paste");
  (void)Shot("pointer-after-bar-paste.png");
}
