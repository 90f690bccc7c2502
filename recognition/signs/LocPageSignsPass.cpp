// The page's second signs pass: everything but dynamics, which the first
// run found before the staves' steps; then what it found is settled against
// what the stems already carry.

#include "recognition/signs/LateStemLists.h"
#include "recognition/signs/LocSignsPass.h"
#include "recognition/symbols/LocPage.h"

void CLocPage::RecognizeSigns(const TPageBitmap* record, const TStaveTable* table, std::vector<TLocRect>* candidates,
                            CJobProgress progress) {
  TLateStemLists newStems(0, this);
  CLocSignsPass pass(m_page, m_staveTableHolder, record, table, this, &newStems);
  const CProgressStage stage(progress, 2);
  pass.flags &= ~CLocSignsPass::kDynamics;
  pass.Run(progress);
  if (candidates) pass.ExportCandidates(*candidates);
  stage.Step();
  newStems.MergeIntoStaves();
  rests.Sort();
  keySigns.Sort();
  clefs.Sort();
  RemoveDotsUnderRests();
  ResolveDotMarks();
  // Run again now that the pass may have given heads new accidentals; with
  // the explained ink erased first it no longer takes keys the stems had
  // not claimed.
  keySigns.DropWeakNaturalsOnStems();
  ResolveKeySignAccidentals();
  CleanStemMarks();
  ResolveMarksBetweenStaves();
  stage.Step();
}
