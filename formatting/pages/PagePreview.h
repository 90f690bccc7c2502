#pragma once
// The page preview of the page set-up dialogs: where a page of a given size
// lies in the preview's client area, which margin lines a point of the page
// touches, a drag of those lines, and the drawing itself.

#include <cstdint>

#include "platform/gfx/GfxTypes.h"

class CDeviceContext;
struct TPageSetup;

// The margin lines, as the codes of a hit: one vertical and one horizontal
// line may be hit together (their sum).
enum EMarginEdge : int { kEdgeNone = 0, kEdgeBottom = 1, kEdgeRight = 2, kEdgeTop = 16, kEdgeLeft = 32 };

struct TPageMargins {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// What the preview shows: the page size and its margins, in layout units.
struct TPagePreviewPage {
  int32_t width = 0;
  int32_t height = 0;
  TPageMargins margins;
};

// The margin lines within reach of a point of the page (layout units); the
// reach is an eighth of the page width. No line of a page without size.
int GetMarginHitCode(int32_t x, int32_t y, const TPagePreviewPage& page);

// Moves the margins a drag of the lines of hit code holds to the point of
// the page (not limited: a drag may pass the page's edges). False when the
// code moves nothing.
bool DragMargins(TPageSetup& setup, int code, TGfxPoint pagePoint);

// The page scaled to 0.95 of the largest size that fits the client area,
// centred in it. A page whose width or height is not positive has no place
// and maps no point.
class CPagePreviewGeometry {
 public:
  CPagePreviewGeometry(TGfxSize client, int32_t pageWidth, int32_t pageHeight);

  bool HasPage() const { return m_scale > 0.0; }
  double GetScale() const { return m_scale; }
  TGfxRect GetPageRect() const { return m_page; }
  // A client point in page units; false without a page.
  bool ClientToPage(TGfxPoint client, TGfxPoint& page) const;

 private:
  double m_scale = 0.0;
  TGfxRect m_page;
};

struct TPagePreviewColors {
  COLORREF face = MakeRgb(0xEF, 0xEF, 0xEF);
  COLORREF shadow = MakeRgb(0xA0, 0xA0, 0xA0);
};

// The client area of the size of the device context: with background, the
// face colour and the page's shadow; the white page and its four margin
// lines, each kept inside the page. Without a page only the background.
void DrawPagePreview(CDeviceContext& dc, const TPagePreviewPage& page, bool background,
                     const TPagePreviewColors& colors);
