// The score view's keys and ruler handles as the user works them through the
// X server: a lyric typed under a note and a staff row's handle dragged down
// the vertical ruler, each one undo step and seen on the screen.

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "app/ui/ScoreDocument.h"
#include "display/ui/EMFFrame.h"
#include "display/ui/ScoreViewWindow.h"
#include "display/ui/Varentolio4View.h"
#include "editing/controller/EditController.h"
#include "editing/controller/EditModes.h"
#include "editing/undo/UndoHistory.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/layout/DisplayItem.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/model/Part.h"
#include "support/OpenScoreView.h"
#include "support/RunningApp.h"
#include "support/ScreenShot.h"

namespace {

using namespace std::chrono_literals;

class KeysAndRulersWindowTest : public OpenScoreViewTest {
 protected:
  // Window pixels of a point of the scrolled score.
  wxPoint OnWindow(int32_t x, int32_t y) const {
    const TGfxPoint scroll = m_view->GetScrollPosition();
    return {CVarentolio4View::kMargin + x - scroll.x, CVarentolio4View::kMargin + y - scroll.y};
  }
  // Ink of any colour: lyrics draw in their style's blue.
  static int InkPixels(const wxImage& image, wxRect box) {
    box.Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
    int ink = 0;
    for (int y = box.GetTop(); y <= box.GetBottom(); ++y)
      for (int x = box.GetLeft(); x <= box.GetRight(); ++x) ink += image.GetRed(x, y) < 150 || image.GetGreen(x, y) < 150;
    return ink;
  }
  static int DarkPixels(const wxImage& image, wxRect box) {
    box.Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
    int dark = 0;
    for (int y = box.GetTop(); y <= box.GetBottom(); ++y)
      for (int x = box.GetLeft(); x <= box.GetRight(); ++x)
        dark += image.GetRed(x, y) < 100 && image.GetGreen(x, y) < 100 && image.GetBlue(x, y) < 100;
    return dark;
  }
  static double DarkShare(const wxImage& image, int y, int x0, int x1) {
    if (y < 0 || y >= image.GetHeight()) return 0;
    return static_cast<double>(DarkPixels(image, wxRect(x0, y, x1 - x0, 1))) / (x1 - x0);
  }
};

TEST_F(KeysAndRulersWindowTest, ALyricTypedUnderANoteIsOneStep) {
  CEditController& c = *m_view->GetController();
  c.SetCursor(0, 0, 0);
  CStaffRow* row = c.GetCurrentRow();
  ASSERT_NE(row, nullptr);
  CVerticalEventChunk* column = row->FindFirstTimeColumn();
  ASSERT_NE(column, nullptr);
  (void)Shot("keys-lyric-before.png");
  TDisplayItem* item = column->GetFirstDrawItem();
  ASSERT_NE(item, nullptr);
  // Where the first verse stands under the note, on the window: from the
  // row's start, where the view draws the row.
  CScorePainter& painter = c.GetPainter();
  painter.SetCurrentObject(row);
  const int32_t x = painter.ToDevice(row->GetStartX() + item->value);
  const wxPoint baseline = OnWindow(x, painter.GetVerseBaseline(0));
  const wxRect box(baseline.x - 25, baseline.y - 5, 50, 30);
  const int before = InkPixels(Shot("keys-lyric-empty.png"), box);
  const size_t steps = m_document->GetDoc().GetUndoHistory().GetUndoCount();

  // The lyric tool's click opens the editor on the note's first verse.
  c.OpenLyricEditor(item, CEditController::kFirstLyricEditor);
  m_view->GetWindow()->SetFocus();
  Settle();
  wxUIActionSimulator keys;
  keys.Text("Ky");
  Settle();
  keys.Char(WXK_SPACE);
  Settle();
  EXPECT_EQ(column->GetLyric(0).text, "Ky");
  EXPECT_EQ(m_document->GetDoc().GetUndoHistory().GetUndoCount(), steps + 1);
  ASSERT_FALSE(UndoLabels().empty());
  EXPECT_EQ(UndoLabels().front(), "Set lyric");
  // The editor went on to the next note.
  EXPECT_EQ(c.GetTextEditorKind(), CEditController::kFirstLyricEditor);
  keys.Char(WXK_ESCAPE);
  Settle();
  EXPECT_EQ(c.GetTextEditor(), nullptr);
  const wxImage typed = Shot("keys-lyric-typed.png");
  EXPECT_GT(InkPixels(typed, box), before + 20) << "the syllable under the note";
}

TEST_F(KeysAndRulersWindowTest, ARowHandleDraggedDownTheRulerMovesTheStaff) {
  CEditController& c = *m_view->GetController();
  c.SetCursor(0, 0, 0);
  m_view->UpdateRulers();
  const CPageLine* line = c.GetCurrentLine();
  ASSERT_NE(line, nullptr);
  // The lower staff's gap handle when the line has two, else the first one's.
  const int32_t rowIndex = line->GetRowCount() > 1 ? 1 : 0;
  const int32_t code = CEditController::kRowTopHandle + rowIndex;
  const TRulerMarker* handle = nullptr;
  for (const TRulerMarker& marker : m_view->GetVertRuler().GetMarkers())
    if (marker.id == code) handle = &marker;
  ASSERT_NE(handle, nullptr);
  const double zoom = m_view->GetZoom();
  const int32_t handleY = CViewRuler::kThickness + m_view->GetPageOrigin(true).y +
                          static_cast<int32_t>(handle->position * zoom / 100) - m_view->GetScrollPosition().y;
  const TPainterRow* painted = nullptr;
  const auto rowTop = [&]() {
    CScorePainter& painter = c.GetPainter();
    painter.SetCurrentObject(c.GetCurrentLine()->GetRow(rowIndex));
    painted = painter.GetCurrentRow();
    return painted ? painted->y : -1;
  };
  const int32_t topBefore = rowTop();
  ASSERT_GT(topBefore, 0);
  (void)Shot("ruler-before.png");
  const size_t steps = m_document->GetDoc().GetUndoHistory().GetUndoCount();

  wxWindow& window = *m_view->GetWindow();
  wxUIActionSimulator mouse;
  mouse.MouseMove(window.ClientToScreen(wxPoint(4, handleY)));
  Settle();
  mouse.MouseDown();
  Settle();
  mouse.MouseMove(window.ClientToScreen(wxPoint(4, handleY + 20)));
  Settle();
  mouse.MouseMove(window.ClientToScreen(wxPoint(4, handleY + 40)));
  Settle();
  mouse.MouseUp();
  Settle();

  EXPECT_EQ(m_document->GetDoc().GetUndoHistory().GetUndoCount(), steps + 1);
  ASSERT_FALSE(UndoLabels().empty());
  EXPECT_EQ(UndoLabels().front(), "Change position");
  c.SetCursor(0, 0, 0);
  const int32_t topAfter = rowTop();
  EXPECT_NEAR(topAfter - topBefore, 40, 3);
  ASSERT_NE(painted, nullptr);
  // The staff's top line stands where the pointer left the handle.
  const wxImage moved = Shot("ruler-moved.png");
  const TGfxRect page = c.GetPainter().GetPageRect(0);
  const int x0 = OnWindow(page.left + page.Width() * 3 / 10, 0).x;
  const int x1 = OnWindow(page.left + page.Width() * 6 / 10, 0).x;
  const int y = OnWindow(0, topAfter).y;
  EXPECT_GT(DarkShare(moved, y, x0, x1), 0.85) << "top line at " << y;
  EXPECT_LT(DarkShare(moved, OnWindow(0, topBefore).y, x0, x1), 0.5) << "where it was";
}

}  // namespace

namespace {

TEST_F(KeysAndRulersWindowTest, AKeyEndsABandAndCtrlUpNudgesTheSelection) {
  CEditController& c = *m_view->GetController();
  c.SetCursor(0, 0, 0);
  m_view->GetWindow()->SetFocus();
  Settle();
  wxUIActionSimulator keys;
  // A band being dragged goes with the next key.
  c.BeginBand(EDragState::kSelectBand, c.MakePoint(60, 60));
  ASSERT_EQ(c.GetDragState(), EDragState::kSelectBand);
  keys.Char('q');
  Settle();
  EXPECT_EQ(c.GetDragState(), EDragState::kNone);
  // Ctrl+Up moves the selected chords a step, as one undo step.
  c.SelectObjects(-1, -1, CPart::kAllStaves);
  const size_t steps = m_document->GetDoc().GetUndoHistory().GetUndoCount();
  keys.Char(WXK_UP, wxMOD_CONTROL);
  Settle();
  EXPECT_EQ(m_document->GetDoc().GetUndoHistory().GetUndoCount(), steps + 1);
  ASSERT_FALSE(UndoLabels().empty());
  EXPECT_EQ(UndoLabels().front(), "Edit object's shape and position");
}

}  // namespace
