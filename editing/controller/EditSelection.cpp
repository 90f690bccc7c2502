/*
 * Clear resets all three fields; SetBand keeps the listed objects.
 */
#include "editing/controller/EditSelection.h"

void CEditSelection::Clear() {
  m_objects.clear();
  m_kind = 0;
  m_band = {};
}

void CEditSelection::SetBand(const TGfxRect& band) {
  m_band = band;
  m_kind = kFromBand;
}
