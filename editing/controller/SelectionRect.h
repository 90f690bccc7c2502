#pragma once
// The rubber band dragged over a page: where it began, where the pointer is
// now, its kind and whether it shows.

#include <cstdint>

#include "platform/gfx/GfxTypes.h"

class CSelectionRect {
 public:
  // A new band at the position, not yet shown.
  void Begin(TGfxPoint position);
  void MoveTo(TGfxPoint position) { m_current = position; }
  TGfxPoint GetStart() const { return m_start; }
  TGfxPoint GetCurrent() const { return m_current; }
  // The band with its corners ordered.
  TGfxRect GetRect() const;
  // Drawn from bottom to top.
  bool IsUpward() const { return m_current.y < m_start.y; }
  int32_t GetKind() const { return m_kind; }
  void SetKind(int32_t kind) { m_kind = kind; }
  bool IsVisible() const { return m_visible; }
  void SetVisible(bool visible) { m_visible = visible; }

 private:
  TGfxPoint m_start;
  TGfxPoint m_current;
  int32_t m_kind = 0;
  bool m_visible = false;
};
