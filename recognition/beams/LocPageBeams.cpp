// The page's stems as the beam manager sees them, and the page queries that
// ask its beam candidates.

#include <algorithm>

#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocRectUtils.h"

CLocStem* CLocPage::GetStem(int n, int k) {
  CLocStave* stave = GetStave(n);
  if (!stave) throw CLocExc_BadNumStave(n);
  return stave->GetStem(k);
}

void CLocPage::RemoveStem(int n, int k) {
  CLocStave* stave = GetStave(n);
  if (!stave) throw CLocExc_BadNumStave(n);
  // The beams name stems by index: they renumber before the table moves.
  beams.OnStemRemoved(n, k);
  stave->RemoveStem(k);
}

bool CLocPage::FindBeamBoxOver(RECT& r, int minWidth) const {
  for (int i = 0; i < beams.GetBeamCount(); ++i) {
    const TLocBeamLine& line = beams.GetBeam(i).line;
    const RECT box{std::min(line.x0, line.x1), std::min(line.y0, line.y1), std::max(line.x0, line.x1),
                   std::max(line.y0, line.y1)};
    if (minWidth >= 1 && box.right - box.left < minWidth) continue;
    if (!WinRectsMeet(box, r)) continue;
    r = box;
    return true;
  }
  return false;
}

bool CLocPage::IsRectUnderBeam(const RECT& r, int minWidth) {
  for (int i = 0; i < beams.GetBeamCount(); ++i) {
    const CLocBeamPage& beam = beams.GetBeam(i);
    if (minWidth >= 1 && beam.line.x1 - beam.line.x0 + 1 < minWidth) continue;
    int stave = beam.FindOwnerStave();
    if (stave < 0) {
      int end = 0;
      beam.GetMajorityStaveAndEnd(stave, end);
    }
    CLocStave* owner = GetStave(stave);
    if (!owner) throw CLocExc_BadNumStave(stave);
    if (beam.line.IsFilledTowards(r, &owner->GetParams())) return true;
  }
  return false;
}
