#pragma once
// The rubber band dragged over a page: where it began, where the pointer is
// now and where it was at the move before, its kind and whether it shows.

#include <cstdint>
#include <optional>

#include "platform/gfx/GfxTypes.h"

// One place of the band: in the view's client pixels and in the document.
struct TSelectionPosition {
  int32_t deviceX = 0;
  int32_t deviceY = 0;
  int32_t logicalX = 0;
  int32_t logicalY = 0;
  // Left to the band's user.
  int32_t extra = 0;
  bool operator==(const TSelectionPosition&) const = default;
};

// What the drawing of a band needs at one move.
struct TDragRects {
  // From the start to the current point, corners as they are.
  TGfxRect current;
  // From the start to the point before; none at the first request.
  std::optional<TGfxRect> previous;
  // The clip rectangle moved by the scroll since the request before.
  TGfxRect clip;
};

class CSelectionRect {
 public:
  CSelectionRect() = default;
  virtual ~CSelectionRect() = default;

  // Start, current and previous place all become this one.
  void Begin(int32_t deviceX, int32_t deviceY, int32_t logicalX, int32_t logicalY);
  // The current place becomes the previous one.
  void MoveTo(int32_t deviceX, int32_t deviceY, int32_t logicalX, int32_t logicalY);
  // A band whose device and document places are the same point.
  void Begin(TGfxPoint position) { Begin(position.x, position.y, position.x, position.y); }
  void MoveTo(TGfxPoint position) { MoveTo(position.x, position.y, position.x, position.y); }

  TSelectionPosition GetStartPosition() const { return m_start; }
  TSelectionPosition GetCurrentPosition() const { return m_current; }
  TGfxPoint GetStart() const { return {m_start.deviceX, m_start.deviceY}; }
  TGfxPoint GetCurrent() const { return {m_current.deviceX, m_current.deviceY}; }
  // The band in device pixels with its corners ordered.
  TGfxRect GetRect() const;

  // More than 40 pixels from the start across or down: a band to zoom to,
  // not a click to zoom about.
  bool HasMovedFar() const;
  // Notes whether the pointer is above the start, which IsUpward answers.
  void UpdateDirection() { m_upward = m_current.deviceY < m_start.deviceY; }
  bool IsUpward() const { return m_upward; }

  // The bands to erase and draw after the view scrolled to the origin given.
  TDragRects GetDragRects(const TGfxRect& clip, int32_t originX, int32_t originY);

  int32_t GetKind() const { return m_kind; }
  void SetKind(int32_t kind) { m_kind = kind; }
  bool IsVisible() const { return m_visible; }
  void SetVisible(bool visible) { m_visible = visible; }

 private:
  TSelectionPosition m_start;
  TSelectionPosition m_current;
  TSelectionPosition m_previous;
  TGfxPoint m_origin;
  TGfxPoint m_previousOrigin;
  bool m_firstMove = true;
  bool m_upward = false;
  int32_t m_kind = 0;
  bool m_visible = false;
};
