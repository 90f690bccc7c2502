// Stand-ins for the page steps whose finders are not built yet: each finds
// nothing and leaves the page as it is. The emission hands on the managers
// that exist, in the emission order, the stems right after the beams; the
// arpeggios right after the rests, the long marks after the dynamics; the
// text lines have nothing to hand on yet.

#include "recognition/localise/LocPage.h"
#include "recognition/recognisers/LocLongMarks.h"

void CLocPage::ReadTextBands() {}
void CLocPage::AddFingeringsFromRegions() {}
void CLocPage::ResolveFingeringsAndTuplets() {}

void CLocPage::EmitAll(CScoreCursor* cursor, int slot) {
  for (CLocMgr* manager :
       {static_cast<CLocMgr*>(&barlines), static_cast<CLocMgr*>(&keySigns), static_cast<CLocMgr*>(&timeSigns), static_cast<CLocMgr*>(&clefs),
        static_cast<CLocMgr*>(&beams), static_cast<CLocMgr*>(&rests), static_cast<CLocMgr*>(&pedalPed),
        static_cast<CLocMgr*>(&pedalStar), static_cast<CLocMgr*>(&dynamicPP), static_cast<CLocMgr*>(&dynamicP),
        static_cast<CLocMgr*>(&dynamicMP), static_cast<CLocMgr*>(&dynamicFP), static_cast<CLocMgr*>(&dynamicMF),
        static_cast<CLocMgr*>(&dynamicF), static_cast<CLocMgr*>(&dynamicFF), static_cast<CLocMgr*>(&jumps),
        static_cast<CLocMgr*>(&multiMeasureRests), static_cast<CLocMgr*>(&graceNotes),
        static_cast<CLocMgr*>(&measureRepeats), static_cast<CLocMgr*>(&longPedals), static_cast<CLocMgr*>(&trills),
        static_cast<CLocMgr*>(&fingerings)}) {
    manager->EmitAll(cursor, slot);
    if (manager == &beams) EmitStems(cursor, slot);
    if (manager == &rests) arpeggios.EmitAll(cursor, slot);
    if (manager == &dynamicFF && m_longMarks) m_longMarks->EmitAll(cursor, slot);
  }
  octaveLines.EmitOctaveLines(cursor, slot);
}
