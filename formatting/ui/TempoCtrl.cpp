/*
 * Draws a metronome mark into an off-screen picture and copies that to the window. SetTempo stores
 * the values and asks for a repaint; OnPaint then has RenderPicture build a fresh picture from
 * them and paints it through cairo. No picture is kept between paints.
 */
#include "formatting/ui/TempoCtrl.h"

#include <cairo.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

#include "display/painter/ScoreFontTable.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/ui/CairoPaint.h"

namespace {

constexpr int32_t kTempoMarkSize = 12;
constexpr double kTempoMarkZoom = 100;
constexpr int32_t kTempoMarkLeft = 10;
constexpr int32_t kTempoMarkAboveBottom = 20;

COLORREF TempoMarkColour(const wxColour& c) { return MakeRgb(c.Red(), c.Green(), c.Blue()); }

}  // namespace

CTempoCtrl::CTempoCtrl(wxWindow* parent, int id, wxSize size)
    : wxWindow(parent, id, wxDefaultPosition, size, wxBORDER_SUNKEN | wxFULL_REPAINT_ON_RESIZE),
      m_textColor(TempoMarkColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT))) {
  // The painting covers the whole area.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CTempoCtrl::OnPaint, this);
}

void CTempoCtrl::SetTempo(int32_t beatUnit, int32_t dots, int32_t beatsPerMinute, COLORREF textColor) {
  m_beatUnit = beatUnit;
  m_dots = dots;
  m_beatsPerMinute = beatsPerMinute;
  m_textColor = textColor;
  Refresh(false);
}

std::unique_ptr<CDeviceContext> CTempoCtrl::RenderPicture(bool erase) const {
  const wxSize client = GetClientSize();
  // One pixel stays free on each side, matching the offset of 1, 1 in OnPaint: a client area of
  // 200 by 60 gives a picture of 198 by 58, and the mark is drawn at y = 58 - 20 = 38.
  const int32_t width = client.x - 2;
  const int32_t height = client.y - 2;
  if (width <= 0 || height <= 0) return nullptr;
  auto picture = std::make_unique<CDeviceContext>(width, height);
  if (erase) {
    picture->FillSolidRect({0, 0, width, height}, TempoMarkColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
  }
  picture->SetTextColor(m_textColor);
  CScoreFontTable fonts;
  fonts.Prepare(picture.get(), kTempoMarkSize, kTempoMarkSize, kTempoMarkZoom);
  fonts.DrawMetronomeMark(kTempoMarkLeft, height - kTempoMarkAboveBottom, m_beatUnit, m_dots, m_beatsPerMinute);
  return picture;
}

void CTempoCtrl::OnPaint(wxPaintEvent&) {
  // Created before any early return: on Windows a paint handler without a wxPaintDC leaves the
  // area invalid, and it is asked to paint again and again.
  wxPaintDC dc(this);
  const std::unique_ptr<CDeviceContext> picture = RenderPicture();
  cairo_surface_t* surface = picture ? picture->GetImageSurface() : nullptr;
  if (!surface) return;
  cairo_surface_flush(surface);
  (void)PaintWithCairo(dc, [surface](cairo_t* cr) {
    cairo_set_source_surface(cr, surface, 1, 1);
    cairo_paint(cr);
  });  // without a Cairo context the window stays as it was
}
