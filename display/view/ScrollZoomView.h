#pragma once
// A scroll view with a zoom: document units times zoom / 100 are the view's
// pixels. It zooms about a point, centres on one, zooms to a dragged band and
// answers the zoom commands with percentages calibrated to the screen.

#include <cstdint>
#include <optional>

#include "display/view/ScrView.h"
#include "editing/undo/CommandIds.h"

// The zoom percentages' calibration: option "Zoom calibration" times the
// pixels of an inch or a centimetre, by option "Page units"; 0 for other units.
double GetZoomCalibrationFactor();
double GetZoomCalibrationFactor(double calibration, int32_t pageUnits);

// The two ends of a dragged band, each in view pixels and in document units.
struct TZoomBand {
  TGfxPoint startPixels;
  TGfxPoint startUnits;
  TGfxPoint currentPixels;
  TGfxPoint currentUnits;
};

// What the update handler of a zoom command gives its item.
struct TZoomCommandState {
  bool enabled = false;
  // Set when the zoom shows a preset: whether this item carries the mark.
  std::optional<bool> radio;
};

class CScrollZoomView : public CScrView {
 public:
  static constexpr double kMinZoom = 0.2160763888888889;
  static constexpr double kMaxZoom = 14.11111111111111;
  // 2^(1/4): four steps double or halve the zoom.
  static constexpr double kZoomStep = 1.189207115002721;

  double GetZoom() const { return m_zoom; }
  double GetZoomPercent() const { return GetZoomCalibrationFactor() * m_zoom; }

  virtual TGfxSize GetPageSize() const { return {}; }
  virtual TGfxPoint GetPageOrigin(bool /*scaled*/) const { return {}; }
  virtual void SetZoom(double zoom, int32_t, int32_t);
  virtual void ZoomAt(double zoom, int32_t x, int32_t y, int32_t mode, bool propagate);
  virtual void CenterOn(int32_t x, int32_t y, int32_t mode, bool propagate);
  virtual void ZoomToRect(const TZoomBand& band, int32_t mode);
  virtual void ZoomByFactorAt(int32_t x, int32_t y, double factor);
  void ZoomIn() override;
  void ZoomOut() override;

  // Commands cmd::kZoomPresets.first to cmd::kZoomLargest.
  void OnZoomCommand(int32_t id);
  TZoomCommandState OnUpdateZoomCommand(int32_t id) const;

  // The middle of the visible area in document units, over the whole client
  // area or over the area inside the rulers.
  TGfxPoint GetVisibleCentre(bool insideMargins) const;

 protected:
  // The derived view sets its scroll sizes for the zoom.
  virtual void OnUpdate() {}

 private:
  double m_zoom = 0.0;
};
