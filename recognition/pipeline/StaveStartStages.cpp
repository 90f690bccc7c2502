// The stage entries of the steps of the symbol run that examine the barline
// columns of the measure table and trace the vertical strokes at each
// system's start, over their stand-ins.

#include <algorithm>

#include "recognition/page/PageState.h"
#include "recognition/page/StaveScan.h"
#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/PageStageEntries.h"
#include "recognition/pipeline/SymbolRun.h"
#include "recognition/systems/MeasureTable.h"
#include "recognition/systems/StaveStartStandIns.h"

namespace pagestage {

EStageOutcome StaveStartColumns(TPageStageContext& context) {
  TSymbolRun& run = *context.symbols;
  if (!run.measures.empty()) CStaveStartStandIns(context.page).AnalyseBarlineColumn(run.measures.front(), run.staves);
  return EStageOutcome::kNext;
}

EStageOutcome BarlineColumns(TPageStageContext& context) {
  TSymbolRun& run = *context.symbols;
  const int columns = std::min(LargestBarlineCount(run.staveBarlines, run.map), static_cast<int>(run.measures.size()));
  const CStaveStartStandIns standIns(context.page);
  for (int l = 1; l < columns; ++l) {
    standIns.AnalyseBarlineColumn(run.measures[static_cast<size_t>(l)], run.staves);
  }
  return EStageOutcome::kNext;
}

EStageOutcome StaveStartVerticals(TPageStageContext& context) {
  TSymbolRun& run = *context.symbols;
  const TStaveTable& staves = run.staves;
  const int unit = context.page.unit;
  const CStaveStartStandIns standIns(context.page);
  for (int d = 0; d < std::min(staves.count, kMaxStaves); ++d) {
    // Only a system's first stave: the one before it closes its own system.
    if (d > 0 && (staves.staves[d - 1].groupFlags & kGroupContinues)) continue;
    TStaveRefs refs;
    refs.current = &staves.staves[d];
    if (d > 0) refs.previous = &staves.staves[d - 1];
    if (d + 1 < staves.count) refs.next = &staves.staves[d + 1];
    const int startX = staves.staves[d].xStart + unit;
    standIns.PrepareStaveStart(refs, startX);
    standIns.TraceStaveStartVerticals(refs, startX);
  }
  return EStageOutcome::kNext;
}

}  // namespace pagestage
