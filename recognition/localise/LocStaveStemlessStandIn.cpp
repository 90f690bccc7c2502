// Stand-in for the stemless-head search of a stave: until it stands, no
// filled head without a stem is found, and the candidates' check against
// the beams, which changes nothing, has nothing to weigh.

#include "recognition/localise/LocStave.h"

void CLocStave::FindStemlessNotes() {}

void CLocStave::CheckCandidatesAgainstBeams(int n) { (void)n; }
