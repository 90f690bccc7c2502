/*
 * Paints a sample of one text style into an off-screen picture and copies it to the window.
 * SetStyles keeps only a pointer to the style array, so edits to a style are seen at the next
 * paint, but whoever makes them has to call Refresh. The font, colour and name are read afresh in
 * OnPaint.
 */
#include "formatting/ui/TextCtrl.h"

#include <cairo.h>
#include <wx/dcclient.h>

#include "formatting/styles/ETextStyleMgr.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/GfxFont.h"
#include "platform/text/TextConvert.h"
#include "platform/ui/CairoPaint.h"

namespace {

constexpr COLORREF kPreviewBackground = 0xFFFFFF;

TGfxFontSpec PreviewFontSpec(const TFontRecord& record) {
  TGfxFontSpec spec;
  spec.height = record.GetHeight();
  spec.width = record.GetNumber(TFontRecord::kWidth);
  spec.weight = record.GetWeight();
  spec.italic = record.IsItalic();
  spec.underline = record.IsUnderline();
  spec.face = record.GetFaceName();
  return spec;
}

}  // namespace

CTextCtrl::CTextCtrl(wxWindow* parent, int id, wxSize size)
    : wxWindow(parent, id, wxDefaultPosition, size, wxBORDER_SUNKEN | wxFULL_REPAINT_ON_RESIZE) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CTextCtrl::OnPaint, this);
}

void CTextCtrl::SetStyles(const std::string& previewText, const CETextStyleMgr* styles) {
  m_text = previewText;
  m_styles = styles;
  Refresh(false);
}

// The index is stored unchecked; OnPaint tests it against the array's size at that time, as styles
// may have been removed since, and draws nothing when it is out of range.
void CTextCtrl::ShowStyle(int style) {
  m_style = style;
  Refresh(false);
}

void CTextCtrl::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  const wxSize client = GetClientSize();
  if (!m_styles || m_style < 0 || m_style >= m_styles->GetSize() || client.x <= 0 || client.y <= 0) return;
  const tagETextStyle& style = m_styles->GetAt(m_style);
  CDeviceContext picture(client.x, client.y);
  picture.FillSolidRect({0, 0, client.x, client.y}, kPreviewBackground);
  (void)picture.SelectFont(CGfxFont::Create(PreviewFontSpec(style.lf)));
  (void)picture.SetTextColor(style.crColor);
  (void)picture.SetBkMode(EBkMode::kTransparent);
  std::string text = m_text;
  // Style names are held in the Western encoding, while TextOut is given UTF-8 like the preview
  // text.
  if (text.empty()) ConvertToUtf8(style.GetName(), kEncodingWestern, text);
  picture.TextOut(0, 0, text);
  cairo_surface_t* surface = picture.GetImageSurface();
  if (!surface) return;
  // Cairo requires pending drawing to be finished before the surface's pixels are used elsewhere.
  cairo_surface_flush(surface);
  (void)PaintWithCairo(dc, [surface](cairo_t* cr) {
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
  });  // without a Cairo context the preview stays as it was
}
