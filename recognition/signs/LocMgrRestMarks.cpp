// The fermata and the dots of a rest, run by the "rest marks" step: the
// page's fermata detector over and under the rest, then dots to its right
// confirmed by the dot net.

#include <cstdint>

#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"
#include "recognition/stems/StemMarkFinders.h"
#include "recognition/symbols/LocMgrKinds.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocRectUtils.h"
#include "recognition/symbols/LocStave.h"
#include "recognition/symbols/StaveParams.h"

namespace {

// A fermata above (4) or below (8), as the chords' marks count them.
constexpr int kFermataAbove = 4;
constexpr int kFermataBelow = 8;
// A rest carries at most three dots.
constexpr int kMostRestDots = 3;

}  // namespace

int CLocMgrRest::FindRestMarks(TRestData& rest, CLocStave& stave, int x, int& dots) const {
  dots = 0;
  CStaveParams& params = stave.GetParams();
  uint16_t* profile = params.GetTrBuf(5);
  uint16_t* edges = params.GetTrBuf(4);
  const TStaveRecord* record = params.GetStaveRecord();
  if (!record) return 0;
  TStaffLines lines;
  lines.x = x;
  lines.count = 5;
  // Beyond the stave's ends its first or last sample stands.
  (void)InterpolateStaffLines(lines, *record);
  if (lines.count < 1) return 0;
  const int s = record->lineSpacing;
  const RECT& r = rest.rect;
  TRleRect above{}, below{};
  const int found = FindFermata(*GetPage(), ToShortRect(r.left, r.top, r.right, r.bottom), s, r.right - r.left,
                                lines.y[0], lines.y[lines.count - 1], params, above, below);
  if (found == kFermataAbove) rest.fermata = RECT{above.left, above.top, above.right, above.bottom};
  if (found == kFermataBelow) rest.fermata = RECT{below.left, below.top, below.right, below.bottom};
  // Dots sit right of the rest, at most 1.2 spaces on, each found dot
  // moving the search past itself.
  const int smallest = s * 2 / 10;
  const int largest = s * 7 / 10;
  int left = r.right + s * 3 / 10;
  int right = r.right + s * 12 / 10;
  const int top = r.top - s * 3 / 10;
  while (dots < kMostRestDots) {
    TRleRect dot;
    const int next = FindDotCandidate(*GetPage(), ToShortRect(left, top, right, r.bottom), profile, edges, smallest,
                                      largest, smallest, dot);
    if (next == 0) break;
    const TLocRect candidate = RectToOriginSize(dot.left, dot.top, dot.right, dot.bottom);
    if (!CheckDotWithNet(*GetPage(), candidate, params.GetStaveHeight())) break;
    ++dots;
    left = next;
    right = next + s * 12 / 10;
  }
  return found;
}
