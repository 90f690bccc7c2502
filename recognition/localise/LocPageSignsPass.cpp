// The page's second signs pass: everything but dynamics, which the first
// run found before the staves' steps.

#include "recognition/localise/LocPage.h"
#include "recognition/recognisers/LocSignsPass.h"

void CLocPage::RunSignsPass(const TPageBitmap* record, const TStaveTable* table, std::vector<TLocRect>* candidates,
                            CJobProgress progress) {
  CLocSignsPass pass(m_page, m_staveTableHolder, record, table, this, nullptr);
  const CProgressStage stage(progress, 2);
  pass.flags &= ~CLocSignsPass::kDynamics;
  pass.Run(progress);
  if (candidates) pass.ExportCandidates(*candidates);
  stage.Step();
  rests.Sort();
  keySigns.Sort();
  clefs.Sort();
  stage.Step();
}
