/*
 * Draws a score's pages in a scrolling window. Rebuild makes the pages from the document's layout
 * and sizes the scroll area from them; OnPaint draws those in sight at the places GetPageOrigin
 * gives. GetPageOrigin has to add up heights and gaps just as Rebuild does, or the pages would not
 * fit the scroll area.
 */
#include "display/ui/ScoreCanvas.h"

#include <cairo.h>
#include <wx/dcclient.h>
#include <wx/dcscreen.h>

#include <algorithm>

#include "app/document/Varentolio4Doc.h"
#include "app/ui/ScoreDocument.h"
#include "display/pages/ScorePages.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/ui/CairoPaint.h"
#include "score/model/Score.h"

namespace {

constexpr double kFallbackDpi = 96;
constexpr double kGround = 0.5;  // grey around the pages
constexpr int kScrollStep = 16;

double ScreenDpi() {
  const wxSize ppi = wxScreenDC().GetPPI();
  return ppi.y > 0 ? ppi.y : kFallbackDpi;
}

}  // namespace

CScoreCanvas::CScoreCanvas(wxWindow* parent, CScoreDocument& document)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL | wxFULL_REPAINT_ON_RESIZE),
      m_document(document),
      m_dpi(ScreenDpi()) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetScrollRate(kScrollStep, kScrollStep);
  Bind(wxEVT_PAINT, &CScoreCanvas::OnPaint, this);
  Rebuild();
}

// Defined here, where CScorePages is a complete type, as unique_ptr needs in order to delete it.
CScoreCanvas::~CScoreCanvas() = default;

void CScoreCanvas::Rebuild() {
  m_pages.reset();
  CVarentolio4Doc& doc = m_document.GetDoc();
  // The document lays the score out; every window of it shows that layout.
  if (doc.HasScore()) m_pages = std::make_unique<CScorePages>(*doc.GetScore(), m_dpi);
  int width = 0;
  int height = kPageGap;
  for (int i = 0; m_pages && i < m_pages->GetPageCount(); ++i) {
    const TGfxSize size = m_pages->GetPixelSize(i);
    width = std::max(width, static_cast<int>(size.cx));
    height += size.cy + kPageGap;
  }
  // Two pages of 800 by 1000 give 16 + 1016 + 1016 = 2048 high and 800 + 32 = 832 wide; without a
  // score only the gaps remain.
  SetVirtualSize(width + 2 * kPageGap, height);
  Refresh();
}

wxPoint CScoreCanvas::GetPageOrigin(int i) const {
  int y = kPageGap;
  for (int p = 0; m_pages && p < i && p < m_pages->GetPageCount(); ++p) y += m_pages->GetPixelSize(p).cy + kPageGap;
  return {kPageGap, y};
}

void CScoreCanvas::OnPaint(wxPaintEvent& event) {
  (void)event;
  // Made even if nothing gets drawn: without a wxPaintDC, Windows would keep sending the paint
  // event.
  wxPaintDC dc(this);
  const wxPoint scrolled = CalcUnscrolledPosition(wxPoint(0, 0));
  const wxSize client = GetClientSize();
  // A window Cairo cannot draw on stays blank until the next paint.
  (void)PaintWithCairo(dc, [&](cairo_t* cr) {
    cairo_set_source_rgb(cr, kGround, kGround, kGround);
    cairo_paint(cr);
    for (int i = 0; m_pages && i < m_pages->GetPageCount(); ++i) {
      // Taking off the scroll offset turns scroll area pixels into window pixels: a page at 1032,
      // scrolled by 320, is drawn at 712.
      const wxPoint origin = GetPageOrigin(i) - scrolled;
      const TGfxSize size = m_pages->GetPixelSize(i);
      if (origin.y > client.y || origin.y + size.cy < 0) continue;
      cairo_save(cr);
      cairo_translate(cr, origin.x, origin.y);
      {
        // The inner block ends the context before cairo_restore undoes the page's shift.
        CDeviceContext context(cr);
        m_pages->Draw(i, context);
      }
      cairo_restore(cr);
    }
  });  // a platform without Cairo shows an empty window
}
