// Stand-in for the localisers' second beam search: until it stands, it
// proposes no line at either end, so each stem end keeps the line traced
// from it.

#include "recognition/recognisers/SecondEndBeamSearch.h"

#include "recognition/recognisers/BeamLine.h"

void SecondEndBeamSearch(const CLocStem& stem, CLocPage* page, CStaveParams* params, TLocBeamLine& end0,
                         TLocBeamLine& end1) {
  (void)stem;
  (void)page;
  (void)params;
  ResetLineRecord(end0);
  ResetLineRecord(end1);
}
