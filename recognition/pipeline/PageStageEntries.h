#pragma once
// The page recogniser's own stages, each a row of the page's stage table:
// the page's analysis and barlines, and the stages of the symbol run that
// the recogniser holds the means of (the engine, the ossias, the measure
// table, the net pass and the emission).

#include "recognition/pipeline/PageStages.h"

namespace pagestage {
// The page's runs, staves and the tables the later stages fill; a page
// without staves ends here, failed as such.
EStageOutcome AnalysePage(TPageStageContext& context);
// A first attempt that finds the page skewed ends here, asking the worker to
// turn the page and try again.
EStageOutcome TurnRequest(TPageStageContext& context);
EStageOutcome SetUpPage(TPageStageContext& context);
EStageOutcome Barlines(TPageStageContext& context);
EStageOutcome SystemBarlines(TPageStageContext& context);
EStageOutcome HandOverBarlines(TPageStageContext& context);
// Opens the symbol run: the engine over the job's grey page, lent to the
// localiser page. A stave table without staves ends the page, failed.
EStageOutcome SymbolEngine(TPageStageContext& context);
// Lists the staves at which the bands of the measure scans stop.
EStageOutcome MeasureSpanBands(TPageStageContext& context);
// With the ossia option set, the ossias above the measures join the stave
// table and the page builder.
EStageOutcome OssiaCheck(TPageStageContext& context);
// The stave-to-block map and the measure table over the staves the ossia
// check left.
EStageOutcome MeasureTable(TPageStageContext& context);
// The staves divided into measures once slot 0 holds every start.
EStageOutcome Measures(TPageStageContext& context);
// The vertical strokes at each system's start, on its first stave, into the
// run's start verticals.
EStageOutcome StaveStartVerticals(TPageStageContext& context);
// What the signs pass left, shown to the music-symbol net.
EStageOutcome NetSymbols(TPageStageContext& context);
// What the page found, into the page builder.
EStageOutcome Emission(TPageStageContext& context);
// Judges the page as the steps left it and ends the symbol run.
EStageOutcome FinishSymbols(TPageStageContext& context);
}  // namespace pagestage
