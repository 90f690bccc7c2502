/*
 * Keeps the score's picture in an off-screen surface and copies it to the window on paint. Repaint
 * has the controller draw into the surface, while Refresh only asks for a later copy of what the
 * surface holds. Scrolling and UpdateNow do both; the mouse and timer handlers call the controller
 * and then only Refresh. The scroll position links the two sides: it is subtracted when drawing
 * and added to pointer positions.
 */
#include "editing/controller/ui/EditControllerWindow.h"

#include <cairo.h>
#include <wx/dcclient.h>
#include <wx/utils.h>

#include <algorithm>

#include "editing/controller/EditController.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/ui/CairoPaint.h"

CEditControllerWindow::CEditControllerWindow(wxWindow* parent, CScore* score, CEditTransaction& transaction,
                                             const IPropertiesOwner* options, CPaletteState* palette)
    : wxWindow(parent, wxID_ANY), m_options(options), m_palette(palette) {
  // wxWidgets then leaves the background alone before a paint, which avoids flicker; OnPaint
  // covers the whole client area itself.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  m_controller = std::make_unique<CEditController>(score, transaction, this);
  Bind(wxEVT_PAINT, &CEditControllerWindow::OnPaint, this);
  Bind(wxEVT_SIZE, &CEditControllerWindow::OnSize, this);
  Bind(wxEVT_LEFT_DOWN, &CEditControllerWindow::OnLeftDown, this);
  Bind(wxEVT_MOTION, &CEditControllerWindow::OnMotion, this);
  Bind(wxEVT_LEFT_UP, &CEditControllerWindow::OnLeftUp, this);
}

// The controller's editors call back into the window while they go.
CEditControllerWindow::~CEditControllerWindow() {
  // Timers stop before the controller goes, so no tick reaches OnTimer without one. Their map
  // entries stay, so KillTimer can still be called meanwhile.
  for (auto& [id, timer] : m_timers) timer->Stop();
  m_controller.reset();
}

// Null while the client area has no width or height. A new size drops the old surface, and the new
// one is stored before Repaint, which does nothing without a surface.
CDeviceContext* CEditControllerWindow::GetDeviceContext() {
  const wxSize size = GetClientSize();
  if (size.x <= 0 || size.y <= 0) return nullptr;
  if (!m_surface || m_surface->GetWidth() != size.x || m_surface->GetHeight() != size.y) {
    m_surface = std::make_unique<CDeviceContext>(size.x, size.y);
    Repaint();
  }
  return m_surface.get();
}

void CEditControllerWindow::Repaint() {
  if (!m_surface) return;
  const TGfxRect client = GetClientRect();
  m_surface->FillSolidRect(client, 0x808080);
  // Scrolled down by 300, the score's row 300 lands on the window's row 0; a client area 600 high
  // then shows rows 300 to 900. The old origin is put back afterwards.
  const TGfxPoint before = m_surface->SetViewportOrg({-m_scroll.x, -m_scroll.y});
  m_controller->Draw(m_surface.get(), {m_scroll.x, m_scroll.y, m_scroll.x + client.right, m_scroll.y + client.bottom});
  m_surface->SetViewportOrg(before);
}

void CEditControllerWindow::OnPaint(wxPaintEvent& event) {
  (void)event;
  wxPaintDC dc(this);
  CDeviceContext* surface = GetDeviceContext();
  if (!surface) return;
  // A platform without Cairo shows nothing until the next paint.
  (void)PaintWithCairo(dc, [surface](cairo_t* cr) {
    cairo_surface_t* image = surface->GetImageSurface();
    cairo_surface_flush(image);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
  });
}

void CEditControllerWindow::OnSize(wxSizeEvent& event) {
  // Skip lets wxWidgets do its own size handling. The surface is replaced later, when the paint
  // calls GetDeviceContext.
  event.Skip();
  Refresh(false);
}

void CEditControllerWindow::UpdateNow() {
  Repaint();
  Refresh(false);
  // Update carries out the pending paint before returning, where Refresh alone would leave it to
  // the event loop.
  Update();
}

TGfxRect CEditControllerWindow::GetClientRect() const {
  const wxSize size = GetClientSize();
  return {0, 0, size.x, size.y};
}

// A layout 1000 pixels wide in a window of 800 can scroll by 200; one that fits gives 0. The limit
// is never negative, which std::clamp in ScrollTo relies on.
TGfxPoint CEditControllerWindow::GetScrollLimit() const {
  CScorePainter& painter = m_controller->GetPainter();
  const wxSize size = GetClientSize();
  return {std::max(0, painter.ToDevice(painter.GetLayoutRight()) - size.x),
          std::max(0, painter.ToDevice(painter.GetLayoutBottom()) - size.y)};
}

void CEditControllerWindow::ScrollTo(TGfxPoint position) {
  const TGfxPoint limit = GetScrollLimit();
  m_scroll = {std::clamp(position.x, 0, limit.x), std::clamp(position.y, 0, limit.y)};
  Repaint();
  Refresh(false);
}

void CEditControllerWindow::SetTimer(int id, int milliseconds) {
  std::unique_ptr<wxTimer>& timer = m_timers[id];
  // Timer and handler are made once per id; a later call only starts the same timer again with the
  // new period.
  if (!timer) {
    timer = std::make_unique<wxTimer>(this, id);
    Bind(wxEVT_TIMER, &CEditControllerWindow::OnTimer, this, id);
  }
  // A period of 0 asks for ticks as fast as the window can take them.
  timer->Start(std::max(1, milliseconds));
}

void CEditControllerWindow::KillTimer(int id) {
  auto it = m_timers.find(id);
  if (it != m_timers.end()) it->second->Stop();
}

bool CEditControllerWindow::IsTimerRunning(int id) const {
  auto it = m_timers.find(id);
  return it != m_timers.end() && it->second->IsRunning();
}

void CEditControllerWindow::OnTimer(wxTimerEvent& event) {
  m_controller->OnTimer(event.GetId());
  Refresh(false);
}

void CEditControllerWindow::SetClipboardText(const std::string& text) {
  // A clipboard the desktop refuses leaves the text where it was.
  (void)::SetClipboardText(text);
}

bool CEditControllerWindow::IsCapsLockOn() const { return wxGetKeyState(WXK_CAPITAL); }
bool CEditControllerWindow::IsShiftDown() const { return wxGetKeyState(WXK_SHIFT); }

void CEditControllerWindow::OnLeftDown(wxMouseEvent& event) {
  // With the mouse captured, motion and the button's release still arrive when the pointer leaves
  // the window.
  CaptureMouse();
  const TViewPoint point = m_controller->MakePoint(event.GetX() + m_scroll.x, event.GetY() + m_scroll.y);
  m_controller->BeginBand(EDragState::kSelectBand, point);
  m_controller->SetBandMode(0);
  Refresh(false);
}

void CEditControllerWindow::OnMotion(wxMouseEvent& event) {
  // Motion counts only while the button is down and the controller has a drag under way.
  if (!event.LeftIsDown() || m_controller->GetDragState() == EDragState::kNone) return;
  m_controller->DragTo(m_controller->MakePoint(event.GetX() + m_scroll.x, event.GetY() + m_scroll.y));
  Refresh(false);
}

void CEditControllerWindow::OnLeftUp(wxMouseEvent& event) {
  (void)event;
  // The capture may already be gone, and wxWidgets does not allow releasing one that is not held.
  if (HasCapture()) ReleaseMouse();
  m_controller->OnButtonUp();
  Refresh(false);
}
