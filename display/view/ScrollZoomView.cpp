/*
 * Keeps the zoom of a document and turns zoom commands, factors and dragged rectangles into a new
 * zoom and a scroll position. The zooming methods work out a target zoom and a point in document
 * units and end in ZoomAt, which stores the zoom, updates the view and scrolls to the point. A
 * zoom of 100 means one pixel for each document unit. The percentage offered to the user is this
 * zoom times the calibration factor, so the commands convert between the two.
 */
#include "display/view/ScrollZoomView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "editing/undo/CommandIds.h"

namespace {
constexpr int32_t kPageUnitsOption = 48;
constexpr int32_t kZoomCalibrationOption = 49;
constexpr double kDefaultCalibration = 4.3;
// This is 72 / 2.54, the points in a centimetre.
constexpr double kPixelsPerCentimetre = 28.346456692913385;
// Percentages of the commands cmd::kZoomPresets.first .. cmd::kZoomPresets.last.
constexpr std::array<int32_t, 14> kPresets = {8, 10, 12, 14, 16, 20, 25, 33, 50, 100, 200, 400, 800, 1600};
// The presets that can lie below the smallest zoom and above the largest.
constexpr int kLowPresets = 9;
constexpr int kHighPresets = 4;

// At zoom 50, 1000 units become 500 pixels, and Unscaled turns them back. Both truncate, so a
// round trip can lose a little, and Unscaled needs a zoom other than 0.
int32_t Scaled(int32_t units, double zoom) { return TruncToInt(units * zoom / 100.0); }
int32_t Unscaled(int32_t pixels, double zoom) { return TruncToInt(pixels * 100.0 / zoom); }
}  // namespace

// With a calibration of 4.3, page units 0 give 4.3 * 0.291 * 72, about 90.09, and page units 1
// give about 121.89. Other units give 0, which OnZoomCommand takes as no calibration.
double GetZoomCalibrationFactor(double calibration, int32_t pageUnits) {
  if (pageUnits == 0) return calibration * 0.291 * 72;
  if (pageUnits == 1) return calibration * kPixelsPerCentimetre;
  return 0.0;
}

double GetZoomCalibrationFactor() {
  const IPropertiesOwner* settings = GetAppSettings();
  if (!settings) return GetZoomCalibrationFactor(kDefaultCalibration, 0);
  return GetZoomCalibrationFactor(settings->GetPropDouble(kZoomCalibrationOption), settings->GetPropInt(kPageUnitsOption));
}

void CScrollZoomView::SetZoom(double zoom, int32_t, int32_t) {
  // NaN would pass both comparisons.
  m_zoom = std::isnan(zoom) ? kMaxZoom : std::clamp(zoom, kMinZoom, kMaxZoom);
}

void CScrollZoomView::ZoomAt(double zoom, int32_t x, int32_t y, int32_t mode, bool /*propagate*/) {
  SetZoom(zoom, 0, 0);
  // The point is scaled by m_zoom rather than the argument, because SetZoom may have clamped it.
  const int32_t px = Scaled(x, m_zoom);
  const int32_t py = Scaled(y, m_zoom);
  const int32_t pageHeight = Scaled(GetPageSize().cy, m_zoom);
  // The view is updated before the client size and scroll limits are read, so that the clamping
  // below uses the values for the new zoom.
  OnUpdate();
  const TGfxSize client = GetClientSize();
  const int64_t left = std::clamp<int64_t>(int64_t{px} - client.cx / 2, 0, std::max(GetMaxScrollPos(kHorzBar), 0));
  // Mode 1 moves up by half a page instead of half a window. With a page 800 pixels high and the
  // point at its middle, 400, the top becomes 0 and the page starts at the window's edge.
  const int64_t top = std::clamp<int64_t>(mode == 1 ? int64_t{py} - pageHeight / 2 : int64_t{py} - client.cy / 2, 0,
                                          std::max(GetMaxScrollPos(kVertBar), 0));
  ScrollHorz(kThumbTrack, static_cast<int32_t>(left));
  ScrollVert(kThumbTrack, static_cast<int32_t>(top));
}

// Takes document pixels, unlike ZoomAt, which takes units. Mode 2 puts the point at the top left
// instead of the centre.
void CScrollZoomView::CenterOn(int32_t x, int32_t y, int32_t mode, bool /*propagate*/) {
  int64_t left = x;
  int64_t top = y;
  if (mode != 2) {
    left -= GetClientSize().cx / 2;
    top -= GetClientSize().cy / 2;
  }
  top = std::clamp<int64_t>(top, 0, std::max(GetMaxScrollPos(kVertBar), 0));
  left = std::clamp<int64_t>(left, 0, std::max(GetMaxScrollPos(kHorzBar), 0));
  ScrollHorz(kThumbTrack, static_cast<int32_t>(left));
  ScrollVert(kThumbTrack, static_cast<int32_t>(top));
}

TGfxPoint CScrollZoomView::GetVisibleCentre(bool insideMargins) const {
  // Before the first zoom there is no document scale yet.
  if (!(m_zoom > 0.0)) return {};
  const int32_t h = GetLogicalScrollPos(kHorzBar);
  const int32_t v = GetLogicalScrollPos(kVertBar);
  const TGfxSize client = GetClientSize();
  const int32_t w = insideMargins ? client.cx - GetLeftMargin() : client.cx;
  const int32_t t = insideMargins ? client.cy - GetTopMargin() : client.cy;
  // Averages the two visible edges in document units. Scrolled to 200 with a width of 400 at zoom
  // 50, the edges are 400 and 1200 and the centre is 800.
  return {ClampToInt((int64_t{Unscaled(h, m_zoom)} + Unscaled(ClampToInt(int64_t{h} + w), m_zoom)) / 2),
          ClampToInt((int64_t{Unscaled(v, m_zoom)} + Unscaled(ClampToInt(int64_t{v} + t), m_zoom)) / 2)};
}

void CScrollZoomView::ZoomIn() {
  const TGfxPoint centre = GetVisibleCentre(false);
  ZoomAt(m_zoom * kZoomStep, centre.x, centre.y, 0, true);
}

void CScrollZoomView::ZoomOut() {
  const TGfxPoint centre = GetVisibleCentre(false);
  ZoomAt(m_zoom / kZoomStep, centre.x, centre.y, 0, true);
}

void CScrollZoomView::ZoomByFactorAt(int32_t x, int32_t y, double factor) {
  const TGfxPoint centre = GetVisibleCentre(false);
  const double l = 1.0 / factor;
  // Chooses the new centre so that the given point keeps its place in the window. With factor 2, a
  // point at 100 and the centre at 300, the new centre is 200: half the distance in units, but the
  // same distance in pixels.
  ZoomAt(factor * m_zoom, TruncToInt((1 - l) * x + l * centre.x), TruncToInt((1 - l) * y + l * centre.y), 0, true);
}

void CScrollZoomView::ZoomToRect(const TZoomBand& band, int32_t mode) {
  // A band of at most 40 pixels both ways counts as a click, which zooms in by the square root of
  // 2 at its middle, so two clicks double the zoom.
  const bool drag = std::abs(int64_t{band.currentPixels.x} - band.startPixels.x) > 40 ||
                    std::abs(int64_t{band.currentPixels.y} - band.startPixels.y) > 40;
  if (!drag) {
    ZoomByFactorAt(ClampToInt((int64_t{band.startUnits.x} + band.currentUnits.x) / 2),
                   ClampToInt((int64_t{band.startUnits.y} + band.currentUnits.y) / 2), std::sqrt(2.0));
    return;
  }
  const double width = std::abs(static_cast<double>(band.currentUnits.x) - band.startUnits.x);
  const double height = std::abs(static_cast<double>(band.currentUnits.y) - band.startUnits.y);
  const double visibleWidth = GetClientSize().cx - GetLeftMargin();
  const double visibleHeight = GetClientSize().cy - GetTopMargin();
  // An empty side of the band does not bound the zoom.
  constexpr double kUnbounded = std::numeric_limits<double>::max();
  const double byWidth = width > 0 ? visibleWidth / width : kUnbounded;
  const double byHeight = height > 0 ? visibleHeight / height : kUnbounded;
  // Each ratio is pixels per unit, and the smaller one lets both sides fit: 800 pixels over 1600
  // units give 0.5, a zoom of 50.
  const double factor = height == 0 ? byWidth : std::min(byWidth, byHeight);
  // Both sides can be empty in units although the pixels differ; multiplying the unbounded value
  // by 100 would overflow.
  const double zoom = factor == kUnbounded ? kMaxZoom : factor * 100;
  const int32_t middleX = TruncToInt((static_cast<double>(band.currentUnits.x) + band.startUnits.x) * 0.5);
  if (mode == 1)
    ZoomAt(zoom, middleX, band.startUnits.y, 1, true);
  else
    ZoomAt(zoom, middleX, TruncToInt((static_cast<double>(band.currentUnits.y) + band.startUnits.y) * 0.5), mode, true);
}

void CScrollZoomView::OnZoomCommand(int32_t id) {
  const double f = GetZoomCalibrationFactor();
  const TGfxPoint centre = GetVisibleCentre(true);
  if (cmd::kZoomPresets.Contains(id)) {
    // Without a calibration every preset gives the largest zoom.
    const double percent = kPresets[static_cast<size_t>(id - cmd::kZoomPresets.first)];
    // Turns the shown percentage into the internal zoom: with a factor of 90.09, preset 100
    // becomes about 1.11.
    ZoomAt(f > 0 ? percent / f : kMaxZoom, centre.x, centre.y, 0, true);
  } else if (id == cmd::kFitPageWidth || id == cmd::kFitWholePage) {
    const TGfxPoint origin = GetPageOrigin(false);
    const TGfxSize size = GetPageSize();
    TZoomBand band;
    // Each fit command describes the page as a flat band: a horizontal line across its middle for
    // the width, a vertical one for the whole page. The empty side leaves the zoom to the other in
    // ZoomToRect.
    if (id == cmd::kFitPageWidth) {
      band.startUnits = {origin.x, ClampToInt(int64_t{origin.y} + size.cy / 2)};
      band.currentUnits = {ClampToInt(int64_t{origin.x} + size.cx), band.startUnits.y};
    } else {
      band.startUnits = {ClampToInt(int64_t{origin.x} + size.cx / 2), origin.y};
      band.currentUnits = {band.startUnits.x, ClampToInt(int64_t{origin.y} + size.cy)};
    }
    // ZoomToRect tells a drag from a click by the pixel ends, so they are filled in at the current
    // zoom.
    band.startPixels = {Scaled(band.startUnits.x, m_zoom), Scaled(band.startUnits.y, m_zoom)};
    band.currentPixels = {Scaled(band.currentUnits.x, m_zoom), Scaled(band.currentUnits.y, m_zoom)};
    ZoomToRect(band, id == cmd::kFitPageWidth ? 1 : 0);
  } else if (id == cmd::kZoomLargest) {
    ZoomAt(100.0, centre.x, centre.y, 0, true);
  }
}

TZoomCommandState CScrollZoomView::OnUpdateZoomCommand(int32_t id) const {
  const double f = GetZoomCalibrationFactor();
  TZoomCommandState state;
  // Rounding up lets a product such as 99.9999 match preset 100 after the division in
  // OnZoomCommand.
  const int64_t percent = static_cast<int64_t>(std::ceil(f * m_zoom));
  const auto shown = std::find(kPresets.begin(), kPresets.end(), percent);
  if (shown != kPresets.end()) state.radio = id == cmd::kZoomPresets.first + (shown - kPresets.begin());
  const double smallest = f * kMinZoom;
  const double largest = f * kMaxZoom;
  // The presets ascend, so a count is also an offset from the end of the command range: if the
  // smallest zoom shows as 11 percent, 8 and 10 fall below it and the third command is the first
  // enabled.
  const auto below = std::count_if(kPresets.begin(), kPresets.begin() + kLowPresets,
                                   [&](int32_t p) { return p < smallest; });
  const auto above = std::count_if(kPresets.end() - kHighPresets, kPresets.end(), [&](int32_t p) { return p > largest; });
  const int64_t lowest = cmd::kZoomPresets.first + below;
  const int64_t highest = cmd::kZoomPresets.last - above;
  // Ids after the presets are enabled whatever the limits are.
  state.enabled = id > cmd::kZoomPresets.last || (id >= lowest && id <= highest);
  return state;
}
