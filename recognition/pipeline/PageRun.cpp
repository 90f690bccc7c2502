/*
 * Fills a run's page state with a localiser page pointing into that same state and, given an
 * owning worker, its builder.
 */
#include "recognition/pipeline/PageRun.h"

#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/RecogThread.h"
#include "recognition/symbols/LocPage.h"

CPageRun::CPageRun(CPageRecognizer& recogniser) {
  m_state.locPage.reset(new CLocPage(&m_state.rleImage, &m_state.staveTableHolder, &m_state));
  if (CRecogThread* worker = recogniser.GetOwner()) m_state.builder = worker->GetPageBuilder();
}
