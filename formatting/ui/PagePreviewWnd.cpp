/*
 * Keeps one page's size, margins and background flag and paints them scaled into the window.
 * SetPage stores the values and asks for a repaint, OnPaint later draws whatever is stored by
 * then, and GetGeometry works out the page's place so that a caller can map pointer positions onto
 * it.
 */
#include "formatting/ui/PagePreviewWnd.h"

#include <cairo.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

#include "platform/gfx/DeviceContext.h"
#include "platform/ui/CairoPaint.h"

namespace {

COLORREF ToColorRef(const wxColour& c) { return MakeRgb(c.Red(), c.Green(), c.Blue()); }

}  // namespace

CPagePreviewWnd::CPagePreviewWnd(wxWindow* parent, int id, wxSize size)
    : wxWindow(parent, id, wxDefaultPosition, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE) {
  // Everything is painted from the off-screen picture.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CPagePreviewWnd::OnPaint, this);
}

int CPagePreviewWnd::SetPage(TGfxSize pageSize, const TPageMargins& margins, int background) {
  m_page.width = pageSize.cx;
  m_page.height = pageSize.cy;
  m_page.margins = margins;
  m_background = background;
  Refresh(false);
  return 1;
}

CPagePreviewGeometry CPagePreviewWnd::GetGeometry() const {
  const wxSize client = GetClientSize();
  return CPagePreviewGeometry({client.x, client.y}, m_page.width, m_page.height);
}

void CPagePreviewWnd::OnPaint(wxPaintEvent&) {
  // Made before the size test because a wxWidgets paint handler has to create its paint DC even
  // when it draws nothing; without one, Windows keeps sending paint messages.
  wxPaintDC dc(this);
  const wxSize client = GetClientSize();
  if (client.x <= 0 || client.y <= 0) return;
  // Drawn whole off screen, then shown in one copy, so a drag does not flicker.
  CDeviceContext picture(client.x, client.y);
  // The system colours are read at each paint, so a changed theme shows with the next repaint.
  TPagePreviewColors colors;
  colors.face = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
  colors.shadow = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
  DrawPagePreview(picture, m_page, m_background != 0, colors);
  cairo_surface_t* surface = picture.GetImageSurface();
  if (!surface) return;
  cairo_surface_flush(surface);
  (void)PaintWithCairo(dc, [surface](cairo_t* cr) {
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
  });  // without a Cairo context the window stays as it was
}
