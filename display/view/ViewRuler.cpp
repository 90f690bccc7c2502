/*
 * Draws one ruler strip and lets its markers be dragged, converting between document units from
 * the page's edge and ruler pixels counted from the end of the corner square. Scroll, zoom and
 * page values are read afresh from the owner for each draw, press and drag step, so the ruler
 * keeps no copy that could go stale. Dragging runs the drawing's conversion backwards: BeginDrag
 * stores a marker's id, Drag rewrites that marker's position, and EndDrag reports it and clears
 * the id. With a zoom of 0, which a ruler without an owner also gets, only the empty strip is
 * drawn and no marker can be picked.
 */
#include "display/view/ViewRuler.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/settings/AppSettings.h"
#include "display/view/ScrollZoomView.h"
#include "platform/gfx/DeviceContext.h"

namespace {
constexpr int32_t kRulerPageUnitsOption = 48;
// Both constants are document units and describe one length scale (2.54 * 3600 = 9144), so they
// must change together.
constexpr double kRulerUnitsPerCentimetre = 3600;
constexpr double kRulerUnitsPerInch = 9144;
// Half a strip: a press nearer the outer edge picks the markers of nonzero kind.
constexpr int32_t kHalf = 10;
constexpr int32_t kPickTolerance = 5;
}  // namespace

void CViewRuler::AddMarker(int32_t position, int32_t id, uint8_t kind, uint8_t barStyle, COLORREF fill,
                           COLORREF shadow, COLORREF highlight) {
  // The braces follow the field order of TRulerMarker, where the colours run highlight, shadow,
  // fill, the reverse of the parameters. All three have the same type, so the compiler would not
  // notice a swap.
  m_markers.push_back({kind, barStyle, highlight, shadow, fill, id, std::max(position, 0)});
}

void CViewRuler::AddGreenMarker(int32_t position, int32_t id, uint8_t kind, uint8_t barStyle) {
  AddMarker(position, id, kind, barStyle, MakeRgb(0, 196, 0), MakeRgb(0, 128, 0), MakeRgb(0, 255, 0));
}

double CViewRuler::GetScaleUnit(double zoom, int32_t pageUnits) {
  // At zoom 1 a centimetre takes 3600 / 100 = 36 pixels and an inch 91.44.
  if (pageUnits == 1) return zoom * kRulerUnitsPerCentimetre / 100;
  if (pageUnits == 0) return zoom * kRulerUnitsPerInch / 100;
  return 1;
}

double CViewRuler::GetScaleUnit() const {
  return GetScaleUnit(m_owner ? m_owner->GetZoom() : 0.0, GetAppPropInt(kRulerPageUnitsOption));
}

// With a unit of 36, page origin 100 and start offset 0, n is 2 and start is 28; labels then fall
// at 28, 64, 100 and 136 and read 2, 1, 0 and 1.
TRulerScale CViewRuler::ComputeScale(double unit, int32_t startOffset, int32_t pageOrigin, int32_t end) {
  TRulerScale scale;
  // Before the first zoom there is no unit to count in.
  if (!(unit > 0) || !std::isfinite(unit)) return scale;
  // Going back from the page's edge by whole units keeps the marks before the page on the same
  // grid as those on it.
  const double n = std::trunc(pageOrigin / unit);
  const double start = std::trunc(pageOrigin - unit * n + startOffset);
  // Units per label: a unit of 18 pixels gives ceil(30 / 18) = 2, so labels stand 36 pixels apart.
  const double k = std::max(1.0, std::ceil(kLabelSpacing / unit));
  const double step = unit * k;
  // The lower bound of 1 prevents a division by zero when a unit is narrower than a pixel.
  const int32_t divisor = std::max(TruncToInt(unit), 1);
  // Marks before the strip's start show nothing: begin a step before it.
  const double skipped = std::max(0.0, std::floor((-kThickness - step - start) / step));
  // Computing x from i instead of adding up steps keeps rounding errors from accumulating.
  // Scrolled by 1000 pixels with a unit of 36 and page origin 0, start is -1000 and skipped is 26,
  // so the first label lies at -64. The extra half step at the end keeps a label whose centred
  // text reaches back into view.
  for (double i = skipped, x = start + skipped * step; x < end + step / 2; ++i, x = start + i * step) {
    // Negative before the page's edge; the absolute value makes the numbers rise from 0 in both
    // directions.
    const int64_t fromEdge = (int64_t{TruncToInt(x)} - startOffset - pageOrigin) / divisor;
    scale.labels.push_back({TruncToInt(x), std::to_string(std::llabs(fromEdge))});
  }
  // Halves and quarters are marked only when every unit has its label, which means a unit of at
  // least 30 pixels.
  if (k != 1) return scale;
  for (double i = skipped, x = start - step / 2 + skipped * step; x < end; ++i, x = start - step / 2 + i * step)
    scale.halfTicks.push_back(TruncToInt(x));
  // Quarter ticks come in pairs around each label. With labels at 28 and 64, the ticks at 37 and
  // 55 flank the half tick at 46.
  for (double i = skipped;; ++i) {
    const double before = start - step / 4 + i * step;
    const double after = start + step / 4 + i * step;
    if (before >= end) break;
    scale.quarterTicks.push_back(TruncToInt(before));
    if (after < end) scale.quarterTicks.push_back(TruncToInt(after));
  }
  return scale;
}

CViewRuler::TAxis CViewRuler::GetAxis() const {
  TAxis axis;
  if (!m_owner) return axis;
  const bool vertical = m_orientation == kVertical;
  axis.zoom = m_owner->GetZoom();
  const TGfxPoint scroll = m_owner->GetScrollPosition();
  const TGfxPoint origin = m_owner->GetPageOrigin(true);
  const TGfxSize page = m_owner->GetPageSize();
  const TGfxSize client = m_owner->GetClientSize();
  axis.scroll = vertical ? scroll.y : scroll.x;
  axis.pageOrigin = vertical ? origin.y : origin.x;
  // The page size comes in document units and is scaled here, while the origin was already
  // requested in scaled form.
  axis.pageSize = TruncToInt((vertical ? page.cy : page.cx) * axis.zoom / 100);
  axis.client = vertical ? client.cy : client.cx;
  return axis;
}

std::optional<int32_t> CViewRuler::ToDocument(const TAxis& axis, int32_t pixel) const {
  if (!(axis.zoom > 0)) return std::nullopt;
  // The inverse of the marker placement in DrawRuler: at zoom 1, scroll 0 and page origin 100,
  // pixel 136 gives 36 * 100 = 3600 units. Adding in double avoids integer overflow.
  return TruncToInt((static_cast<double>(axis.scroll) + pixel - axis.pageOrigin) * 100 / axis.zoom);
}

void CViewRuler::DrawRuler(CDeviceContext& dc, const TRulerColors& colors) const {
  const bool vertical = m_orientation == kVertical;
  const int32_t width = dc.GetWidth();
  const int32_t height = dc.GetHeight();
  const TAxis axis = GetAxis();
  dc.SetViewportOrg({0, 0});
  dc.FillSolidRect({0, 0, width, height}, colors.face);
  // The outer edge catches the light, the inner one lies in shadow.
  const auto edge = [&](int32_t across, COLORREF color) {
    dc.SelectPen({color});
    dc.MoveTo(vertical ? across : 0, vertical ? 0 : across);
    dc.LineTo(vertical ? across : width, vertical ? height : across);
  };
  edge(0, colors.light);
  edge(kThickness - 1, colors.shadow);

  // A view that has no zoom yet has no page, scale or markers to show.
  if (axis.zoom > 0) {
    dc.SelectBrush({MakeRgb(255, 255, 255)});
    // DrawScale selects no pen of its own, so its ticks rely on this black one still being
    // selected.
    dc.SelectPen({MakeRgb(0, 0, 0)});
    // From here on pixel 0 is the first one after the corner square, matching the kThickness that
    // BeginDrag and Drag subtract.
    dc.SetViewportOrg(vertical ? TGfxPoint{0, kThickness} : TGfxPoint{kThickness, 0});
    const int32_t from = axis.pageOrigin - axis.scroll;
    const int32_t to = ClampToInt(int64_t{from} + axis.pageSize);
    dc.Rectangle(vertical ? TGfxRect{3, from, 17, to} : TGfxRect{from, 3, to, 17});
    DrawScale(dc, axis);
    for (const TRulerMarker& marker : m_markers) {
      // Summed in 64 bits and clamped, because a marker far from the visible part could overflow
      // 32 bits.
      const int32_t p = ClampToInt(int64_t{TruncToInt(marker.position * axis.zoom / 100)} + axis.pageOrigin - axis.scroll);
      DrawMarker(dc, marker, p, colors);
    }
  }

  // The corner is painted last, since labels, the page band and markers at negative ruler pixels
  // run into it and have to be covered.
  dc.SetViewportOrg({0, 0});
  dc.SelectBrush({colors.face});
  dc.SelectPen({colors.light});
  dc.Rectangle({0, 0, kThickness, kThickness});
  dc.SelectPen({colors.shadow});
  dc.MoveTo(18, 0);
  dc.LineTo(18, 18);
  dc.LineTo(0, 18);
}

void CViewRuler::DrawScale(CDeviceContext& dc, const TAxis& axis) const {
  const bool vertical = m_orientation == kVertical;
  TGfxFontSpec spec;
  spec.height = -10;
  spec.weight = 400;
  spec.face = "Arial";
  // The font and text transform are kept so that they can be put back for whatever is drawn next,
  // such as the markers.
  const auto previousFont = dc.SelectFont(CGfxFont::Create(spec));
  const TTextTransform previousTurn = dc.SetTextTransform({1.0, vertical});
  dc.SetTextAlign(TA_CENTER | TA_BASELINE);
  dc.SetBkMode(EBkMode::kTransparent);
  dc.SetTextColor(MakeRgb(0, 0, 0));
  // Marks beyond the window would be drawn outside the bitmap: stop at its end.
  const int32_t end = std::min(ClampToInt(int64_t{axis.scroll} + axis.client), axis.client);
  const TRulerScale scale = ComputeScale(GetScaleUnit(), -axis.scroll, axis.pageOrigin, end);
  for (const TRulerLabel& label : scale.labels) {
    if (vertical)
      dc.TextOut(13, label.at, label.text);
    else
      dc.TextOut(label.at, 13, label.text);
  }
  const auto tick = [&](int32_t at, int32_t from, int32_t to) {
    dc.MoveTo(vertical ? from : at, vertical ? at : from);
    dc.LineTo(vertical ? to : at, vertical ? at : to);
  };
  for (int32_t at : scale.halfTicks) tick(at, 8, 12);
  for (int32_t at : scale.quarterTicks) tick(at, 9, 11);
  dc.SetTextTransform(previousTurn);
  dc.SelectFont(previousFont);
}

void CViewRuler::DrawMarker(CDeviceContext& dc, const TRulerMarker& marker, int32_t p, const TRulerColors& colors) const {
  const bool vertical = m_orientation == kVertical;
  // Bars replace the pointer on a vertical ruler only; a horizontal one ignores barStyle.
  if (vertical && marker.barStyle) {
    dc.SelectBrush({colors.face});
    dc.SelectPen({MakeRgb(0, 0, 0)});
    if (marker.kind) {
      dc.Rectangle({2, p - 5, 4, p + 5});
      dc.Rectangle({2, p - 1, 7, p + 1});
    } else {
      dc.Rectangle({16, p - 5, 18, p + 5});
      dc.Rectangle({13, p - 1, 18, p + 1});
    }
    return;
  }
  // Along the ruler and across it; the vertical ruler swaps the two.
  const auto at = [vertical](int32_t along, int32_t across) {
    return vertical ? TGfxPoint{across, along} : TGfxPoint{along, across};
  };
  // Kind 0 points to the middle from the inner half, the other kind from the outer one.
  const int32_t tip = marker.kind ? 9 : 10;
  // dir leads from the tip to the base. Nonzero kind gives tip 9, shoulder 4 and base 2; kind 0
  // gives 10, 15 and 17, so the two never overlap across the strip.
  const int32_t dir = marker.kind ? -1 : 1;
  const int32_t shoulder = tip + 5 * dir;
  const int32_t base = tip + 7 * dir;
  dc.SelectBrush({marker.fill});
  dc.SelectPen({MakeRgb(0, 0, 0)});
  dc.Polygon({at(p, tip), at(p - 5, shoulder), at(p - 5, base), at(p + 5, base), at(p + 5, shoulder)});
  // The same outline one pixel further in, so the bevel lies inside the black border.
  const std::vector<TGfxPoint> inner = {at(p, tip + dir), at(p - 4, shoulder), at(p - 4, base - dir),
                                        at(p + 4, base - dir), at(p + 4, shoulder), at(p, tip + dir)};
  dc.SelectPen({marker.highlight});
  dc.MoveTo(inner[0].x, inner[0].y);
  dc.LineTo(inner[1].x, inner[1].y);
  // Only the first slanted edge is highlighted; the shadow continues from the point where that
  // line ended, so no MoveTo may come between them.
  dc.SelectPen({marker.shadow});
  for (size_t i = 2; i < inner.size(); ++i) dc.LineTo(inner[i].x, inner[i].y);
}

bool CViewRuler::BeginDrag(int32_t x, int32_t y) {
  m_draggedId = 0;
  const bool vertical = m_orientation == kVertical;
  const TAxis axis = GetAxis();
  const int32_t d = (vertical ? y : x) - kThickness;
  const std::optional<int32_t> m = ToDocument(axis, d);
  // Converting a second point 5 pixels further on gives the pick distance in document units, so it
  // stays the same on screen at any zoom: 500 units at zoom 1, 250 at zoom 2.
  const std::optional<int32_t> reach = ToDocument(axis, d + kPickTolerance);
  if (!m || !reach) return false;
  const int64_t tolerance = int64_t{*reach} - *m;
  const bool outerHalf = (vertical ? x : y) < kHalf;
  // The loop runs on after a hit, so among overlapping markers the last added wins, which is also
  // the one drawn on top. Id 0 means no drag, so a marker needs a nonzero id to be draggable.
  for (const TRulerMarker& marker : m_markers)
    if ((marker.kind != 0) == outerHalf && std::llabs(int64_t{marker.position} - *m) < tolerance)
      m_draggedId = marker.id;
  return m_draggedId != 0;
}

void CViewRuler::Drag(int32_t coordinate) {
  if (m_draggedId == 0) return;
  // The axis is read again for each move, so a drag stays right if the view scrolls or zooms
  // meanwhile.
  const std::optional<int32_t> position = ToDocument(GetAxis(), coordinate - kThickness);
  if (!position) return;
  for (TRulerMarker& marker : m_markers)
    if (marker.id == m_draggedId) marker.position = std::max(*position, 0);
}

std::optional<TRulerMarkerMove> CViewRuler::EndDrag() {
  const int32_t id = m_draggedId;
  // Cleared before the lookup, so the drag is over even when its marker no longer exists, for
  // instance after ClearMarkers.
  m_draggedId = 0;
  if (id == 0) return std::nullopt;
  const auto found = std::find_if(m_markers.begin(), m_markers.end(), [id](const TRulerMarker& m) { return m.id == id; });
  if (found == m_markers.end()) return std::nullopt;
  return TRulerMarkerMove{id, found->position};
}
