// Stand-ins for the stem finishing that the note pass calls until the
// finishing stands: the final check removes only stems without heads, the
// two clean-ups do what the note pass needs of them.

#include <algorithm>

#include "recognition/localise/LocRectUtils.h"
#include "recognition/localise/StaveParams.h"
#include "recognition/recognisers/LocStem.h"

bool CLocStem::FinalCheck(CStaveParams*) { return noteCount < 1; }

bool CLocStem::ClearArticulationsIn(const RECT& r, CStaveParams* params) {
  constexpr unsigned kBelow = 0x100, kAbove = 0x200;
  if (!(articulations & (kBelow | kAbove))) return false;
  const int H = params ? params->GetStaveHeight() : 0;
  const RECT grown{r.left, r.top - (H + 5) / 10, r.right, r.bottom + (H + 5) / 10};
  bool cleared = false;
  for (const int bit : {9, 8}) {
    RECT common;
    if ((articulations & (1u << bit)) && IntersectRect(common, articulationRects[static_cast<size_t>(bit)], grown)) {
      articulations &= ~(1u << bit);
      cleared = true;
    }
  }
  return cleared;
}

bool CLocStem::ClearAccidentalsUnder(const CLocStem& other, CStaveParams* params) {
  const int H = params ? params->GetStaveHeight() : 0;
  bool cleared = false;
  for (int i = 0; i < std::min(other.noteCount, kMaxNotes); ++i) {
    const CLocNote& cover = other.notes[static_cast<size_t>(i)];
    if (cover.accidentalKind == -1) continue;
    for (int j = 0; j < std::min(noteCount, kMaxNotes); ++j) {
      CLocNote& head = notes[static_cast<size_t>(j)];
      RECT common;
      if (head.accidentalKind == -1 || !IntersectRect(common, head.accidentalRect, cover.accidentalRect)) continue;
      if (common.right - common.left < H / 8 || common.bottom - common.top < H / 4) continue;
      head.ClearAccidental();
      cleared = true;
    }
  }
  if (cleared) UpdateBounds(true);
  return cleared;
}
