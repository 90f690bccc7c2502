// The score view in its window: pages on the rows the layout gives under the
// rulers, scrolled and zoomed by commands, the wheel and keys, the status
// texts, the waiting picture of a busy document and a played note's
// highlight.

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/statusbr.h>

#include <cmath>
#include <string>

#include "app/document/Varentolio4Doc.h"
#include "app/ui/DocTemplates.h"
#include "app/ui/ScoreDocument.h"
#include "display/ui/EMFFrame.h"
#include "display/ui/ScoreViewWindow.h"
#include "display/ui/Varentolio4View.h"
#include "editing/controller/EditController.h"
#include "editing/undo/CommandIds.h"
#include "notation/NoteBaseChunk.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "playback/PlayHints.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/model/Score.h"
#include "score/model/TagCast.h"
#include "support/OpenScoreView.h"
#include "support/RunningApp.h"
#include "support/ScreenShot.h"

namespace {

class ScoreViewTest : public OpenScoreViewTest {
 protected:
  CScorePainter& Painter() { return m_view->GetController()->GetPainter(); }
  std::string StatusField(int pane) {
    auto* frame = dynamic_cast<wxFrame*>(wxTheApp->GetTopWindow());
    wxStatusBar* bar = frame ? frame->GetStatusBar() : nullptr;
    return bar ? bar->GetStatusText(pane).utf8_string() : std::string();
  }
};

bool IsGround(const wxImage& image, int x, int y) {
  return image.GetRed(x, y) == 204 && image.GetGreen(x, y) == 204 && image.GetBlue(x, y) == 204;
}

// The share of dark pixels of the picture's row y between x0 and x1.
double DarkShare(const wxImage& image, int y, int x0, int x1) {
  int dark = 0;
  for (int x = x0; x < x1; ++x) dark += image.GetRed(x, y) < 128 && image.GetGreen(x, y) < 128 && image.GetBlue(x, y) < 128;
  return static_cast<double>(dark) / (x1 - x0);
}

// Screen rows of the first page's first staff lines, scrolled as the view is.
void ExpectFirstStaffAt(const wxImage& shot, CScorePainter& painter, TGfxPoint scroll, const std::string& what) {
  const TPainterPage* page = painter.GetPage(0);
  ASSERT_NE(page, nullptr) << what;
  ASSERT_FALSE(page->rows.empty()) << what;
  const TPainterRow& row = page->rows[0];
  const TGfxRect rect = painter.GetPageRect(0);
  const int margin = CVarentolio4View::kMargin;
  const int x0 = margin + rect.left - scroll.x + rect.Width() * 3 / 10;
  const int x1 = margin + rect.left - scroll.x + rect.Width() * 6 / 10;
  ASSERT_LT(x1, shot.GetWidth());
  ASSERT_GT(row.spacing, 3);
  for (int line = 0; line < 5; ++line) {
    const int y = margin + row.y - scroll.y + line * row.spacing;
    ASSERT_GT(y, margin) << what;
    ASSERT_LT(y, shot.GetHeight()) << what;
    EXPECT_GT(DarkShare(shot, y, x0, x1), 0.85) << what << ": line " << line << " at row " << y;
    if (line < 4) {
      EXPECT_LT(DarkShare(shot, y + row.spacing / 2, x0, x1), 0.3) << what << ": between lines " << line;
    }
  }
}

TEST_F(ScoreViewTest, PagesUnderTheRulersScrollAndZoom) {
  // The first update sets 100 %.
  EXPECT_NEAR(m_view->GetZoomPercent(), 100.0, 1e-9);
  EXPECT_EQ(StatusField(9), "100%");
  EXPECT_TRUE(StatusField(1).starts_with("Page 1 / ")) << StatusField(1);
  const TGfxPoint top = m_view->GetScrollPosition();
  EXPECT_EQ(top, (TGfxPoint{0, 0}));

  const wxImage shot = Shot("score-view-100.png");
  ASSERT_TRUE(shot.IsOk());
  ExpectFirstStaffAt(shot, Painter(), top, "at the top");
  // Grey around the page, the ruler's face in the strips.
  const TGfxRect page = Painter().GetPageRect(0);
  ASSERT_GT(page.left, 4);
  EXPECT_TRUE(IsGround(shot, CVarentolio4View::kMargin + page.left / 2, CVarentolio4View::kMargin + page.top + 40));
  EXPECT_TRUE(IsGround(shot, CVarentolio4View::kMargin + 2, CVarentolio4View::kMargin + page.top / 2));
  EXPECT_FALSE(IsGround(shot, 300, 5));
  EXPECT_FALSE(IsGround(shot, 5, 300));

  // A line down by the bar lifts the staff by trunc(zoom x 36) rows.
  const int line = static_cast<int>(std::trunc(m_view->GetZoom() * 36));
  m_view->OnBarScroll(CScrView::kVertBar, CScrView::kLineDown, 0);
  EXPECT_EQ(m_view->GetScrollPosition(), (TGfxPoint{0, line * m_view->GetUnits().cy}));
  ExpectFirstStaffAt(Shot("score-view-line-down.png"), Painter(), m_view->GetScrollPosition(), "a line down");

  // The moved picture with only the uncovered strip drawn is the picture
  // drawn whole.
  const int renders = m_view->GetRenderCount();
  const TGfxPoint lineDown = m_view->GetScrollPosition();
  m_view->OnBarScroll(CScrView::kVertBar, CScrView::kPageDown, 0);
  ASSERT_NE(m_view->GetScrollPosition(), lineDown);
  const wxImage moved = Shot("score-view-page-down.png");
  EXPECT_EQ(m_view->GetRenderCount(), renders + 1);
  m_view->InvalidateView(true);
  const wxImage whole = Shot("score-view-page-down-whole.png");
  ASSERT_EQ(moved.GetSize(), whole.GetSize());
  int differing = 0;
  for (int y = CVarentolio4View::kMargin; y < moved.GetHeight(); ++y)
    for (int x = CVarentolio4View::kMargin; x < moved.GetWidth(); ++x)
      differing += moved.GetRed(x, y) != whole.GetRed(x, y) || moved.GetBlue(x, y) != whole.GetBlue(x, y);
  EXPECT_EQ(differing, 0);
  m_view->ScrollTo(lineDown.x, lineDown.y);

  // The wheel scrolls a line; End and Home go to the bottom and the top.
  wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
  wheel.m_wheelRotation = -120;
  wheel.m_wheelDelta = 120;
  m_view->GetWindow()->GetEventHandler()->ProcessEvent(wheel);
  EXPECT_EQ(m_view->GetScrollPosition().y, 2 * line * m_view->GetUnits().cy);
  wxKeyEvent key(wxEVT_KEY_DOWN);
  key.m_keyCode = WXK_END;
  m_view->GetWindow()->GetEventHandler()->ProcessEvent(key);
  EXPECT_EQ(m_view->GetScrollPosition().y, m_view->GetMaxScrollPos(CScrView::kVertBar));
  EXPECT_EQ(m_view->GetWindow()->GetScrollPos(wxVERTICAL), m_view->GetBarPosition(CScrView::kVertBar));
  key.m_keyCode = WXK_HOME;
  m_view->GetWindow()->GetEventHandler()->ProcessEvent(key);
  EXPECT_EQ(m_view->GetScrollPosition().y, 0);
  ExpectFirstStaffAt(Shot("score-view-home.png"), Painter(), m_view->GetScrollPosition(), "back at the top");

  // Ctrl with the wheel turned away zooms in by a fourth root of 2; the
  // pages are laid out again at the new zoom.
  const double zoom = m_view->GetZoom();
  const int32_t width = page.Width();
  wheel.m_wheelRotation = 120;
  wheel.SetControlDown(true);
  m_view->GetWindow()->GetEventHandler()->ProcessEvent(wheel);
  EXPECT_NEAR(m_view->GetZoom(), zoom * 1.189207115002721, 1e-9);
  EXPECT_NEAR(Painter().GetPageRect(0).Width(), width * 1.189207115002721, 2);
  Settle();
  EXPECT_EQ(StatusField(9), "119%");

  // The zoom command 200 % and back to 100 %.
  m_view->OnZoomCommand(40280);
  EXPECT_NEAR(m_view->GetZoomPercent(), 200.0, 1e-9);
  m_view->OnZoomCommand(40279);
  m_view->ScrollTo(0, 0);
  EXPECT_NEAR(m_view->GetZoomPercent(), 100.0, 1e-9);
  ExpectFirstStaffAt(Shot("score-view-100-again.png"), Painter(), m_view->GetScrollPosition(), "100 % again");
}

TEST_F(ScoreViewTest, ABusyDocumentWaitsOnGreyAndComesBack) {
  m_document->SetBusy(true);
  m_view->InvalidateView(true);
  const wxImage busy = Shot("score-view-busy.png");
  ASSERT_TRUE(busy.IsOk());
  // No rulers: grey everywhere but the text at the content's top left.
  EXPECT_TRUE(IsGround(busy, 5, 5));
  EXPECT_TRUE(IsGround(busy, 300, 5));
  EXPECT_TRUE(IsGround(busy, 5, 300));
  EXPECT_TRUE(IsGround(busy, 400, 400));
  int dark = 0;
  for (int y = 20; y < 40; ++y)
    for (int x = 20; x < 120; ++x) dark += busy.GetRed(x, y) < 100;
  EXPECT_GT(dark, 20) << "the waiting text";
  EXPECT_TRUE(m_view->IsTimerRunning(CVarentolio4View::kBusyTimer));
  // The score's document says so, and the pointer is not followed.
  EXPECT_TRUE(m_document->GetDoc().IsBusy());
  const TGfxPoint before = m_view->GetLastMousePosition();
  m_view->HandleMouseMove(0, {before.x + 17, before.y + 9});
  EXPECT_EQ(m_view->GetLastMousePosition().x, before.x);

  // The job ends; within 500 ms of it the view shows the score again by itself.
  m_document->SetBusy(false);
  m_view->HandleMouseMove(0, {before.x + 17, before.y + 9});
  EXPECT_EQ(m_view->GetLastMousePosition().x, before.x + 17);
  const int renders = m_view->GetRenderCount();
  PumpUntil([&] {
    return !m_view->IsTimerRunning(CVarentolio4View::kBusyTimer) && m_view->GetRenderCount() > renders;
  });
  Settle();
  EXPECT_FALSE(m_view->IsTimerRunning(CVarentolio4View::kBusyTimer));
  EXPECT_GT(m_view->GetRenderCount(), renders);
  const wxImage back = ScreenShotOf(*m_view->GetWindow(), "score-view-after-busy.png");
  EXPECT_FALSE(IsGround(back, 300, 5));
  ExpectFirstStaffAt(back, Painter(), m_view->GetScrollPosition(), "after the job");
}

TEST_F(ScoreViewTest, TheControllerComesWithAScoreAndFollowsAReopenedOne) {
  CVarentolio4Doc& doc = m_document->GetDoc();
  // Without a score a new window has no controller and paints grey.
  doc.SetScore(nullptr);
  m_document->UpdateAllViews();
  EXPECT_EQ(m_view->GetController(), nullptr);
  PostCommand(App().GetMainFrame(), cmd::kNewWindow);
  Settle();
  ASSERT_EQ(m_document->GetViewsVector().size(), 2u);
  auto* second = dynamic_cast<CVarentolio4View*>(m_document->GetViewsVector()[1]);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetController(), nullptr);
  const wxImage empty = Shot("score-view-no-score.png");
  EXPECT_TRUE(IsGround(empty, 300, 300));

  // The score opened again: the next update gives both views a controller
  // on it, and they paint it.
  ASSERT_TRUE(m_document->OnOpenDocument(SampleScore()));
  for (CVarentolio4View* view : {m_view, second}) {
    ASSERT_NE(view->GetController(), nullptr);
    EXPECT_EQ(view->GetController()->GetScore(), doc.GetScore());
  }
  delete second;
  Settle();
  const wxImage reopened = Shot("score-view-reopened.png");
  ExpectFirstStaffAt(reopened, Painter(), m_view->GetScrollPosition(), "reopened");

  // Opened again while the views hold a controller: no controller keeps
  // the score that went.
  CScore* before = doc.GetScore();
  ASSERT_TRUE(doc.OnOpenDocument(SampleScore()));
  ASSERT_NE(doc.GetScore(), before);
  (void)doc.GetScore()->RebuildPages(nullptr);  // pages laid out as the window's open does
  m_view->InvalidateView(true);
  // The paint finds the new score before any update.
  const wxImage twice = Shot("score-view-opened-twice.png");
  ExpectFirstStaffAt(twice, Painter(), m_view->GetScrollPosition(), "opened twice");
  EXPECT_EQ(m_view->GetController()->GetScore(), doc.GetScore());
}

// The first head of the first chord drawn on the first page (its time
// column holds the drawn item); with firstRow, on that row of a line or
// below it.
CNoteBaseChunk* FirstNoteOnFirstPage(CEditController& controller, int32_t firstRow = 0) {
  CPage* page = controller.GetCurrentPage();
  for (int32_t l = 0; page && l < page->GetLineCount(); ++l) {
    CPageLine* line = page->GetLine(l);
    for (int32_t r = firstRow; r < line->GetRowCount(); ++r) {
      CStaffRow* row = line->GetRow(r);
      for (int32_t index : row->GetSymbolItems()) {
        const TDisplayItem* item = row->GetDisplayPool()->Get(index);
        const auto* column = item ? DynCast<CVerticalEventChunk>(item->chunk) : nullptr;
        for (int32_t slot = 0; column && slot < CVerticalEventChunk::kVoiceCount; ++slot) {
          const auto* chord = dynamic_cast<const CStemChunk*>(column->GetVoiceChunk(slot));
          if (chord && !chord->GetHeads().empty()) return chord->GetHeads().front();
        }
      }
    }
  }
  return nullptr;
}

TEST_F(ScoreViewTest, APlayHighlightChangesOnlyItsNotesRectangle) {
  CEditController& controller = *m_view->GetController();
  CNoteBaseChunk* note = FirstNoteOnFirstPage(controller);
  ASSERT_NE(note, nullptr);
  const wxImage before = Shot("score-view-before-highlight.png");
  const int renders = m_view->GetRenderCount();

  CPlayHighlight played(TMidiEventPos{}, nullptr, true);
  played.scoreNote = note;
  CScoreViewHint hint(CScoreViewHint::kPlayHighlight, &played);
  m_document->UpdateAllViews(nullptr, &hint);
  Settle();
  const wxImage after = ScreenShotOf(*m_view->GetWindow(), "score-view-highlight.png");
  ASSERT_TRUE(after.IsOk());
  EXPECT_EQ(m_view->GetRenderCount(), renders) << "drawn into the picture, not painted again";

  const TGfxRect rect = controller.GetLastHighlightRect();
  ASSERT_FALSE(rect.IsEmpty());
  const int margin = CVarentolio4View::kMargin;
  int inside = 0;
  int outside = 0;
  for (int y = 0; y < after.GetHeight(); ++y) {
    for (int x = 0; x < after.GetWidth(); ++x) {
      const bool changed = before.GetRed(x, y) != after.GetRed(x, y) || before.GetGreen(x, y) != after.GetGreen(x, y) ||
                           before.GetBlue(x, y) != after.GetBlue(x, y);
      if (!changed) continue;
      const bool in = x >= margin + rect.left && x < margin + rect.right && y >= margin + rect.top &&
                      y < margin + rect.bottom;
      ++(in ? inside : outside);
    }
  }
  EXPECT_GT(inside, 4) << "the note turned the highlight colour";
  EXPECT_EQ(outside, 0);
  // The chord's column on its staff, not the page.
  EXPECT_LT(rect.Width(), 80);
  EXPECT_LT(rect.Height(), 160);

  // Off again: the note as it was.
  played.on = 0;
  m_document->UpdateAllViews(nullptr, &hint);
  Settle();
  const wxImage off = ScreenShotOf(*m_view->GetWindow(), "score-view-highlight-off.png");
  int differing = 0;
  for (int y = margin + rect.top; y < margin + rect.bottom; ++y)
    for (int x = margin + rect.left; x < margin + rect.right; ++x)
      differing += std::abs(off.GetRed(x, y) - before.GetRed(x, y)) > 60;
  EXPECT_LT(differing, inside / 4 + 2);
}

// Playback stopped in the middle of a chord on both staves: each head's
// highlight goes, and the score looks as it did before it played.
TEST_F(ScoreViewTest, AChordStoppedOnBothStavesLeavesNoHighlight) {
  CEditController& controller = *m_view->GetController();
  CNoteBaseChunk* treble = FirstNoteOnFirstPage(controller, 0);
  CNoteBaseChunk* bass = FirstNoteOnFirstPage(controller, 1);
  ASSERT_NE(treble, nullptr);
  ASSERT_NE(bass, nullptr);
  ASSERT_NE(treble->GetStem()->GetColumn(), bass->GetStem()->GetColumn());
  const wxImage before = Shot("score-view-before-chord.png");
  const auto notice = [&](CNoteBaseChunk* note, bool on) {
    CPlayHighlight played(TMidiEventPos{}, nullptr, on);
    played.scoreNote = note;
    CScoreViewHint hint(CScoreViewHint::kPlayHighlight, &played);
    m_document->UpdateAllViews(nullptr, &hint);
  };
  notice(treble, true);
  notice(bass, true);
  Settle();
  const wxImage playing = ScreenShotOf(*m_view->GetWindow(), "score-view-chord-playing.png");
  // The stop ends every sounding note at once.
  notice(treble, false);
  notice(bass, false);
  Settle();
  const wxImage stopped = ScreenShotOf(*m_view->GetWindow(), "score-view-chord-stopped.png");
  ASSERT_TRUE(playing.IsOk() && stopped.IsOk());
  // Pixels in the highlight's blue that were not blue before; the page's
  // own drawing is black and grey.
  int lit = 0;
  int left = 0;
  for (int y = 0; y < before.GetHeight(); ++y) {
    for (int x = 0; x < before.GetWidth(); ++x) {
      const auto blue = [&](const wxImage& image) { return image.GetBlue(x, y) - image.GetRed(x, y) > 80; };
      if (blue(before)) continue;
      lit += blue(playing);
      left += blue(stopped);
    }
  }
  EXPECT_GT(lit, 8) << "the chord did not light up";
  EXPECT_EQ(left, 0) << "a highlight stayed after the stop";
}

}  // namespace
