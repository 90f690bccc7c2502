/*
 * Connects the MIDI grid, which does the drawing and editing, to a wxWidgets window. Calls run
 * both ways: CMidiGridWindow turns toolkit events into grid calls and copies the grid's picture to
 * the screen, while CMidiWindowGrid answers the grid's requests for scroll bars, mouse capture,
 * timers, dialogs and updates of other views. The two hold plain pointers to each other. The
 * window registers itself on construction and withdraws on destruction, and the hooks that need it
 * do nothing while there is none.
 */
#include "midiui/ui/MidiGridWindow.h"

#include <cairo.h>
#include <wx/dcclient.h>
#include <wx/docview.h>
#include <wx/event.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/statusbr.h>

#include <algorithm>

#include "app/application/Varentolio4App.h"
#include "app/ui/ScoreDocument.h"
#include "app/ui/VarentolioApp.h"
#include "display/ui/ScoreViewToolCommands.h"
#include "display/ui/ScoreViewToolModes.h"
#include "display/ui/SynchronizeHint.h"
#include "midi/Midi.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"
#include "midiui/ui/MidiEditDialogs.h"
#include "midiui/ui/MidiEventDialogs.h"
#include "midiui/ui/MidiSettingsDialogs.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/ui/CairoPaint.h"

namespace {

// A window not laid out yet takes no bars; its first size sets them.
bool HasRoom(const wxWindow* window) {
  // A null window counts as having no room, so the scroll bar hooks need no separate null check.
  const wxSize size = window ? window->GetSize() : wxSize();
  return size.x > 0 && size.y > 0;
}

// SetOwner and the wxEVT_TIMER binding both use this id; with different ones the ticks would not
// reach OnTimer.
constexpr int kAutoScrollTimer = 2;

// Any value other than kHorzBar is taken as the vertical bar.
int Orientation(int bar) { return bar == CScrView::kHorzBar ? wxHORIZONTAL : wxVERTICAL; }

int32_t ScrollCode(const wxScrollWinEvent& event) {
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_SCROLLWIN_LINEUP) return CScrView::kLineUp;
  if (type == wxEVT_SCROLLWIN_LINEDOWN) return CScrView::kLineDown;
  if (type == wxEVT_SCROLLWIN_PAGEUP) return CScrView::kPageUp;
  if (type == wxEVT_SCROLLWIN_PAGEDOWN) return CScrView::kPageDown;
  if (type == wxEVT_SCROLLWIN_THUMBTRACK) return CScrView::kThumbTrack;
  if (type == wxEVT_SCROLLWIN_TOP) return CScrView::kTop;
  if (type == wxEVT_SCROLLWIN_BOTTOM) return CScrView::kBottom;
  // Of the events the window binds, just the release of the thumb gets here.
  return CScrView::kThumbPosition;
}

}  // namespace

// ---- the grid's hooks ----

void CMidiWindowGrid::ShowTitleSuffix(const std::string& suffix) {
  // The cast gives null for a missing document as well as for one of another type.
  auto* document = m_view ? dynamic_cast<CScoreDocument*>(m_view->GetDocument()) : nullptr;
  if (document) document->SetViewTitleSuffix(m_view, suffix);
}

void CMidiWindowGrid::Invalidate() {
  // False leaves out erasing the background, which the picture covers anyway and which would
  // flicker.
  if (m_window) m_window->Refresh(false);
}

void CMidiWindowGrid::ScrollWindow(int32_t dx, int32_t dy, const TGfxRect& area) {
  (void)dx;
  (void)dy;
  (void)area;
  // Every paint draws the whole client area.
  Invalidate();
}

void CMidiWindowGrid::EnableScrollBarCtrl(int bar, bool enable) {
  // A range of 0 takes the bar away. Enabling needs no action, because the next SetScrollInfo sets
  // a real range and brings the bar back.
  if (HasRoom(m_window) && !enable) m_window->SetScrollbar(Orientation(bar), 0, 0, 0);
}

// The current position is kept. For 0 to 99 with a page of 10 the toolkit gets a range of 100, so
// the thumb runs from position 0 to 90 and covers 90 to 99 at the end. A page below 1 is raised to
// 1.
bool CMidiWindowGrid::SetScrollInfo(int bar, int32_t minimum, int32_t maximum, int32_t page) {
  if (!HasRoom(m_window)) return true;
  // The toolkit's range ends after the last step, the page inside it.
  m_window->SetScrollbar(Orientation(bar), m_window->GetScrollPos(Orientation(bar)), std::max(page, 1),
                         maximum - minimum + 1);
  return true;
}

void CMidiWindowGrid::SetScrollRange(int bar, int32_t minimum, int32_t maximum) {
  // This puts the thumb back to position 0, so a wanted position has to be set afterwards.
  if (HasRoom(m_window)) m_window->SetScrollbar(Orientation(bar), 0, 1, maximum - minimum + 1);
}

void CMidiWindowGrid::SetScrollPos(int bar, int32_t position) {
  if (HasRoom(m_window)) m_window->SetScrollPos(Orientation(bar), position);
}

void CMidiWindowGrid::InvalidateRect(const TGfxRect& rect) {
  if (!m_window) return;
  // A rectangle without width and height is dropped, but one that lacks just one of them is a line
  // and is widened to a pixel: left and right 50, top 0, bottom 100 repaints 1 by 100.
  if (rect.right <= rect.left && rect.bottom <= rect.top) return;
  m_window->RefreshRect(wxRect(rect.left, rect.top, std::max(rect.right - rect.left, 1), std::max(rect.bottom - rect.top, 1)),
                        false);
}

void CMidiWindowGrid::UpdateWindow() {
  // Paints pending areas at once instead of when the event loop gets to them.
  if (m_window) m_window->Update();
}

void CMidiWindowGrid::CaptureMouse() {
  // The toolkit counts captures and complains about a second one by the same window or a release
  // without one, hence the HasCapture tests here and in ReleaseMouse.
  if (m_window && !m_window->HasCapture()) m_window->CaptureMouse();
}

void CMidiWindowGrid::ReleaseMouse() {
  if (m_window && m_window->HasCapture()) m_window->ReleaseMouse();
}

// The interval is 20 milliseconds, at most 50 ticks a second; starting a running timer just
// restarts it.
void CMidiWindowGrid::StartAutoScrollTimer() {
  // As often as the toolkit delivers: the timer runs only while dragging.
  if (m_window) (void)m_window->GetAutoScrollTimer().Start(20);
}

void CMidiWindowGrid::StopAutoScrollTimer() {
  if (m_window) m_window->GetAutoScrollTimer().Stop();
}

void CMidiWindowGrid::ShowPositionText(const std::string& text) {
  auto* frame = wxTheApp ? dynamic_cast<wxFrame*>(wxTheApp->GetTopWindow()) : nullptr;
  wxStatusBar* bar = frame ? frame->GetStatusBar() : nullptr;
  // The position goes into the third field, index 2; a status bar with fewer fields is left alone.
  if (bar && bar->GetFieldsCount() > 2) bar->SetStatusText(wxString::FromUTF8(text), 2);
}

void CMidiWindowGrid::SetTip(const std::string& text) {
  if (m_window) m_window->SetTipText(text);
}

bool CMidiWindowGrid::IsZoomToolOn() const {
  CPaletteBar* palette = GetScorePalette();
  // Without a palette the zoom tool counts as off.
  return palette && IsPaletteToolModeOn(*palette, TEditMode::kZoom);
}

bool CMidiWindowGrid::IsSyncScrollOn() const {
  const CVarentolio4App* settings = wxGetApp().GetSettingsApp();
  return settings && CMidiScrView::IsSyncScrollChecked(*settings);
}

void CMidiWindowGrid::SendSynchronize(int partIndex, int32_t tick) {
  wxDocument* document = m_view ? m_view->GetDocument() : nullptr;
  // The hint can live on the stack because UpdateAllViews calls the views before it returns.
  // Passing m_view as the sender leaves this view out, so it does not synchronize with itself.
  CSynchronizeHint hint(partIndex, tick);
  if (document) document->UpdateAllViews(m_view, &hint);
}

void CMidiWindowGrid::CloseFrame() {
  // The delayed call is queued on the frame and captures just the frame, not this grid, because
  // closing can destroy the grid. If the frame goes first, its queued calls go with it.
  // Close(true) does not let a handler refuse.
  wxWindow* frame = m_view ? m_view->GetFrame() : nullptr;
  // The frame goes once the update that removed the part has been handled.
  if (frame) frame->CallAfter([frame] { (void)frame->Close(true); });
}

// The values are written on OK alone; after a cancel the caller's struct is as it was. The other
// dialog hooks with results keep the same rule.
bool CMidiWindowGrid::RunBarDialog(CMidiSystem* bar, TMidiSettingsValues& values) {
  CMidiSystemDialog dialog(bar, m_window ? wxGetTopLevelParent(m_window) : nullptr);
  if (dialog.RunModal() != wxID_OK) return false;
  values = dialog.GetValues();
  return true;
}

bool CMidiWindowGrid::RunFileDialog(CMidiPart* part, TMidiSettingsValues& values) {
  CMidiFileDialog dialog(part, m_window ? wxGetTopLevelParent(m_window) : nullptr);
  if (dialog.RunModal() != wxID_OK) return false;
  values = dialog.GetValues();
  return true;
}

// Hint 0 goes through wxDocument's own version, named explicitly so that no override steps in, and
// its null sender means that no view is skipped, this one included. Other hints go through
// UpdateMidiViews. Without a score document the base class decides.
void CMidiWindowGrid::UpdateAllViews(int hint) {
  auto* document = m_view ? dynamic_cast<CScoreDocument*>(m_view->GetDocument()) : nullptr;
  if (!document) {
    CMidiOverGrid::UpdateAllViews(hint);
    return;
  }
  // A change of the model lays out every view, the score's too.
  if (hint == 0)
    document->wxDocument::UpdateAllViews(nullptr, nullptr);
  else
    document->UpdateMidiViews(nullptr, hint, nullptr);
}

// The starting values have to be set before RunModal. The repeat count and kind in the choice are
// results only: the dialog begins with its own defaults of 1 for both. The grid passes itself as
// the view.
bool CMidiWindowGrid::RunPasteDialog(TMidiPasteChoice& choice) {
  CMidiPasteDialog dialog(GetPart(), m_window ? wxGetTopLevelParent(m_window) : nullptr, this);
  dialog.SetTick(choice.tick);
  dialog.SetTrackIndex(choice.trackIndex);
  dialog.SetOption(choice.option);
  if (dialog.RunModal() != wxID_OK) return false;
  choice.tick = dialog.GetTick();
  choice.repeat = dialog.GetRepeat();
  choice.kind = dialog.GetMode();
  choice.option = dialog.GetOption();
  choice.trackIndex = dialog.GetTrackIndex();
  return true;
}

// Both numbers are purely results; what they hold on entry does not reach the dialog.
bool CMidiWindowGrid::RunVelocityDurationDialog(int32_t& first, int32_t& second) {
  CMidiVelocityDurationDialog dialog(m_window ? wxGetTopLevelParent(m_window) : nullptr);
  if (dialog.RunModal() != wxID_OK) return false;
  first = dialog.GetFirst();
  second = dialog.GetSecond();
  return true;
}

void CMidiWindowGrid::RunTrackDialog(CMidiTrack* track) {
  CMidiTrackDialog dialog(m_window ? wxGetTopLevelParent(m_window) : nullptr);
  dialog.SetTrack(track);
  (void)dialog.RunModal();  // the dialog itself records what it changed
}

void CMidiWindowGrid::OpenPianoRoll(CMidiTrack* track) {
  auto* document = m_view ? dynamic_cast<CScoreDocument*>(m_view->GetDocument()) : nullptr;
  // No piano-roll view is registered: nothing opens.
  if (document && track) (void)document->OpenMidiView(0, track->GetPart(), track);
}

// ---- the window ----

CMidiGridWindow::CMidiGridWindow(wxWindow* parent, CMidiWindowGrid& grid)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL | wxFULL_REPAINT_ON_RESIZE),
      m_grid(&grid) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);  // the picture covers the whole window
  // From here on the grid's hooks reach this window; before that they find no window.
  grid.SetWindow(this);
  Bind(wxEVT_PAINT, &CMidiGridWindow::OnPaint, this);
  Bind(wxEVT_SIZE, &CMidiGridWindow::OnSize, this);
  Bind(wxEVT_SCROLLWIN_LINEUP, &CMidiGridWindow::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_LINEDOWN, &CMidiGridWindow::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_PAGEUP, &CMidiGridWindow::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_PAGEDOWN, &CMidiGridWindow::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_THUMBTRACK, &CMidiGridWindow::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &CMidiGridWindow::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_TOP, &CMidiGridWindow::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_BOTTOM, &CMidiGridWindow::OnScroll, this);
  Bind(wxEVT_MOUSEWHEEL, &CMidiGridWindow::OnWheel, this);
  Bind(wxEVT_LEFT_DOWN, &CMidiGridWindow::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &CMidiGridWindow::OnLeftUp, this);
  Bind(wxEVT_LEFT_DCLICK, &CMidiGridWindow::OnLeftDouble, this);
  Bind(wxEVT_RIGHT_UP, &CMidiGridWindow::OnRightUp, this);
  Bind(wxEVT_MOTION, &CMidiGridWindow::OnMotion, this);
  Bind(wxEVT_SET_CURSOR, &CMidiGridWindow::OnSetCursor, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CMidiGridWindow::OnCaptureLost, this);
  m_timer.SetOwner(this, kAutoScrollTimer);
  Bind(wxEVT_TIMER, &CMidiGridWindow::OnTimer, this, kAutoScrollTimer);
}

CMidiGridWindow::~CMidiGridWindow() {
  // The timer has to stop before the window it notifies is gone.
  m_timer.Stop();
  // The grid's pointer is cleared just when it still names this window, since another window may
  // have registered in the meantime.
  if (m_grid && m_grid->GetWindow() == this) m_grid->SetWindow(nullptr);
}

void CMidiGridWindow::OnPaint(wxPaintEvent& event) {
  (void)event;
  // The paint DC has to be created even when nothing is drawn, because on some platforms it is
  // what marks the area as painted; without it paint events would keep coming.
  wxPaintDC dc(this);
  const wxSize size = GetClientSize();
  if (!m_grid || size.x < 1 || size.y < 1) return;
  // The off-screen picture is kept between paints and made anew when the client size differs from
  // its own.
  if (!m_picture || m_picture->GetWidth() != size.x || m_picture->GetHeight() != size.y) {
    m_picture = std::make_unique<CDeviceContext>(size.x, size.y);
  }
  // The picture outlives this paint, so the viewport origin is put back to 0, 0 after drawing and
  // nothing carries over into the next one.
  m_grid->OnPrepareDC(*m_picture, false);
  // A DC that reports no resolution is taken to have 96 dots per inch.
  m_grid->Paint(*m_picture, dc.GetPPI().y > 0 ? dc.GetPPI().y : 96);
  (void)m_picture->SetViewportOrg({0, 0});
  cairo_surface_t* surface = m_picture->GetImageSurface();
  // A window Cairo cannot draw on shows nothing until the next paint.
  (void)PaintWithCairo(dc, [surface](cairo_t* cr) {
    // Drawing still pending on the picture has to be finished before it serves as a source.
    cairo_surface_flush(surface);
    // SOURCE replaces the window's pixels instead of blending with them, so nothing old shows
    // through.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
  });
}

void CMidiGridWindow::OnSize(wxSizeEvent& event) {
  // Skip lets the toolkit do its own size handling as well.
  event.Skip();
  if (!m_grid) return;
  const wxSize size = GetClientSize();
  m_grid->OnSize({size.x, size.y});
  Refresh(false);
}

// The grid takes one number with a byte per direction, the horizontal code low and the vertical
// code high, and 0xFF in the byte of the direction that does not move. A code of 1 thus goes out
// as 0xFF01 for the horizontal bar and as 0x01FF for the vertical one.
void CMidiGridWindow::OnScroll(wxScrollWinEvent& event) {
  if (!m_grid) return;
  const int bar = event.GetOrientation() == wxHORIZONTAL ? CScrView::kHorzBar : CScrView::kVertBar;
  const uint32_t code = static_cast<uint32_t>(ScrollCode(event)) & 0xFF;
  if (bar == CScrView::kHorzBar)
    m_grid->OnHScroll(0xFF00 | code, event.GetPosition());
  else
    (void)m_grid->OnScroll((code << 8) | 0xFF, event.GetPosition(), true);
  Refresh(false);
}

void CMidiGridWindow::OnWheel(wxMouseEvent& event) {
  // Sideways wheel movement is dropped here and not passed on.
  if (!m_grid || event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL) return;
  m_grid->OnMouseWheel(event.ControlDown(), event.GetWheelRotation());
  Refresh(false);
}

// Asking for the cursor first matters because the press may come without a mouse move just before
// it, and the grid would then act on an older border.
void CMidiGridWindow::OnLeftDown(wxMouseEvent& event) {
  event.Skip();  // the window takes the focus as well
  if (!m_grid) return;
  // The cursor answer finds the border under the mouse first.
  (void)m_grid->OnSetCursor(event.GetX(), event.GetY());
  m_grid->OnLButtonDown(event.GetX(), event.GetY());
}

// The title is tested just while no drag is running. A drag released over a title must still reach
// OnLButtonUp, or it would never end.
void CMidiGridWindow::OnLeftUp(wxMouseEvent& event) {
  if (!m_grid) return;
  // A click on a row's title marks its track.
  if (!m_grid->IsBusy() && m_grid->OnHeaderLButtonUp(event.GetX(), event.GetY())) return;
  m_grid->OnLButtonUp(event.GetX(), event.GetY());
}

// A double click arrives after a normal press and release, so OnLeftDown and OnLeftUp have already
// dealt with the first click. A double click taken by the header goes no further.
void CMidiGridWindow::OnLeftDouble(wxMouseEvent& event) {
  if (!m_grid || m_grid->OnHeaderDblClk(event.GetX(), event.GetY())) return;
  m_grid->OnLButtonDblClk(event.GetX(), event.GetY());
}

void CMidiGridWindow::OnRightUp(wxMouseEvent& event) {
  if (!m_grid) {
    event.Skip();
    return;
  }
  if (!m_grid->IsZoomToolOn()) {
    // The track dialog runs once this event is over.
    const int x = event.GetX();
    const int y = event.GetY();
    // The position is copied because the event no longer exists when this runs, and the grid is
    // tested again because it may have changed by then.
    CallAfter([this, x, y] {
      if (m_grid) (void)m_grid->OnHeaderRButtonUp(x, y);
    });
    event.Skip();
    return;
  }
  // With the zoom tool on, the right button belongs to the grid and opens no track dialog.
  m_grid->OnRButtonUp(event.GetX(), event.GetY());
}

void CMidiGridWindow::OnMotion(wxMouseEvent& event) {
  if (m_grid) m_grid->HandleMouseMove(0, {event.GetX(), event.GetY()});
}

void CMidiGridWindow::OnSetCursor(wxSetCursorEvent& event) {
  if (!m_grid) return;
  // Unchanged sets the present cursor again, so the event counts as answered. Default skips it,
  // which leaves the choice to the toolkit.
  switch (m_grid->OnSetCursor(event.GetX(), event.GetY())) {
    case CMidiViewBase::ECursor::kUnchanged: event.SetCursor(GetCursor()); break;
    case CMidiViewBase::ECursor::kDefault: event.Skip(); break;
    case CMidiViewBase::ECursor::kArrow: event.SetCursor(wxCursor(wxCURSOR_ARROW)); break;
    case CMidiViewBase::ECursor::kZoom: event.SetCursor(wxCursor(wxCURSOR_MAGNIFIER)); break;
    case CMidiViewBase::ECursor::kSizeNS: event.SetCursor(wxCursor(wxCURSOR_SIZENS)); break;
    case CMidiViewBase::ECursor::kSizeWE: event.SetCursor(wxCursor(wxCURSOR_SIZEWE)); break;
  }
}

void CMidiGridWindow::OnTimer(wxTimerEvent& event) {
  (void)event;
  if (!m_grid) return;
  // The mouse is read afresh at each tick, so scrolling goes on while it is held still outside the
  // window. The position may lie beyond the client area, with a negative x to the left of it.
  const wxPoint mouse = ScreenToClient(wxGetMousePosition());
  m_grid->OnAutoScrollTimer({mouse.x, mouse.y});
}

// A window that captures the mouse has to handle this event, or the toolkit raises an assertion.
// The capture is already gone, and if ending the drag calls ReleaseMouse, its HasCapture test
// makes that harmless.
void CMidiGridWindow::OnCaptureLost(wxMouseCaptureLostEvent& event) {
  (void)event;
  // Another window took the mouse: the drag ends where it was last seen.
  if (m_grid && m_grid->IsBusy()) {
    const TGfxPoint last = m_grid->GetLastMousePosition();
    m_grid->OnLButtonUp(last.x, last.y);
  }
}

void CMidiGridWindow::SetTipText(const std::string& text) {
  // An unchanged text leaves the tooltip alone, so one that is showing is not set up again.
  if (text == m_tip) return;
  m_tip = text;
  if (text.empty())
    UnsetToolTip();
  else
    SetToolTip(wxString::FromUTF8(text));
}
