#include "recognition/pipeline/PageRecognitionStandIn.h"

#include <cstdint>

#include "app/progress/ProgressTask.h"
#include "images/library/ImageRec.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/RecogJob.h"
#include "recognition/pipeline/RecogThread.h"
#include "recognition/pipeline/ScoreCursor.h"

namespace {

PageOutcomeFunction g_outcome;

// A page whose header gives no resolution counts as 300 dpi.
int32_t PageDpi(const TBitmapInfoHeader* header) {
  if (!header) return 300;
  const int64_t ppm = (int64_t{header->biXPelsPerMeter} + header->biYPelsPerMeter) >> 1;
  const auto dpi = static_cast<int16_t>(static_cast<int64_t>(static_cast<double>(ppm) * 254.023 / 10000));
  return dpi == 0 ? 300 : dpi;
}

}  // namespace

PageOutcomeFunction SetPageOutcome(PageOutcomeFunction outcome) {
  PageOutcomeFunction previous = std::move(g_outcome);
  g_outcome = std::move(outcome);
  return previous;
}

int CPageRecognizer::RecognizePage(TRecogJob& job, CProgressTask* progress) {
  if (m_owner) m_owner->SetPage(job.pageHeader, job.greyRecord);
  const int32_t dpi = PageDpi(job.pageHeader);
  // Every step of the analysis ends the page once the run is cancelled.
  if (progress && progress->IsCancelled()) return 0;
  const int result = g_outcome ? g_outcome(job, progress) : 1;
  // Only a first attempt asks for a rotated retry.
  if (!job.firstAttempt) job.skewRequest = 0;
  if (job.skewRequest != 0) return 0;
  if (CScoreCursor* builder = m_owner ? m_owner->GetPageBuilder() : nullptr) {
    TPageSetup pageSetup;
    builder->SetUpPage(&job, job.pageNumber, pageSetup, dpi);
    builder->FinishPage();
  }
  return result;
}
