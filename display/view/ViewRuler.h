#pragma once
// A ruler in one of the 20-pixel strips of a score view: a scale in
// centimetres or inches from the current page's edge, a white band where the
// page lies, and markers the edit controller places and the user drags.

#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/GfxTypes.h"

class CDeviceContext;
class CScrollZoomView;

struct TRulerMarker {
  // Nonzero: the top half of a horizontal ruler, the left half of a vertical one.
  uint8_t kind = 0;
  // On a vertical ruler, two small bars instead of a pointer.
  uint8_t barStyle = 0;
  COLORREF highlight = 0;
  COLORREF shadow = 0;
  COLORREF fill = 0;
  int32_t id = 0;
  // Document units from the page's edge.
  int32_t position = 0;
};

struct TRulerLabel {
  int32_t at = 0;
  std::string text;
  bool operator==(const TRulerLabel&) const = default;
};

// The marks of a scale in ruler pixels along the ruler.
struct TRulerScale {
  std::vector<TRulerLabel> labels;
  std::vector<int32_t> halfTicks;
  std::vector<int32_t> quarterTicks;
};

// The desktop's colours of a raised face.
struct TRulerColors {
  COLORREF face = MakeRgb(240, 240, 240);
  COLORREF light = MakeRgb(227, 227, 227);
  COLORREF shadow = MakeRgb(160, 160, 160);
};

// A drag's end: the marker and where it was left.
struct TRulerMarkerMove {
  int32_t id = 0;
  int32_t position = 0;
  bool operator==(const TRulerMarkerMove&) const = default;
};

class CViewRuler {
 public:
  static constexpr uint8_t kHorizontal = 0;
  static constexpr uint8_t kVertical = 1;
  static constexpr int32_t kThickness = 20;
  // Labels stand at least this far apart.
  static constexpr int32_t kLabelSpacing = 30;

  explicit CViewRuler(uint8_t orientation) : m_orientation(orientation) {}
  void SetOwner(const CScrollZoomView* owner) { m_owner = owner; }
  uint8_t GetOrientation() const { return m_orientation; }

  // A negative position is taken as the page's edge.
  void AddMarker(int32_t position, int32_t id, uint8_t kind, uint8_t barStyle, COLORREF fill, COLORREF shadow,
                 COLORREF highlight);
  void AddGreenMarker(int32_t position, int32_t id, uint8_t kind, uint8_t barStyle);
  void ClearMarkers() { m_markers.clear(); }
  const std::list<TRulerMarker>& GetMarkers() const { return m_markers; }

  // Pixels per centimetre or inch by option "Page units", 1 for other units.
  static double GetScaleUnit(double zoom, int32_t pageUnits);
  double GetScaleUnit() const;
  // Marks from start offset + page origin on whole units, up to end. No
  // marks without a scale (a view that has not been zoomed yet).
  static TRulerScale ComputeScale(double unit, int32_t startOffset, int32_t pageOrigin, int32_t end);

  // Draws the whole strip into a bitmap of its size: 20 by the client height
  // (vertical) or the client width by 20 (horizontal).
  void DrawRuler(CDeviceContext& dc, const TRulerColors& colors) const;

  // A press in the strip at client (x, y): picks the marker within 5 pixels
  // in the half that was pressed; false when none is there.
  bool BeginDrag(int32_t x, int32_t y);
  // The pointer at this client coordinate along the ruler.
  void Drag(int32_t coordinate);
  // The dragged marker and its final place, when it still exists.
  std::optional<TRulerMarkerMove> EndDrag();
  int32_t GetDraggedId() const { return m_draggedId; }

 private:
  // The owner's values along this ruler's axis, in pixels.
  struct TAxis {
    double zoom = 0;
    int32_t scroll = 0;
    int32_t pageOrigin = 0;
    int32_t pageSize = 0;
    int32_t client = 0;
  };
  TAxis GetAxis() const;
  // A ruler pixel as document units from the page's edge; nullopt without a zoom.
  std::optional<int32_t> ToDocument(const TAxis& axis, int32_t pixel) const;
  void DrawScale(CDeviceContext& dc, const TAxis& axis) const;
  void DrawMarker(CDeviceContext& dc, const TRulerMarker& marker, int32_t p, const TRulerColors& colors) const;

  const CScrollZoomView* m_owner = nullptr;
  std::list<TRulerMarker> m_markers;
  uint8_t m_orientation;
  int32_t m_draggedId = 0;
};
