// The first run of the signs pass, for dynamics alone: the symbol driver
// runs it before the staves' own steps, over the bands between the staves.

#include "recognition/signs/DynamicsPass.h"

#include "app/progress/JobProgress.h"
#include "recognition/page/PageState.h"
#include "recognition/signs/LocSignsPass.h"
#include "recognition/symbols/LocPage.h"

void CDynamicsPass::RunDynamicsPass(const TPageBitmap* pageInfo, const TStaveTable& staveTable,
                                    CJobProgress progress) {
  CLocPage& page = *m_page->locPage;
  CLocSignsPass pass(page.GetRleImage(), page.GetStaveTableHolder(), pageInfo, &staveTable, &page, nullptr);
  pass.flags = CLocSignsPass::kCutGaps | CLocSignsPass::kDynamics | CLocSignsPass::kPairs;
  pass.Run(progress);
}
