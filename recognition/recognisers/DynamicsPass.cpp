// The first run of the signs pass, for dynamics alone: the symbol driver
// runs it before the staves' own steps, over the bands between the staves.

#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/signs/LocSignsPass.h"
#include "recognition/symbols/LocPage.h"

void CPageRecognizer::RunDynamicsPass(const TPageBitmap* pageInfo, const TStaveTable& staveTable,
                                      CJobProgress progress) {
  CLocPage& page = GetLocPage();
  CLocSignsPass pass(page.GetRleImage(), page.GetStaveTableHolder(), pageInfo, &staveTable, &page, nullptr);
  pass.flags = CLocSignsPass::kCutGaps | CLocSignsPass::kDynamics | CLocSignsPass::kPairs;
  pass.Run(progress);
}
