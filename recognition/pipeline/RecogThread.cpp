#include "recognition/pipeline/RecogThread.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

#include "app/progress/MultiProgressTask.h"
#include "app/progress/WorkerRequests.h"
#include "platform/strings/StringTable.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/page/RecogJob.h"
#include "recognition/pipeline/RecognitionDriver.h"
#include "recognition/emission/ScoreCursor.h"

namespace {

constexpr long kTextPageFailed = 24596;
constexpr long kCaptionWarning = 24597;
constexpr long kTextNoStaves = 24590;
constexpr int kAnswerCancel = 2;

// "name, p. n" with the file's name without its folders.
std::string PageStatusText(const char* path, int32_t pageNumber) {
  const std::string whole(path);
  const size_t slash = whole.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? whole : whole.substr(slash + 1);
  char page[32];
  std::snprintf(page, sizeof page, ", p. %i", static_cast<int>(pageNumber));
  return name + page;
}

// Why the page failed, with its file and page, and the stage or step a
// fault failed it in.
std::string FailureText(const TRecogJob& job, const std::string& status, std::string_view failedStep) {
  if (job.failure != kJobNoStaves) {
    std::string text = LoadString(kTextPageFailed) + status;
    if (!failedStep.empty()) text += ", in \"" + std::string(failedStep) + "\"";
    return text;
  }
  char reason[160];
  std::snprintf(reason, sizeof reason, LoadString(kTextNoStaves).c_str(), static_cast<int>(job.pageNumber));
  const size_t comma = status.rfind(", p. ");
  return (comma == std::string::npos ? status : status.substr(0, comma)) + ": " + reason;
}

}  // namespace

CRecogThread::CRecogThread(CRecognitionDriver* driver, int32_t workerIndex)
    : m_recognizer(std::make_unique<CPageRecognizer>(this)), m_driver(driver), m_workerIndex(workerIndex) {}

CRecogThread::~CRecogThread() { Join(); }

void CRecogThread::SetPageBuilder(CScoreCursor* builder) {
  m_pageBuilder = builder;
  m_pageScore = builder ? builder->GetPageScore() : nullptr;
}

void CRecogThread::Execute() {
  m_result = JobLoop();
  m_driver->ReleaseWorkerSlot();
}

uint8_t CRecogThread::JobLoop() {
  CRecognitionDriver& driver = *m_driver;
  CMultiProgressTask* run = driver.GetProgress();
  const CJobProgress progress = run ? run->GetChild(m_workerIndex) : nullptr;
  TRecogJob job{};
  bool retry = false;
  m_result = 1;

  std::unique_lock lock(driver.GetLock());
  driver.ResetWorkerProgress(m_workerIndex);
  for (;;) {
    if (retry) {
      // A failed turn recognises the page as it was.
      (void)driver.RetryJobRotated(job, *this, job.skewExact != 0 ? job.skewExact : job.skewRequest, lock);
    } else {
      if (!driver.TakeNextJob(job, *this, 0)) return m_result;
      SetPageBuilder(driver.GetResults().NewPage());
      if (!m_pageBuilder) return 0;
      m_pageBuilder->NewPart();
      m_pageBuilder->SetNewPartFlag(job.newPart);
    }
    const std::string status = PageStatusText(job.path, job.pageNumber);
    progress.SetStatusTextString(status);
    job.skewRequest = 0;
    job.skewExact = 0;
    job.firstAttempt = retry ? 0 : 1;

    lock.unlock();
    const bool recognised = m_recognizer->RecognizePage(job, progress) == EPageResult::kRecognised;
    lock.lock();
    m_result = recognised ? 1 : 0;

    if (recognised) {
      retry = false;
      if (std::string dropped = DescribeDroppedElements(m_recognizer->GetStageTimes()); !dropped.empty()) {
        driver.GetResults().NoteDroppedElements(status + ": " + dropped);
      }
      driver.CountPageDone(m_workerIndex);
      driver.ReleaseJob(job);
      m_pageBuilder->ClearPart();
      continue;
    }
    // A page is turned and tried again once at most.
    if (job.skewRequest != 0 && job.firstAttempt) {
      retry = true;
      m_result = 1;
      continue;
    }
    retry = false;
    m_pageBuilder->ClearPart();
    CScoreCursor* failed = m_pageBuilder;
    SetPageBuilder(nullptr);
    driver.GetResults().DiscardPage(failed);
    const std::string text = FailureText(job, status, m_recognizer->GetFailedStep());
    driver.GetResults().NotePageNotRecognised(text);
    // A page that gave nothing is let go like one recognised: a long list
    // holds only the pages the workers are on.
    driver.ReleaseJob(job);
    if (driver.IsCancelled()) break;
    // Asked with the lock held: the other workers wait at their next lock
    // until the user has answered.
    if (WorkerMessageBox(text, LoadString(kCaptionWarning)) == kAnswerCancel) break;
    m_result = 1;
  }
  if (run) run->CancelAll();
  return m_result;
}
