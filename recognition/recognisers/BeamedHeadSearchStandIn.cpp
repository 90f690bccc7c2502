// Stand-in for the beam-mode head search: until the head search along stems
// stands, the stem is put in beam mode and no head is found, so the beam
// clean-up lengthens no stem to its heads.

#include "recognition/recognisers/BeamedHeadSearch.h"

#include "recognition/recognisers/LocStem.h"

int FindStemHeadsBeamed(CLocStem& stem, CStaveParams* params) {
  (void)params;
  stem.beamMode = 1;
  return 0;
}
