// Stand-in for the head search along a stem: until the head tries, the step
// head finder, the fuzzy head test, the head nets and the chord pruning
// stand, no tries or candidates are laid out and no head is found; a stem
// keeps the heads it already holds.

#include "recognition/recognisers/LocStem.h"

void CLocStem::PrepareCandidates(CStaveParams* params) { (void)params; }

int CLocStem::FindHeadsFull(CStaveParams* params) {
  (void)params;
  beamMode = 0;
  return noteCount;
}
