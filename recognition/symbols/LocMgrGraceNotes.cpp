/*
 * Keeps near-duplicate grace notes out of the list and hands held items back as their derived
 * type.
 */
#include "recognition/symbols/LocMgrGraceNotes.h"

#include <algorithm>
#include <cstdint>

namespace {

TLocRect ToLocRect(const RECT& r) { return RectToOriginSize(r.left, r.top, r.right, r.bottom); }

int64_t Area(const TLocRect& r) { return int64_t{r.width} * r.height; }

}  // namespace

CLocMgrGraceNotes::TGraceNoteData& CLocMgrGraceNotes::GetGraceNote(int i) const {
  // The cast is unchecked, so items must be appended as TGraceNoteData, as AddGraceItem does.
  return static_cast<TGraceNoteData&>(*GetItem(i));
}

CLocMgrGraceNotes::TGraceNoteData* CLocMgrGraceNotes::AddGraceItem(int stave, const RECT& rect) {
  const TLocRect added = ToLocRect(rect);
  for (int i = 0; i < GetCount(); ++i) {
    const TLocRect held = ToLocRect(GetItem(i)->rect);
    const int64_t smaller = std::min(Area(added), Area(held));
    // Zero areas skip the division; 50 shared pixels of 100 give 500 and refuse, 49 give 490.
    if (smaller != 0 && int64_t{RectIntersectionArea(added, held)} * 1000 / smaller > 499) return nullptr;
  }
  return &static_cast<TGraceNoteData&>(Append(std::make_unique<TGraceNoteData>(stave, rect)));
}
