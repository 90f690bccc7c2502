/*
 * Places a page in the preview area, finds the margin lines near a point, applies a drag to the
 * margins and draws the result. Hit testing and dragging work in page units, so a client point
 * goes through ClientToPage first; the code from GetMarginHitCode then tells DragMargins which
 * margins to set. Drawing uses the same geometry class, which keeps the picture and the mapping in
 * step.
 */
#include "formatting/pages/PagePreview.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/DeviceContext.h"
#include "score/layout/PageSetup.h"

namespace {

constexpr double kFill = 0.95;
constexpr int32_t kShadowOffset = 4;

bool Within(int64_t v, int64_t low, int64_t high) { return low <= v && v < high; }

// Casting a double beyond the int32_t range is undefined, so the value is clamped first; the cast
// then drops the fraction.
int32_t ToInt(double v) {
  return static_cast<int32_t>(std::clamp(v, double(INT32_MIN), double(INT32_MAX)));
}

}  // namespace

int GetMarginHitCode(int32_t x, int32_t y, const TPagePreviewPage& page) {
  if (page.width <= 0 || page.height <= 0) return kEdgeNone;
  // A page 800 wide has a reach of 100; below a width of 8 the reach is 0, the half-open bands are
  // empty and nothing is hit.
  const int64_t c = page.width >> 3;
  const int64_t l = page.margins.left;
  const int64_t t = page.margins.top;
  const int64_t rightLine = int64_t{page.width} - page.margins.right;
  const int64_t bottomLine = int64_t{page.height} - page.margins.bottom;
  int vertical = kEdgeNone;
  // A vertical line can be hit between the top and bottom margin lines, plus the reach at both
  // ends. Left is tested first and wins where the two bands overlap.
  if (Within(y, t - c, bottomLine + c)) {
    if (Within(x, l - c, l + c)) {
      vertical = kEdgeLeft;
    } else if (Within(x, rightLine - c, rightLine + c)) {
      vertical = kEdgeRight;
    }
  }
  int horizontal = kEdgeNone;
  if (Within(x, l - c, rightLine + c)) {
    if (Within(y, t - c, t + c)) {
      horizontal = kEdgeTop;
    } else if (Within(y, bottomLine - c, bottomLine + c)) {
      horizontal = kEdgeBottom;
    }
  }
  // On a page of 800 by 1000 with margins of 100, the point (100, 100) gives 32 + 16 = 48, the top
  // left corner, while (150, 500) gives 32.
  return vertical + horizontal;
}

bool DragMargins(TPageSetup& setup, int code, TGfxPoint p) {
  bool moved = false;
  if (code & kEdgeTop) {
    setup.TopMargin = p.y;
    moved = true;
  } else if (code & kEdgeBottom) {
    // The margin counts from the far edge: a height of 1000 with y at 950 gives 50, and y at 1010
    // gives -10.
    setup.BottomMargin = ToInt(double(setup.Height) - p.y);
    moved = true;
  }
  if (code & kEdgeLeft) {
    setup.LeftMargin = p.x;
    moved = true;
  } else if (code & kEdgeRight) {
    setup.RightMargin = ToInt(double(setup.Width) - p.x);
    moved = true;
  }
  return moved;
}

CPagePreviewGeometry::CPagePreviewGeometry(TGfxSize client, int32_t pageWidth, int32_t pageHeight) {
  // Returning here leaves m_scale at 0, which HasPage tests, so ClientToPage does not divide by
  // zero.
  if (pageWidth <= 0 || pageHeight <= 0 || client.cx <= 0 || client.cy <= 0) return;
  // The tighter direction decides: a page of 800 by 1000 in an area of 400 by 400 gives 0.95 * 0.4
  // = 0.38, about 304 by 380 pixels with its corner at (48, 10).
  m_scale = kFill * std::min(double(client.cy) / pageHeight, double(client.cx) / pageWidth);
  const int32_t w = ToInt(pageWidth * m_scale);
  const int32_t h = ToInt(pageHeight * m_scale);
  m_page.left = (client.cx - w) / 2;
  m_page.top = (client.cy - h) / 2;
  m_page.right = m_page.left + w;
  m_page.bottom = m_page.top + h;
}

bool CPagePreviewGeometry::ClientToPage(TGfxPoint client, TGfxPoint& page) const {
  if (!HasPage()) return false;
  // A point outside the page is not limited, so it can come out negative or past the page size.
  page.x = ToInt((client.x - m_page.left) / m_scale);
  page.y = ToInt((client.y - m_page.top) / m_scale);
  return true;
}

void DrawPagePreview(CDeviceContext& dc, const TPagePreviewPage& page, bool background,
                     const TPagePreviewColors& colors) {
  const TGfxSize client{dc.GetWidth(), dc.GetHeight()};
  const CPagePreviewGeometry geometry(client, page.width, page.height);
  const TGfxRect r = geometry.GetPageRect();
  if (background) {
    dc.FillSolidRect({0, 0, client.cx, client.cy}, colors.face);
    if (geometry.HasPage()) {
      dc.FillSolidRect({r.left + kShadowOffset, r.top + kShadowOffset, r.right + kShadowOffset,
                        r.bottom + kShadowOffset}, colors.shadow);
    }
  }
  // A page too small for one pixel shows nothing.
  if (!geometry.HasPage() || r.IsEmpty()) return;
  const TGfxPen oldPen = dc.SelectPen(TGfxPen{colors.shadow, 1, EPenStyle::kSolid});
  const TGfxBrush oldBrush = dc.SelectBrush(TGfxBrush{MakeRgb(0xFF, 0xFF, 0xFF), false});
  // The white fill must come before the margin lines, which it would otherwise cover.
  dc.Rectangle(r);
  const double s = geometry.GetScale();
  // The last pixel inside is right - 1. The return for an empty rectangle above matters here, as
  // std::clamp needs its low bound not to exceed its high one.
  const auto clampX = [&](double x) { return std::clamp(ToInt(x), r.left, r.right - 1); };
  const auto clampY = [&](double y) { return std::clamp(ToInt(y), r.top, r.bottom - 1); };
  const int32_t left = clampX(r.left + s * page.margins.left);
  const int32_t right = clampX(r.right - s * page.margins.right);
  const int32_t top = clampY(r.top + s * page.margins.top);
  const int32_t bottom = clampY(r.bottom - s * page.margins.bottom);
  dc.SelectPen(TGfxPen{colors.shadow, 0, EPenStyle::kSolid});
  dc.MoveTo(left, r.top);
  dc.LineTo(left, r.bottom);
  dc.MoveTo(r.left, top);
  dc.LineTo(r.right, top);
  dc.MoveTo(right, r.top);
  dc.LineTo(right, r.bottom);
  dc.MoveTo(r.left, bottom);
  dc.LineTo(r.right, bottom);
  dc.SelectPen(oldPen);
  dc.SelectBrush(oldBrush);
}
