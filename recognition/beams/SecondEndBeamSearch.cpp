// The localisers' second beam search at a stem's ends: the beam segments
// found from ink densities, one for each end, proposed to the stem as beam
// lines.

#include "recognition/beams/SecondEndBeamSearch.h"

#include "recognition/beams/BeamAnalysisSegment.h"
#include "recognition/beams/StemBeamFinder.h"
#include "recognition/symbols/BeamLine.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocStem.h"

void SecondEndBeamSearch(const CLocStem& stem, CLocPage* page, CStaveParams* params, TLocBeamLine& end0,
                         TLocBeamLine& end1) {
  ResetLineRecord(end0);
  ResetLineRecord(end1);
  TBeamAnalysisSegment upper, lower;
  try {
    TStemBeamFinder(stem.stemRect, params, page).FindBeamSegments(upper, lower);
  } catch (const CLocExc&) {
    // Without work buffers the stem keeps the lines traced from its ends.
    return;
  }
  if (!upper.IsEmpty()) end0 = TLocBeamLine(upper.segment, page);
  if (!lower.IsEmpty()) end1 = TLocBeamLine(lower.segment, page);
}
