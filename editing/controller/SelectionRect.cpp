#include "editing/controller/SelectionRect.h"

#include <algorithm>

void CSelectionRect::Begin(TGfxPoint position) {
  m_start = position;
  m_current = position;
  m_visible = false;
}

TGfxRect CSelectionRect::GetRect() const {
  return {std::min(m_start.x, m_current.x), std::min(m_start.y, m_current.y), std::max(m_start.x, m_current.x),
          std::max(m_start.y, m_current.y)};
}
