// Stand-in for the note-head finder: until the fuzzy head test stands, a
// probe holds a head when the middle half of it in both directions is solid
// ink, and the head is the probe itself. It sees filled heads only; hollow
// ones and heads the probe meets off-centre are missed.

#include <cstdint>

#include "recognition/localise/LocPage.h"
#include "recognition/localise/LocStave.h"
#include "recognition/pipeline/LocRect.h"
#include "recognition/pipeline/RleImage.h"
#include "recognition/recognisers/NoteHeadInRect.h"

namespace {

// Per mille of the probe's middle that must be ink.
constexpr int kSolidProbe = 700;

}  // namespace

void FindNoteHeadInRect(TNoteHeadFinder& finder, int side, int code, const RECT& candidate, const CLocStave& stave) {
  (void)side;
  (void)code;
  finder.found = false;
  CLocPage* page = finder.page;
  const TLocRect probe = RectToOriginSize(candidate.left, candidate.top, candidate.right, candidate.bottom);
  const int qx = (probe.width + 2) / 4;
  const int qy = (probe.height + 2) / 4;
  if (!page || qx <= 0 || qy <= 0 || !page->IsRectInPage(probe)) return;
  const TLocRect middle{probe.left + qx, probe.top + qy, 2 * qx, 2 * qy};
  if (!page->IsRectInPage(middle)) return;
  const int black = page->GetRleImage()->CountBlackPixelsByColumns(middle, stave.GetParams().GetTrBuf(4));
  if (int64_t{black} * 1000 / (int64_t{middle.width} * middle.height) < kSolidProbe) return;
  finder.found = true;
  finder.head = candidate;
}
