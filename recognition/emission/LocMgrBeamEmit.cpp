// The beams' hand-over: a beam left with fewer than two beamed stems goes, each
// other is stored on its majority stave with its stems; a fault in one beam
// drops that beam alone.

#include "recognition/symbols/LocMgrBeam.h"

#include "recognition/emission/BeamedStemEmission.h"
#include "recognition/emission/ScoreCursor.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocStem.h"
#include "recognition/symbols/StaveParams.h"

namespace {

bool CarriesAnyBeam(const CLocStem& stem) {
  for (const TLocStemEnd& info : stem.endInfo) {
    if (info.leftBeams > 0 || info.rightBeams > 0) return true;
  }
  return false;
}

}  // namespace

void CLocMgrBeam::EmitAll(CScoreCursor* cursor, int slot) {
  if (!cursor) return;
  for (int i = 0; i < GetBeamCount();) {
    CLocBeamPage& beam = m_beams[static_cast<size_t>(i)];
    try {
      int m = 0, me = 0;
      beam.GetMajorityStaveAndEnd(m, me);
      if (!cursor->SelectStave(slot, m)) return;
      for (int n = 0; n < beam.GetStemCount();) {
        if (CarriesAnyBeam(*beam.GetLocStem(n))) {
          ++n;
        } else {
          beam.RemoveStem(n);
        }
      }
      if (beam.GetStemCount() < 2) {
        for (int n = 0; n < beam.GetStemCount(); ++n) {
          beam.GetLocStem(n)->ClearEndBeams(beam.stems[static_cast<size_t>(n)].end);
        }
        RemoveBeam(i);
        continue;
      }
      beam.line.scoreSpan = cursor->StoreBeam(slot, beam.line.y0, beam.line.y1);
      CStaveParams* params = &StaveOf(m).GetParams();
      for (int n = 0; n < beam.GetStemCount(); ++n) {
        const TLocBeamStem entry = *beam.GetStemRecord(n);
        EmitBeamedStem(*beam.GetLocStem(n), cursor, slot, params, entry.stave - m, i, me, entry.end, beam);
      }
    } catch (const CLocExc& fault) {
      // Local to this beam: its stems are emitted on their own, the other beams go on.
      NoteDroppedElement(fault);
    }
    ++i;
  }
}
