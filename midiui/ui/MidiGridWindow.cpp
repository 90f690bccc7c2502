#include "midiui/ui/MidiGridWindow.h"

#include <cairo.h>
#include <wx/dcclient.h>
#include <wx/docview.h>
#include <wx/event.h>

#include <algorithm>

#include "app/ui/ScoreDocument.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/ui/CairoPaint.h"

namespace {

// A window not laid out yet takes no bars; its first size sets them.
bool HasRoom(const wxWindow* window) {
  const wxSize size = window ? window->GetSize() : wxSize();
  return size.x > 0 && size.y > 0;
}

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
  return CScrView::kThumbPosition;
}

}  // namespace

// ---- the grid's hooks ----

void CMidiWindowGrid::ShowTitleSuffix(const std::string& suffix) {
  auto* document = m_view ? dynamic_cast<CScoreDocument*>(m_view->GetDocument()) : nullptr;
  if (document) document->SetViewTitleSuffix(m_view, suffix);
}

void CMidiWindowGrid::Invalidate() {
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
  if (HasRoom(m_window) && !enable) m_window->SetScrollbar(Orientation(bar), 0, 0, 0);
}

bool CMidiWindowGrid::SetScrollInfo(int bar, int32_t minimum, int32_t maximum, int32_t page) {
  if (!HasRoom(m_window)) return true;
  // The toolkit's range ends after the last step, the page inside it.
  m_window->SetScrollbar(Orientation(bar), m_window->GetScrollPos(Orientation(bar)), std::max(page, 1),
                         maximum - minimum + 1);
  return true;
}

void CMidiWindowGrid::SetScrollRange(int bar, int32_t minimum, int32_t maximum) {
  if (HasRoom(m_window)) m_window->SetScrollbar(Orientation(bar), 0, 1, maximum - minimum + 1);
}

void CMidiWindowGrid::SetScrollPos(int bar, int32_t position) {
  if (HasRoom(m_window)) m_window->SetScrollPos(Orientation(bar), position);
}

// ---- the window ----

CMidiGridWindow::CMidiGridWindow(wxWindow* parent, CMidiWindowGrid& grid)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL | wxFULL_REPAINT_ON_RESIZE),
      m_grid(&grid) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);  // the picture covers the whole window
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
}

CMidiGridWindow::~CMidiGridWindow() {
  if (m_grid && m_grid->GetWindow() == this) m_grid->SetWindow(nullptr);
}

void CMidiGridWindow::OnPaint(wxPaintEvent& event) {
  (void)event;
  wxPaintDC dc(this);
  const wxSize size = GetClientSize();
  if (!m_grid || size.x < 1 || size.y < 1) return;
  if (!m_picture || m_picture->GetWidth() != size.x || m_picture->GetHeight() != size.y) {
    m_picture = std::make_unique<CDeviceContext>(size.x, size.y);
  }
  m_grid->OnPrepareDC(*m_picture, false);
  m_grid->Paint(*m_picture, dc.GetPPI().y > 0 ? dc.GetPPI().y : 96);
  (void)m_picture->SetViewportOrg({0, 0});
  cairo_surface_t* surface = m_picture->GetImageSurface();
  // A window Cairo cannot draw on shows nothing until the next paint.
  (void)PaintWithCairo(dc, [surface](cairo_t* cr) {
    cairo_surface_flush(surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
  });
}

void CMidiGridWindow::OnSize(wxSizeEvent& event) {
  event.Skip();
  if (!m_grid) return;
  const wxSize size = GetClientSize();
  m_grid->OnSize({size.x, size.y});
  Refresh(false);
}

void CMidiGridWindow::OnScroll(wxScrollWinEvent& event) {
  if (!m_grid) return;
  const int bar = event.GetOrientation() == wxHORIZONTAL ? CScrView::kHorzBar : CScrView::kVertBar;
  const uint32_t code = static_cast<uint32_t>(ScrollCode(event)) & 0xFF;
  m_grid->OnScroll(bar == CScrView::kHorzBar ? (0xFF00 | code) : ((code << 8) | 0xFF), event.GetPosition(), true);
  Refresh(false);
}

void CMidiGridWindow::OnWheel(wxMouseEvent& event) {
  if (!m_grid || event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL) return;
  m_grid->OnMouseWheel(event.ControlDown(), event.GetWheelRotation());
  Refresh(false);
}
