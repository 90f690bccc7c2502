// Stand-in for the fermata and dot searches of a rest, run by the "rest
// marks" step: until the fermata finder, the dot finder and its net, and the
// ink finder stand, a rest has no fermata and no dots. The stave's work
// buffers are asked for first, as the searches will, so a stave without them
// fails the same way.

#include "recognition/localise/LocMgrKinds.h"
#include "recognition/localise/LocStave.h"

int CLocMgrRest::FindRestMarks(TRestData& rest, CLocStave& stave, int x, int& dots) const {
  (void)rest;
  (void)x;
  stave.GetParams().GetTrBuf(5);
  stave.GetParams().GetTrBuf(4);
  dots = 0;
  return 0;
}

bool CLocMgrRest::FindInkAfterRest(const TRestData& rest, CLocStave& stave) const {
  (void)rest;
  (void)stave;
  return false;
}
