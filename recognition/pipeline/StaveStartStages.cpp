// The stage entry of the step of the symbol run that traces the vertical
// strokes at each system's start.

#include <algorithm>

#include "recognition/page/PageState.h"
#include "recognition/page/StaveScan.h"
#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/PageStageEntries.h"
#include "recognition/pipeline/SymbolRun.h"
#include "recognition/systems/StaveStartVerticals.h"

namespace pagestage {

EStageOutcome StaveStartVerticals(TPageStageContext& context) {
  TSymbolRun& run = *context.symbols;
  const TStaveTable& staves = run.staves;
  const int unit = context.page.unit;
  TStrokeBuffers buffers(std::max(context.page.bitmap.width, context.page.bitmap.height));
  CStaveStartVerticals verticals(context.page, buffers);
  TStartVerticals& found = run.startVerticals;
  found = TStartVerticals();
  const int count = std::min(staves.count, kMaxStaves);
  for (int d = 0; d < count; ++d) {
    // Only a system's first stave: the one before it closes its own system.
    if (d > 0 && (staves.staves[d - 1].groupFlags & kGroupContinues)) continue;
    TStaveRefs refs;
    refs.current = &staves.staves[d];
    if (d > 0) refs.previous = &staves.staves[d - 1];
    if (d + 1 < staves.count) refs.next = &staves.staves[d + 1];
    const int startX = staves.staves[d].xStart + unit;
    const auto first = static_cast<int16_t>(found.entries.End());
    verticals.PrepareStaveStart(refs, startX);
    verticals.TraceStaveStartVerticals(refs, startX, found.entries);
    // Every stave of the system finds the system's strokes.
    for (int e = d; e < count; ++e) {
      found.firstEntry[static_cast<size_t>(e)] = first;
      if (!(staves.staves[e].groupFlags & kGroupContinues)) break;
    }
  }
  return EStageOutcome::kNext;
}

}  // namespace pagestage
