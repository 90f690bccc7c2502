/*
 * Exercises a score view's controller on small laid-out scores and reads the outcome from the
 * controller and from a test view that records timers, scrolling, invalidations and pixels. The
 * cursor is kept as indexes plus a layout stamp, so after a repagination the next call that needs
 * it looks up page, line and row anew. The other groups cover mode words and active rows, timers
 * and band dragging, drawing order and highlights, and scrolling to a played item. Display items
 * are made while pages draw, so tests that need one draw first. Repaginating replaces pages and
 * lines, so pointers taken earlier must not be followed afterwards.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TestCommandHost.h"
#include "TestViewServices.h"
#include "display/painter/TextDataDrawer.h"
#include "editing/controller/EditModes.h"
#include "editing/controller/EditController.h"
#include "editing/controller/InsertGhost.h"
#include "editing/controller/SelectionRect.h"
#include "editing/controller/TextEditor.h"
#include "notation/BarlineChunk.h"
#include "score/layout/DisplayItem.h"
#include "score/layout/Page.h"
#include "score/layout/PageLayout.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/model/GridTestSupport.h"

namespace {

// A part of one-staff-or-more bar columns laid out on small pages, with a
// controller on a test view.
using LaidOutScore = CommandScore;

TEST(EditControllerCursor, FollowsTheLayoutFromItsIndexes) {
  LaidOutScore s(12, 2, 14000);
  CEditController& c = s.Controller();
  const int32_t pages = static_cast<int32_t>(s.score->GetPages().size());
  ASSERT_GE(pages, 3);

  // Indexes past the ends come back to the last page, line and row.
  c.SetCursor(pages + 5, 99, 99);
  EXPECT_EQ(c.GetPageIndex(), pages - 1);
  ASSERT_NE(c.GetCurrentLine(), nullptr);
  EXPECT_EQ(c.GetLineIndex(), c.GetCurrentPage()->GetLineCount() - 1);
  // Each line has two rows, one for each staff, so a request for row 99 ends at index 1.
  EXPECT_EQ(c.GetRowIndex(), 1);
  EXPECT_EQ(c.GetCurrentRow(), c.GetCurrentLine()->GetLastRow());

  // A point on page 0 makes it current once; a point off every page does
  // nothing.
  const TGfxRect first = c.GetPainter().GetPageRect(0);
  // The answer is true only when the current page changes; the same point asked again gives false.
  EXPECT_TRUE(c.SelectPageAt(c.MakePoint(first.left + 5, first.top + 5)));
  EXPECT_EQ(c.GetPageIndex(), 0);
  EXPECT_FALSE(c.SelectPageAt(c.MakePoint(first.left + 5, first.top + 5)));
  EXPECT_FALSE(c.SelectPageAt(c.MakePoint(-50, -50)));
  EXPECT_EQ(c.GetPageIndex(), 0);
  // Back to the last page, so that the index is out of range once there are fewer pages.
  c.SetCursor(pages - 1, 99, 99);

  // Taller pages: fewer of them; the next entry falls to the new last page.
  s.Paginate(100000);
  const int32_t fewer = static_cast<int32_t>(s.score->GetPages().size());
  ASSERT_LT(fewer, pages);
  // Reading the stamp doesn't bring the cursor up to date, so the mismatch can still be seen here.
  // The page count below is the call that does, which makes this order necessary.
  EXPECT_NE(c.GetChangeStamp(), s.score->GetLayoutCounter());
  EXPECT_EQ(c.GetPageCount(), fewer);
  EXPECT_EQ(c.GetPageIndex(), fewer - 1);
  EXPECT_EQ(c.GetChangeStamp(), s.score->GetLayoutCounter());
  // The name counts from one, so the page at index fewer - 1 is called fewer.
  EXPECT_EQ(c.GetPageName(), std::to_string(fewer));
}

TEST(EditControllerCursor, NoPointerOutlivesARepagination) {
  LaidOutScore s(6, 1, 14000);
  CEditController& c = s.Controller();
  c.SetCursor(0, 0, 0);
  // The const getters only report: they give null while the layout is newer than the cursor. The
  // non-const ones look the line up again first, and afterwards both agree.
  const CScoreEditController& drawing = c;
  ASSERT_NE(drawing.GetCurrentLine(), nullptr);
  s.Paginate(30000);  // every page and line object is made anew
  // What drawing asks gives nothing stale; the next entry takes the new line.
  EXPECT_EQ(drawing.GetCurrentLine(), nullptr);
  EXPECT_EQ(drawing.GetCurrentRow(), nullptr);
  CPageLine* line = c.GetCurrentLine();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line, s.part->GetPage(0)->GetLine(0));
  EXPECT_EQ(drawing.GetCurrentLine(), line);
}

// With no pages there is nothing to stand on, so every query has to answer with a neutral value:
// index -1, a null row, the name "?" and zero sizes and counts.
TEST(EditControllerCursor, AScoreWithoutPagesHasNoCursor) {
  ScoreDocument d;
  TestViewServices view;
  CEditController c(d.score, d.doc.GetTransaction(), &view);
  EXPECT_FALSE(c.ResyncCursor());
  EXPECT_EQ(c.GetPageIndex(), -1);
  EXPECT_EQ(c.GetCurrentRow(), nullptr);
  EXPECT_EQ(c.GetPageName(), "?");
  EXPECT_EQ(c.GetPageSize(), (TGfxSize{0, 0}));
  EXPECT_EQ(c.GetPageCount(), 0);
  EXPECT_EQ(c.GetPartCount(), 0);
}

TEST(EditControllerCursor, ZoomForcesAResyncAndRefetchesThePageImages) {
  LaidOutScore s(4, 1, 30000);
  s.view.secondaryPane = true;
  CEditController& c = s.Controller();
  // The pane setting in force when the images are fetched decides the cached parts: 1 with it on,
  // and 0 after the zoom fetches them again with it off.
  EXPECT_EQ(c.GetGdiCacheParts(), 1u);
  ASSERT_NE(c.GetCurrentLine(), nullptr);
  EXPECT_NE(c.GetChangeStamp(), 0u);
  s.view.secondaryPane = false;
  c.SetZoom(150);
  // A zero stamp marks the cursor as out of date, so the next use looks it up again even though
  // the layout didn't change.
  EXPECT_EQ(c.GetChangeStamp(), 0u);
  EXPECT_EQ(c.GetGdiCacheParts(), 0u);
  EXPECT_DOUBLE_EQ(c.GetZoom(), 150);
  EXPECT_DOUBLE_EQ(c.GetPainter().GetZoom(), 150 * 96 / 9144.0);
}

TEST(EditControllerModes, PointsAtZoom100AndMaskedModeWords) {
  struct Case {
    int32_t x;
    double zoom;
    int32_t x100;
  };
  // Results are cut towards zero: 151 at 150 percent is 100.67 and gives 100, and -151 gives -100,
  // not -101. A zoom of 0 can't be divided by and leaves 5 as it is.
  for (const Case& k : std::vector<Case>{{151, 150, 100}, {-151, 150, -100}, {99, 50, 198}, {7, 100, 7}, {5, 0, 5}}) {
    EXPECT_EQ(TViewPoint::At(k.x, 0, k.zoom).x100, k.x100) << k.x << " at " << k.zoom;
  }
  TViewPoint p = TViewPoint::At(100, 40, 200);
  p.Offset(51, -2, 200);
  // 100 + 51 is 151, which at 200 percent is 75.5 and is cut to 75; 40 - 2 is 38 and gives 19.
  EXPECT_EQ(p, (TViewPoint{151, 38, 75, 19}));

  LaidOutScore s(2, 1, 30000);
  // With every bit set the answers are the masks themselves. The hover mask lets through one bit
  // more than the item mask, 0x10000.
  s.view.palette.modeFlags = 0xffffffff;
  EXPECT_EQ(s.Controller().GetItemTestMode(), 0x130BF58u);
  EXPECT_EQ(s.Controller().GetHoverTestMode(), 0x131BF58u);
  s.view.palette.modeFlags = TEditMode::kInsert | TEditMode::kAutoBeaming;
  // The auto-beaming bit lies outside the mask, so only the insert mode is left.
  EXPECT_EQ(s.Controller().GetItemTestMode(), TEditMode::kInsert);
}

// Each case lists the switches, then the mode, then whether the current row, the other row of its
// line and a row of another line are active. Option 65 or the caps lock narrows activity to the
// current row, and the whole-line switch widens it to the line. Zoom and hand modes and playback
// lift the limit. An active controller turns every row off, yet overview and all-rows win even
// over that.
TEST(EditControllerModes, WhichRowsAreActive) {
  struct Case {
    const char* name;
    bool overview, allRows, velocity, capsLock, option65, wholeLine, playing;
    uint32_t mode;
    bool current, sameLine, otherLine;
  };
  const std::vector<Case> cases = {
      {"option off", false, false, false, false, false, false, false, 0x10, true, true, true},
      {"option on", false, false, false, false, true, false, false, 0x10, true, false, false},
      {"whole line", false, false, false, false, true, true, false, 0x10, true, true, false},
      {"zoom mode", false, false, false, false, true, false, false, TEditMode::kZoom, true, true, true},
      {"hand mode", false, false, false, false, true, false, false, TEditMode::kHand, true, true, true},
      {"playing", false, false, false, false, true, false, true, 0x10, true, true, true},
      {"overview", true, false, true, true, true, false, false, 0x10, true, true, true},
      {"all rows", false, true, true, false, true, false, false, 0x10, true, true, true},
      {"controller", false, false, true, false, false, false, false, 0x10, false, false, false},
      {"row locked", false, false, false, true, false, false, false, 0x10, true, false, false},
  };
  LaidOutScore s(4, 2, 14000);
  CEditController& c = s.Controller();
  c.SetCursor(0, 0, 0);
  CPageLine* line = c.GetCurrentLine();
  ASSERT_NE(line, nullptr);
  ASSERT_EQ(line->GetRowCount(), 2);
  // The small pages may hold a single line, so the row comes from the second line of page 0 or,
  // failing that, the first line of page 1.
  const CStaffRow* otherLine = s.part->GetPage(0)->GetLine(1) ? s.part->GetPage(0)->GetLine(1)->GetRow(0)
                                                              : s.part->GetPage(1)->GetLine(0)->GetRow(0);
  // Every switch is set anew for each case, so none inherits a value from the case before it.
  for (const Case& k : cases) {
    s.view.overview = k.overview;
    s.view.capsLock = k.capsLock;
    s.view.playing = k.playing;
    s.view.palette.modeFlags = k.mode;
    s.view.SetOption(65, k.option65 ? 1 : 0);
    c.SetAllRowsActive(k.allRows);
    c.SetControllerActive(k.velocity, false);
    c.SetWholeLineHighlight(k.wholeLine);
    EXPECT_EQ(c.IsRowActive(line->GetRow(0)), k.current) << k.name;
    EXPECT_EQ(c.IsRowActive(line->GetRow(1)), k.sameLine) << k.name;
    EXPECT_EQ(c.IsRowActive(otherLine), k.otherLine) << k.name;
  }
}

TEST(EditControllerTimers, FretEntryReleaseWaitsForTheOption) {
  LaidOutScore s(2, 1, 30000);
  CEditController& c = s.Controller();
  // Any chunk will do, since only its being selected matters, so a barline is used.
  CChunk* note = s.grid->GetSystem(0)->GetLeftBarline();
  c.SelectTabNote(note);
  EXPECT_FALSE(s.view.HasTimer(7, 0));
  // Entries for timer 7 may exist already, but only with a negative time, which is how the view
  // notes a stopped timer.
  for (const auto& [id, ms] : s.view.timers) EXPECT_TRUE(id != 7 || ms < 0);
  s.view.SetOption(70, 3);
  c.SelectTabNote(note);
  // The option is in seconds and the timer in milliseconds, so 3 becomes 3000.
  EXPECT_TRUE(s.view.HasTimer(7, 3000));
  const int invalidations = s.view.invalidations;
  c.OnTimer(7);
  EXPECT_EQ(c.GetSelectedTabNote(), nullptr);
  EXPECT_EQ(s.view.timers.back(), std::make_pair(7, -1));
  EXPECT_EQ(s.view.invalidations, invalidations + 1);
}

// A release that ends a drag closes every open transaction level, here both, and stops scroll
// timer 2. The drag state decides this: without a drag the same release must leave a level opened
// by a command alone.
TEST(EditControllerTimers, AReleaseEndsTheDrag) {
  LaidOutScore s(2, 1, 30000);
  CEditController& c = s.Controller();
  c.BeginBand(EDragState::kSelectBand, c.MakePoint(50, 50));
  s.Transaction().Begin(0);
  s.Transaction().Begin(0);
  ASSERT_EQ(s.Transaction().GetNestingDepth(), 2);
  c.OnButtonUp();
  EXPECT_EQ(s.Transaction().GetNestingDepth(), 0);
  EXPECT_EQ(s.view.timers.back(), std::make_pair(2, -1));
  EXPECT_EQ(c.GetGhost().redrawState, 3);
  EXPECT_EQ(c.GetDragState(), EDragState::kNone);
  EXPECT_EQ(c.GetRubberBand(), nullptr);
  // Without a drag a release leaves a command's level alone.
  s.Transaction().Begin(0);
  c.OnButtonUp();
  EXPECT_EQ(s.Transaction().GetNestingDepth(), 1);
  // Closes the level that the release rightly left open, so the transaction doesn't end the test
  // nested.
  s.Transaction().End();
}

TEST(EditControllerTimers, ABandPastTheEdgeScrollsByHalfTheOvershoot) {
  LaidOutScore s(2, 1, 30000);
  CEditController& c = s.Controller();
  c.BeginBand(EDragState::kSelectBand, c.MakePoint(100, 100));
  c.SetBandMode(0);
  c.DragTo(c.MakePoint(640, 100));  // 40 past the right edge at 600
  EXPECT_TRUE(s.view.HasTimer(2, 0));
  // The band is held inside the view, at 598, while the overshoot is still measured from the real
  // point at 640.
  EXPECT_EQ(c.GetRubberBand()->GetCurrent(), (TGfxPoint{598, 100}));
  c.OnTimer(2);
  EXPECT_EQ(s.view.scroll, (TGfxPoint{20, 0}));
  // The view moved by half of 40, which is 20, and the last point moves along with it: 640 + 20 is
  // 660.
  EXPECT_EQ(c.GetLastPoint().x, 660);
  EXPECT_EQ(s.view.updates, 1);
  // Nothing to the left or up: a point inside stays where it is.
  s.view.scroll = {0, 0};
  c.DragTo(c.MakePoint(300, 100));
  c.OnTimer(2);
  EXPECT_EQ(s.view.scroll, (TGfxPoint{0, 0}));
  c.DragTo(c.MakePoint(-30, -30));
  c.OnTimer(2);
  // A scroll position can't go below zero, so an overshoot to the left and up has no effect here.
  EXPECT_EQ(s.view.scroll, (TGfxPoint{0, 0}));  // already at the top left
  c.CancelRubberBand(true);
  EXPECT_EQ(c.GetGhost().redrawState, 1);
}

// An editor that notes when it draws, and whether the score was there by
// then.
class NotingEditor : public CTextEditor {
 public:
  NotingEditor(std::string name, std::vector<std::string>& log, TestViewServices& view, const CETextStyleMgr* styles)
      : CTextEditor(100, 100, 1.0, &view, styles), m_name(std::move(name)), m_log(log), m_view(view) {
    // One line of text, so that the editor has something to draw.
    SetText(CTextData({"x"}, 0));
  }
  // The controller's drawing reaches the editor through this factory, so the canvas is looked at
  // just before the text goes on it. Dark pixels at that moment mean the score is already there.
  std::unique_ptr<CTextDataDrawer> CreateDrawer(CDeviceContext* dc, const CTextData& text,
                                                const CETextStyleMgr* styles, double zoom, bool centred) override {
    m_log.push_back(m_name + (DarkPixels(*dc) > 0 ? " over the score" : " on white"));
    return CTextEditor::CreateDrawer(dc, text, styles, zoom, centred);
  }
  // Looks at every second pixel in both directions, so about a quarter of the picture, and calls
  // one dark when its lowest byte is under 0x80. The count serves only to tell white from drawn.
  static int DarkPixels(const CDeviceContext& dc) {
    int dark = 0;
    for (int y = 0; y < dc.GetHeight(); y += 2) {
      for (int x = 0; x < dc.GetWidth(); x += 2) dark += (dc.GetPixel(x, y) & 0xff) < 0x80;
    }
    return dark;
  }

 private:
  std::string m_name;
  std::vector<std::string>& m_log;
  TestViewServices& m_view;
};

TEST(EditControllerDrawing, TheScoreThenTheActiveThenTheParkedEditor) {
  LaidOutScore s(4, 1, 30000);
  CEditController& c = s.Controller();
  std::vector<std::string> log;
  c.OpenTextEditor(std::make_unique<NotingEditor>("parked", log, s.view, &s.score->GetTextStyles()), 1);
  c.ParkTextEditor();
  c.OpenTextEditor(std::make_unique<NotingEditor>("active", log, s.view, &s.score->GetTextStyles()), 2);
  // Opening and parking may have created drawers already; only those made by the drawing below
  // should count.
  log.clear();
  CDeviceContext dc(900, 900);
  c.Draw(&dc, {0, 0, 900, 900});
  // An editor may ask for more than one drawer in a pass, so only the first and last entries are
  // compared.
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log.front(), "active over the score");
  EXPECT_EQ(log.back(), "parked over the score");

  // The plain drawing leaves the editors out.
  log.clear();
  CDeviceContext plain(900, 900);
  c.DrawPlain(&plain, {0, 0, 900, 900});
  EXPECT_TRUE(log.empty());
  // Shows that the log is empty because the editors were left out and not because nothing was
  // drawn.
  EXPECT_GT(NotingEditor::DarkPixels(plain), 0);
}

TEST(EditControllerDrawing, TheBandDrawnTwiceRestoresEveryPixel) {
  LaidOutScore s(4, 1, 30000);
  CEditController& c = s.Controller();
  c.Draw(&s.view.dc, {0, 0, 600, 300});
  cairo_surface_t* surface = s.view.dc.GetImageSurface();
  ASSERT_NE(surface, nullptr);
  // Cairo may hold back drawing, so the surface is flushed before its bytes are read directly,
  // here and after each later change.
  cairo_surface_flush(surface);
  // Rows are compared with their full stride, and the 300 rows match the height drawn above.
  const size_t bytes = static_cast<size_t>(cairo_image_surface_get_stride(surface)) * 300;
  const std::vector<unsigned char> before(cairo_image_surface_get_data(surface),
                                          cairo_image_surface_get_data(surface) + bytes);
  c.BeginBand(EDragState::kSelectBand, c.MakePoint(20, 30));
  c.SetBandMode(0);
  c.TrackBand(c.MakePoint(250, 200));
  cairo_surface_flush(surface);
  // The first pass must visibly change the picture, or the comparison after the second one would
  // prove nothing.
  EXPECT_NE(std::memcmp(before.data(), cairo_image_surface_get_data(surface), bytes), 0);
  c.RedrawBand();
  cairo_surface_flush(surface);
  EXPECT_EQ(std::memcmp(before.data(), cairo_image_surface_get_data(surface), bytes), 0);
}

}  // namespace

namespace {

// Counts the pixels that differ, walking the size of the first picture, so the second must be at
// least as large.
int Differing(const CDeviceContext& a, const CDeviceContext& b) {
  int n = 0;
  for (int y = 0; y < a.GetHeight(); ++y) {
    for (int x = 0; x < a.GetWidth(); ++x) n += a.GetPixel(x, y) != b.GetPixel(x, y);
  }
  return n;
}

TEST(EditControllerDrawing, ATouchedItemHighlightsAndReturnsToNormal) {
  LaidOutScore s(4, 1, 30000);
  CEditController& c = s.Controller();
  c.Draw(&s.view.dc, {0, 0, 600, 300});
  CDeviceContext before(600, 300);
  // A second drawing of the same area, kept apart from the view's own, is the reference for
  // counting changed pixels.
  c.Draw(&before, {0, 0, 600, 300});
  TDisplayItem* item = s.grid->GetSystem(1)->GetLeftBarline()->GetFirstDrawItem();
  ASSERT_NE(item, nullptr);
  // Moving to the item makes it the touched one and its row the current one, and the highlight is
  // then drawn from that state.
  c.MoveCursorTo(item);
  EXPECT_EQ(c.GetTouchedItem(), item);
  EXPECT_EQ(c.GetCurrentRow(), item->row);
  c.RefreshTouchedHighlight();
  const int highlighted = Differing(s.view.dc, before);
  EXPECT_GT(highlighted, 5);
  c.DrawTouchedItem(item, false, false);
  // The page-colour passes also wipe what lay under the item at its edges.
  EXPECT_LT(Differing(s.view.dc, before), highlighted / 2);

  // After a repagination the item may be gone: nothing is drawn with it.
  s.Paginate(40000);
  const int was = Differing(s.view.dc, before);
  c.DrawTouchedItem(item, true, false);
  EXPECT_EQ(Differing(s.view.dc, before), was);
  // The controller has to let go of the touched item once the layout has changed, since the
  // pointer may no longer be valid.
  EXPECT_EQ(c.GetTouchedItem(), nullptr);
}

TEST(EditControllerDrawing, AHighlightStaysInsideTheRectangleItGives) {
  LaidOutScore s(4, 1, 30000);
  CEditController& c = s.Controller();
  c.Draw(&s.view.dc, {0, 0, 600, 300});
  CDeviceContext before(600, 300);
  c.Draw(&before, {0, 0, 600, 300});
  CChunk* barline = s.grid->GetSystem(1)->GetLeftBarline();
  ASSERT_NE(barline->GetFirstDrawItem(), nullptr);
  const int invalidations = s.view.invalidations;
  c.HighlightChunk(barline, true, true);
  const TGfxRect rect = c.GetLastHighlightRect();
  // An empty rectangle would put every changed pixel outside, so this is settled before counting.
  ASSERT_FALSE(rect.IsEmpty());
  EXPECT_GT(s.view.invalidations, invalidations);
  int inside = 0;
  int outside = 0;
  for (int32_t y = 0; y < 300; ++y) {
    for (int32_t x = 0; x < 600; ++x) {
      if (s.view.dc.GetPixel(x, y) == before.GetPixel(x, y)) continue;
      // Right and bottom edges don't belong to the rectangle, so a pixel at x == rect.right counts
      // as outside.
      ++(x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom ? inside : outside);
    }
  }
  EXPECT_GT(inside, 5);
  EXPECT_EQ(outside, 0);
  // An object that is not laid out draws nothing.
  c.HighlightChunk(nullptr, true, true);
  // A null object must also leave the last rectangle as it was, and not empty it.
  EXPECT_EQ(c.GetLastHighlightRect(), rect);
}

}  // namespace

namespace {

TEST(EditControllerFollowing, ThePlayedItemsLineComesIntoView) {
  LaidOutScore s(12, 1, 14000);
  CEditController& c = s.Controller();
  // The picture is tall enough to reach later pages, because bar 10 has no item until its page has
  // been drawn.
  CDeviceContext picture(600, 3000);
  c.Draw(&picture, {0, 0, 600, 3000});  // the items are made as the pages draw
  TDisplayItem* item = s.grid->GetSystem(10)->GetLeftBarline()->GetFirstDrawItem();
  ASSERT_NE(item, nullptr);
  CPageLine* line = item->row->GetLine();
  // The bar has to lie beyond the first page, or the view could show it without following
  // anything.
  ASSERT_NE(line->GetPage()->GetScoreIndex(), 0);

  c.FollowItemInView(item, false, false);
  EXPECT_EQ(c.GetCurrentLine(), line);
  EXPECT_EQ(c.GetPageIndex(), line->GetPage()->GetScoreIndex());
  const int32_t top = c.GetPainter().GetRowTopLeft(line->GetFirstRow()).y;
  // The row's top must fall within the visible height, from the scroll position up to but not
  // including the position plus the client height.
  EXPECT_GE(top, s.view.scroll.y);
  EXPECT_LT(top, s.view.scroll.y + s.view.client.Height());
  // Once it shows, following it again leaves the view where it is.
  const TGfxPoint shown = s.view.scroll;
  c.FollowItemInView(item, false, false);
  EXPECT_EQ(s.view.scroll, shown);
}

}  // namespace
