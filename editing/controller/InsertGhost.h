#pragma once
// The note head that follows the pointer while a note tool is chosen: where
// it was drawn, where it is to go, and how the next paint treats it. The
// marker draws it over the page by exclusive-or, so that drawing it again
// takes it away without repainting the score.

#include <cstdint>

#include "display/painter/InsertionMarker.h"
#include "editing/controller/ViewPoint.h"
#include "platform/gfx/GfxTypes.h"

class CScorePainter;

struct CInsertGhost {
  // Drawn afresh on the next move.
  static constexpr int32_t kRedrawAfterDrag = 1;
  // After a button release: the release's own redraw leaves it alone.
  static constexpr int32_t kRedrawAfterRelease = 3;

  explicit CInsertGhost(CScorePainter* painter) : painter(painter), marker(painter) {
    marker.Reset();
    marker.SetEnabled(true);
  }

  CScorePainter* painter = nullptr;
  TViewPoint drawnPoint;
  TViewPoint pendingPoint;
  int32_t redrawState = kRedrawAfterDrag;
  bool pending = false;
  bool visible = false;
  int32_t snappedPosition = 0;
  CInsertionMarker marker;
  // The row the marker now on the view was drawn on; null when none is.
  const void* shownRow = nullptr;
  // The score's layout, the x origin and the snap it was drawn with.
  uint32_t shownLayout = 0;
  int32_t shownOrigin = 0;
  bool onLines = false;
  // The view's rectangle the marker on it covers.
  TGfxRect shownRect;
};
