// Stand-in for the tracing of a stem's ends: until the beam tracing from a
// stem end, the gap search in the stem and the second beam search stand, no
// end finds a beam, so both end segments stay as they are (invalid after a
// reset) and the stem keeps its rectangle.

#include "recognition/recognisers/LocStem.h"

void CLocStem::RefineEnds(CStaveParams* params, int mode) {
  (void)params;
  (void)mode;
}
