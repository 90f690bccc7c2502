#pragma once
// The note-head finder that the stem note search asks about one probe beside
// a stem.

#include "recognition/page/WinRect.h"

class CLocPage;
class CStaveParams;

// What the finder saw in the last probe.
struct TNoteHeadFinder {
  CLocPage* page = nullptr;
  bool found = false;
  // The head, right and bottom exclusive; meaningful when found.
  RECT head;
};

// Looks for a head in the candidate (side 0 left of the stem, 1 right of it;
// step code as the localisers count) and fills the finder.
void FindNoteHeadInRect(TNoteHeadFinder& finder, int side, int code, const RECT& candidate, CStaveParams& params);
