// A score shown through the edit controller's window: what the screen shows
// is the controller's picture, a band dragged past the bottom scrolls the
// view, and an open text editor runs its caret timer.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>

#include <chrono>
#include <memory>

#include "app/document/PaletteTools.h"
#include "editing/controller/EditController.h"
#include "editing/controller/SelectionRect.h"
#include "editing/controller/TextEditor.h"
#include "editing/controller/ui/EditControllerWindow.h"
#include "notation/BarlineChunk.h"
#include "score/layout/DisplayItem.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/GfxFont.h"
#include "score/layout/PageLayout.h"
#include "score/model/GridTestSupport.h"
#include "support/ScreenShot.h"
#include "support/WindowActions.h"

namespace {

// Twelve bar columns of two staves on pages one below the other, taller
// together than the window.
struct ShownScore : GridDocument {
  // The order matters: the grid is shaped first, its columns get widths and visible measures, and
  // the pages are rebuilt last from the layout just set.
  ShownScore() {
    IPropertiesOwner* options = doc.GetProperties();
    for (int id : {8224, 8240, 8244, 8245, 8246, 8247, 8254, 8300}) options->DeclareInt(id, false, 0);
    options->DeclareBool(8252, false, false);
    Shape(2, 12);
    for (int c = 0; c < 12; ++c) {
      CSystem* column = grid->GetSystem(c);
      // Between the margins a page has 30000 - 2000 = 28000, so two columns of 10000 fit at this
      // width and a third does not.
      column->SetWidth(10000);
      for (int32_t s = 0; s < column->GetMeasureCount(); ++s) column->GetMeasure(s)->SetVisibleDirect(true);
    }
    TPageLayout layout;
    layout.Mode = kLayoutFromRecognition;
    TPageSetup setup;
    setup.Width = 30000;
    setup.Height = 20000;
    setup.LeftMargin = setup.RightMargin = setup.TopMargin = setup.BottomMargin = 1000;
    layout.Setups = {setup};
    part->SetLayoutDirect(layout);
    part->RebuildPagesOf(false);
    // Building the score must not count as edits, so the history starts empty for the window.
    History().DeleteAll();
  }
};

// The window works on the score and the palette state held here, so both must be ready before it
// is made and must outlive it.
class EditControllerWindowTest : public ::testing::Test {
 protected:
  EditControllerWindowTest() {
    // What the toolkit logs goes to the test's output, not to a message box.
    m_logBefore = wxLog::SetActiveTarget(&m_log);
    // As the program does at start: the toolkit shares the font
    // configuration until the end, and pictures are kept as PNG files.
    KeepFontConfigurationAtExit();
    // Handlers stay registered for the whole process and the toolkit owns them, so the check keeps
    // later tests from adding a second one.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    InitPaletteTools(m_palette);
    m_frame = new wxFrame(nullptr, wxID_ANY, "controller", wxPoint(40, 40), wxSize(420, 320));
    // The frame owns the window as its child; nothing here deletes it directly.
    m_window = new CEditControllerWindow(m_frame, m_score.score, m_score.Transaction(), nullptr, &m_palette);
    m_frame->Show();
    Settle();
  }
  ~EditControllerWindowTest() override {
    // Destroying a frame is deferred to the event loop. Settle lets it happen now, while the
    // score, the palette state and the log that the window may still use exist.
    m_frame->Destroy();
    Settle();
    // The log target is a member of this fixture, so the former one must be back before the
    // members go.
    wxLog::SetActiveTarget(m_logBefore);
  }
  // The event is handed to the window directly, so the point may lie outside the client area, as
  // it does when a drag leaves the window.
  void Mouse(wxEventType type, int x, int y, bool leftDown) {
    wxMouseEvent event(type);
    event.SetEventObject(m_window);
    event.m_x = x;
    event.m_y = y;
    event.m_leftDown = leftDown;
    m_window->GetEventHandler()->ProcessEvent(event);
  }

  wxLogStderr m_log;
  wxLog* m_logBefore = nullptr;
  ShownScore m_score;
  CPaletteState m_palette;
  wxFrame* m_frame = nullptr;
  CEditControllerWindow* m_window = nullptr;
};

TEST_F(EditControllerWindowTest, TheScreenShowsTheControllersPictureWithTheTouchedItem) {
  CEditController& controller = m_window->GetController();
  TDisplayItem* item = m_score.grid->GetSystem(1)->GetLeftBarline()->GetFirstDrawItem();
  ASSERT_NE(item, nullptr);
  controller.MoveCursorTo(item);
  controller.RefreshTouchedHighlight();
  m_window->Refresh();
  // Update paints at once what Refresh only marked as stale, so the screen is current before the
  // shot is taken.
  m_window->Update();
  Settle();
  const wxImage shot = ScreenShotOf(*m_window, "edit-controller-window.png");
  ASSERT_TRUE(shot.IsOk());
  CDeviceContext* surface = m_window->GetDeviceContext();
  ASSERT_NE(surface, nullptr);
  // Equal sizes come first, as the loops run over the shot's size but read both pictures.
  ASSERT_EQ(shot.GetWidth(), surface->GetWidth());
  ASSERT_EQ(shot.GetHeight(), surface->GetHeight());
  int differing = 0;
  int dark = 0;
  for (int y = 0; y < shot.GetHeight(); ++y) {
    for (int x = 0; x < shot.GetWidth(); ++x) {
      const COLORREF c = surface->GetPixel(x, y);
      // A COLORREF keeps red in its lowest byte: 0x0000ff is pure red, and blue is found after a
      // shift by 16. The comparison adds 0 or 1 per pixel, however many channels differ.
      differing += shot.GetRed(x, y) != (c & 0xff) || shot.GetGreen(x, y) != ((c >> 8) & 0xff) ||
                   shot.GetBlue(x, y) != ((c >> 16) & 0xff);
      // Only red is tested, against 64 of 255; this guards against two equal but blank pictures.
      dark += (c & 0xff) < 0x40;
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(dark, 100);  // staff lines and barlines
  // The highlighted barline is what the plain picture lacks.
  CDeviceContext plain(surface->GetWidth(), surface->GetHeight());
  plain.FillSolidRect({0, 0, plain.GetWidth(), plain.GetHeight()}, 0x808080);
  // Draw is called here without the window's highlight, so the pixels that differ from the surface
  // reveal it. The grey fill gives every pixel a defined value first.
  controller.Draw(&plain, {0, 0, plain.GetWidth(), plain.GetHeight()});
  int highlighted = 0;
  for (int y = 0; y < plain.GetHeight(); ++y) {
    for (int x = 0; x < plain.GetWidth(); ++x) highlighted += plain.GetPixel(x, y) != surface->GetPixel(x, y);
  }
  EXPECT_GT(highlighted, 5);
}

TEST_F(EditControllerWindowTest, ABandPastTheBottomScrollsTheView) {
  CEditController& controller = m_window->GetController();
  // Without enough room to scroll, the 30 waited for below could not be reached.
  ASSERT_GT(m_window->GetScrollLimit().y, 100);
  const int height = m_window->GetClientSize().y;
  Mouse(wxEVT_LEFT_DOWN, 50, 50, true);
  Mouse(wxEVT_MOTION, 200, height + 60, true);
  EXPECT_TRUE(m_window->IsTimerRunning(2));
  // No further mouse event is sent: the scrolling during this wait comes from the timer alone.
  PumpUntil([&] { return m_window->GetScrollPosition().y >= 30; });
  // The wait's result is not used, so the condition is checked again to report a timeout.
  EXPECT_GE(m_window->GetScrollPosition().y, 30);
  // With the view scrolled by 30 and a client height of 250, the corner is expected at 278,
  // although the pointer was 60 below the window.
  ASSERT_NE(controller.GetRubberBand(), nullptr);
  // The band's corner stays inside the client area as the view scrolls.
  EXPECT_EQ(controller.GetRubberBand()->GetCurrent().y, m_window->GetScrollPosition().y + height - 2);
  // Releasing the button must end both the timer and the drag, even outside the window.
  Mouse(wxEVT_LEFT_UP, 200, height + 60, false);
  EXPECT_FALSE(m_window->IsTimerRunning(2));
  EXPECT_EQ(controller.GetDragState(), EDragState::kNone);
}

TEST_F(EditControllerWindowTest, AnOpenEditorsCaretBlinks) {
  CEditController& controller = m_window->GetController();
  auto editor = std::make_unique<CTextEditor>(60, 60, controller.GetPainter().GetZoom(), m_window,
                                              &m_score.score->GetTextStyles());
  editor->SetText(CTextData({"Allegro"}, 0));
  // The controller takes ownership of the editor here, so the local pointer is empty from now on.
  controller.OpenTextEditor(std::move(editor), CEditController::kNewTextEditor);
  EXPECT_TRUE(m_window->IsTimerRunning(3));
  // Blinks are counted from this value, since some may have happened already; two more show that
  // the timer repeats.
  const int before = controller.GetCaretBlinks();
  PumpUntil([&] { return controller.GetCaretBlinks() - before >= 2; });
  EXPECT_GE(controller.GetCaretBlinks() - before, 2);
  controller.CloseTextEditor();
  EXPECT_FALSE(m_window->IsTimerRunning(3));
}

}  // namespace
