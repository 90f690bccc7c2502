#pragma once
// The note head that follows the pointer while a note tool is chosen: where
// it was drawn, where it is to go, and how the next paint treats it.

#include <cstdint>

#include "editing/controller/ViewPoint.h"

class CScorePainter;

struct CInsertGhost {
  // Drawn afresh on the next move.
  static constexpr int32_t kRedrawAfterDrag = 1;
  // After a button release: the release's own redraw leaves it alone.
  static constexpr int32_t kRedrawAfterRelease = 3;

  explicit CInsertGhost(CScorePainter* painter) : painter(painter) {}

  CScorePainter* painter = nullptr;
  TViewPoint drawnPoint;
  TViewPoint pendingPoint;
  int32_t redrawState = kRedrawAfterDrag;
  bool pending = false;
  bool visible = false;
  int32_t snappedPosition = 0;
};
