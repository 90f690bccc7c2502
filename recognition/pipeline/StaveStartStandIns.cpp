// The steps of the symbol run that examine the barline columns of the
// measure table and trace the vertical strokes at each system's start.
// Their finders are not built: they stand in and find nothing, so box 8 of
// every stave row stays empty and the measures start where the clef and the
// key end.

#include <algorithm>

#include "recognition/localise/StaveZones.h"
#include "recognition/localise/SymbolRun.h"
#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/MeasureTable.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/PageStageEntries.h"

void CPageRecognizer::AnalyseBarlineColumn(TMeasureSlot&, const TStaveTable&) {}

void CPageRecognizer::PrepareStaveStart(const TStaveRefs&, int) {}

void CPageRecognizer::TraceStaveStartVerticals(const TStaveRefs&, int) {}

namespace pagestage {

EStageOutcome StaveStartColumns(TPageStageContext& context) {
  TSymbolRun& run = *context.symbols;
  if (!run.measures.empty()) context.recogniser.AnalyseBarlineColumn(run.measures.front(), run.staves);
  return EStageOutcome::kNext;
}

EStageOutcome BarlineColumns(TPageStageContext& context) {
  TSymbolRun& run = *context.symbols;
  const int columns = std::min(LargestBarlineCount(run.staveBarlines, run.map), static_cast<int>(run.measures.size()));
  for (int l = 1; l < columns; ++l) {
    context.recogniser.AnalyseBarlineColumn(run.measures[static_cast<size_t>(l)], run.staves);
  }
  return EStageOutcome::kNext;
}

EStageOutcome StaveStartVerticals(TPageStageContext& context) {
  TSymbolRun& run = *context.symbols;
  const TStaveTable& staves = run.staves;
  const int unit = context.recogniser.GetUnit();
  for (int d = 0; d < std::min(staves.count, kMaxStaves); ++d) {
    // Only a system's first stave: the one before it closes its own system.
    if (d > 0 && (staves.staves[d - 1].groupFlags & kGroupContinues)) continue;
    TStaveRefs refs;
    refs.current = &staves.staves[d];
    if (d > 0) refs.previous = &staves.staves[d - 1];
    if (d + 1 < staves.count) refs.next = &staves.staves[d + 1];
    const int startX = staves.staves[d].xStart + unit;
    context.recogniser.PrepareStaveStart(refs, startX);
    context.recogniser.TraceStaveStartVerticals(refs, startX);
  }
  return EStageOutcome::kNext;
}

}  // namespace pagestage
