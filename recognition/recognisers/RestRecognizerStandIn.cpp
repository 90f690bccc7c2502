// Stand-in for the rest recogniser until it is built: no box is a rest.

#include "recognition/recognisers/SignsPassSeams.h"

int ClassifyRestBox(CLocPage&, RECT&, int) { return 0; }

TLocRect CheckRestByNet(CLocPage&, const TLocRect&, int, int& kind, int& netClass) {
  kind = 0;
  netClass = 0;
  return {};
}

bool CheckRestRegionCandidate(CLocPage&, const RECT&, int) { return false; }
