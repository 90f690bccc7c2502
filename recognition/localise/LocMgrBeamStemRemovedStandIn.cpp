// Stand-in for the beam manager's renumbering when a stem leaves its stave:
// until the beam manager holds candidates with stem references, it has none
// to renumber or drop.

#include "recognition/localise/LocMgrSignatures.h"

void CLocMgrBeam::OnStemRemoved(int n, int k) {
  (void)n;
  (void)k;
}
