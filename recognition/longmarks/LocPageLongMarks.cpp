// The long-marks step of the page, run on the page as it was before the
// notes were erased, and the test of the hand-over against stems' and
// rests' fermatas.

#include "recognition/longmarks/LocLongMarks.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocStave.h"

void CLocPage::FindLongMarks() {
  if (!m_longMarks) return;
  // Only a page whose notes were erased has its unerased copy saved.
  const bool swap = GetSavedMask() != nullptr;
  if (swap) {
    SwapSavedMask();
    m_mask.RebuildRunLengthPage();
  }
  try {
    m_longMarks->LocateLongMarks(m_staveTableHolder ? *m_staveTableHolder : nullptr);
  } catch (const CLocExc& fault) {
    NoteFault(fault.GetText());
  }
  if (swap) SwapSavedMask();
}

bool CLocPage::IsInStemOrFermataArea(const RECT& r) const {
  for (int n = 0; n < GetStaveCount(); ++n) {
    const CLocStave* stave = GetStave(n);
    if (stave && stave->IsInStemArea(r)) return true;
  }
  return rests.IsInFermataZone(r);
}
