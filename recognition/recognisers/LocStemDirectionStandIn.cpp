// Stand-in for the head search's direction rule, until the head search of a
// stem stands: the chord rules need a stem's direction set again after they
// removed heads.

#include "recognition/recognisers/LocStem.h"

void CLocStem::UpdateDirection() {
  const auto holdsBeams = [](const TLocStemEnd& end) { return end.leftBeams != 0 || end.rightBeams != 0; };
  if (holdsBeams(endInfo[0])) {
    direction = 0;
  } else if (holdsBeams(endInfo[1]) || leftCount == 0) {
    direction = 1;
  } else {
    direction = rightCount > 0 && stemRect.bottom - headsRect.bottom >= headsRect.top - stemRect.top ? 1 : 0;
  }
}
