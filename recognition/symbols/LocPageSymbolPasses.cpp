// The localiser page's passes under the names the symbol run's table calls
// them by. Each is the step that does the work, kept under its own name
// because the steps' own tests and the other steps call them so.

#include "recognition/symbols/LocPage.h"

int CLocPage::ScanMeasure(const TStaveContext& context, const TStaveZones& zones, int n) {
  return ScanVerticalLines(context, zones, n);
}

int CLocPage::ExamineMeasure(const TStaveRecord& lines, const TRleRect& zone, std::span<uint16_t> profile,
                             int& scanEnd, int n) {
  return FindJumpSymbols(lines, zone, profile, scanEnd, n);
}

int CLocPage::MeasureStaveLines(int n, const TStaveRecord& lines, std::span<uint16_t> buffer) {
  return MeasureLineInk(n, lines, buffer);
}

void CLocPage::FindStaveStems(int n, uint16_t* const* buffers) { CollectVerticalLines(n, buffers); }

void CLocPage::PrepareStems() { MeasureStemWidths(); }

void CLocPage::CheckStems() { ShareCrossStaveStems(); }

void CLocPage::LocateHeadsAlongStems() { TraceStemBeams(); }

void CLocPage::BuildNotes() { FindStemlessNotes(); }

void CLocPage::FinishStems() { DropBeamCoveredCandidates(); }

void CLocPage::LinkStems() { CheckStaveCandidates(); }

void CLocPage::CheckStemHeights() { TestThinStems(); }

void CLocPage::LocateChords() { FindStemHeads(); }

void CLocPage::LocateNotes() { RunNotePass(); }

void CLocPage::LocateGraceNotes() { FindGraceNotes(); }

void CLocPage::AddLongMarkItems() { AddFingeringsFromRegions(); }

void CLocPage::CheckStemsAndNotes() { ResolveFingeringsAndTuplets(); }
