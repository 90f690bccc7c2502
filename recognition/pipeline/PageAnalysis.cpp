#include "recognition/pipeline/PageAnalysis.h"

#include <algorithm>
#include <new>
#include <utility>

#include "recognition/page/PageState.h"
#include "recognition/page/RecogJob.h"
#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/PageAnalysisStandIns.h"
#include "recognition/staves/StaveDetection.h"

namespace {

StaveDetectionFunction g_detect;

}  // namespace

StaveDetectionFunction SetStaveDetection(StaveDetectionFunction detect) {
  StaveDetectionFunction previous = std::move(g_detect);
  g_detect = std::move(detect);
  return previous;
}

EStepResult CPageAnalysis::AnalysePage(std::span<const uint8_t> bits, CJobProgress progress) {
  // Running out of memory fails this page only; the worker goes on with the next.
  try {
    m_page.rleImage.Init(m_page.bitmap, m_page.sixth, m_page.unit);
    if (!m_page.rleImage.Build(m_page.bitmap, bits)) {
      // The run-length tables report their failure only by coming back empty.
      m_page.NoteFault("the page's run lengths cannot be built");
      return EStepResult::kFailed;
    }
    m_page.AllocateTables();
    m_page.foundNoStaves = false;
    if (!g_detect) {
      CStaveDetection staves(m_page);
      const TRecogJob* job = m_page.job;
      if (job && job->firstAttempt && staves.AskTurnBeforeSearch()) return EStepResult::kDone;
      return staves.DetectStaves(progress);
    }
    const int result = g_detect(m_page, *m_page.staveTable);
    // However the staves were found, the table holds no more than it can.
    m_page.staveTable->count = std::clamp(m_page.staveTable->count, 0, kMaxStaves);
    return result != 0 ? EStepResult::kDone : EStepResult::kFailed;
  } catch (const std::bad_alloc&) {
    m_page.NoteFault("page analysis: not enough memory");
    return EStepResult::kFailed;
  }
}
