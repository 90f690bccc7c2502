// The page's grace-note step: every stem is asked for a grace note just
// left of it, and the normal heads that a grace note found covers go (the
// head search took the small head for one of its own).

#include <algorithm>
#include <cstdint>

#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocPage.h"

namespace {

int64_t GraceArea(const TLocRect& r) { return int64_t{r.width} * r.height; }

// Half or more of the smaller of the head and r covered.
bool GraceCovers(const RECT& head, const TLocRect& r) {
  const TLocRect h = RectToOriginSize(head.left, head.top, head.right, head.bottom);
  const int64_t smaller = std::min(GraceArea(h), GraceArea(r));
  return smaller > 0 && int64_t{RectIntersectionArea(h, r)} * 1000 / smaller >= 500;
}

}  // namespace

void CLocPage::FindGraceNotes() {
  try {
    for (int n = 0; n < kStaveSlots && GetStave(n); ++n) {
      CLocStave& stave = *GetStave(n);
      for (int b = 0; b < stave.GetStemCount(); ++b) {
        const CLocStem probe = *stave.GetStem(b);
        if (probe.CheckGraceNote(graceNotes, &stave.GetParams()) != 1) continue;
        for (int g = 0; g < graceNotes.GetCount(); ++g) {
          const CLocMgr::TLocMgrData& item = *graceNotes.GetItem(g);
          RemoveHeadsUnder(item.rect, item.stave);
        }
      }
    }
  } catch (const CLocExc& fault) {
    NoteFault(fault.GetText());
  }
}

void CLocPage::RemoveHeadsUnder(const RECT& r, int n) {
  CLocStave& stave = GetOrCreateStave(n);
  const TLocRect cover = RectToOriginSize(r.left, r.top, r.right, r.bottom);
  for (int j = 0; j < stave.GetStemCount();) {
    CLocStem& stem = *stave.GetStem(j);
    for (int h = std::min(stem.noteCount, CLocStem::kMaxNotes) - 1; h >= 0; --h) {
      if (GraceCovers(stem.notes[static_cast<size_t>(h)].rect, cover)) stem.RemoveNote(h, true);
    }
    if (stem.noteCount < 1) {
      RemoveStem(n, j);
    } else {
      ++j;
    }
  }
}
