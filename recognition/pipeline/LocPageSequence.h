#pragma once
// The localiser page's steps of a page with staves: the start clefs and
// signatures, the per-stave scans stave by stave, then the page steps over
// what they found. Each is a row of the page's stage table; steps whose
// finders are not built are rows of their own that stand in and find
// nothing.

#include <string>

#include "recognition/pipeline/PageStages.h"

class CLocPage;
struct TStaveRecord;

// The two head-width seeds of a stave from its first sample.
struct TStaveSeeds {
  int w1 = 0;
  int w2 = 0;
};
TStaveSeeds StaveSeedWidths(const TStaveRecord& stave);

// The localiser page's steps of the symbol run, each a stage of the page's
// stage table, run in the table's order on the run the context holds.
namespace symbolstep {
// The dynamics, then the transition buffers of the stave scans.
EStageOutcome DynamicsPass(TPageStageContext& context);
EStageOutcome StartClefs(TPageStageContext& context);
// The key signature after each stave's start clef (or from the stave's line
// start when it has none) into the key-signature manager and slot 0 of the
// measure table.
EStageOutcome StartKeySignatures(TPageStageContext& context);
EStageOutcome TimeSignatures(TPageStageContext& context);
EStageOutcome ClefChanges(TPageStageContext& context);
// Stave by stave: the vertical-line scans of every zone, the coda and segno
// search, the multi-measure rests, the stave's parameters and its strokes.
EStageOutcome StaveScans(TPageStageContext& context);
EStageOutcome StemWidths(TPageStageContext& context);
EStageOutcome CrossStaveStems(TPageStageContext& context);
EStageOutcome KeySigns(TPageStageContext& context);
EStageOutcome TimeSigns(TPageStageContext& context);
EStageOutcome StemsBeforeBars(TPageStageContext& context);
EStageOutcome StemsOfAccidentals(TPageStageContext& context);
EStageOutcome StemBeams(TPageStageContext& context);
EStageOutcome StemlessNotes(TPageStageContext& context);
EStageOutcome Beams(TPageStageContext& context);
EStageOutcome StaveCandidates(TPageStageContext& context);
EStageOutcome ArpeggioStems(TPageStageContext& context);
EStageOutcome ThinStems(TPageStageContext& context);
EStageOutcome StemHeads(TPageStageContext& context);
EStageOutcome NotePass(TPageStageContext& context);
EStageOutcome SortBarlines(TPageStageContext& context);
EStageOutcome GraceNotes(TPageStageContext& context);
// The lines of text above, between and below the staves.
EStageOutcome TextBands(TPageStageContext& context);
EStageOutcome EraseAndRescan(TPageStageContext& context);
EStageOutcome Signs(TPageStageContext& context);
EStageOutcome OctaveLines(TPageStageContext& context);
EStageOutcome LongMarksAndFingerings(TPageStageContext& context);
// The dots and fermatas of the rests.
EStageOutcome RestMarks(TPageStageContext& context);
}  // namespace symbolstep

// What the page holds, a line a stave and a line a manager that holds items.
std::string DescribeLocPage(CLocPage& page);

