#pragma once
// One recognition run: every loaded page of a page list becomes a page score
// on one of N worker threads, and the page scores are then merged into the
// new score. The workers share the driver's lock to take a job and to store a
// result, never while a page is recognised; the launcher never takes it and
// waits on a semaphore that every started worker releases once.

#include <cstdint>
#include <memory>
#include <mutex>
#include <semaphore>

#include <string>
#include <string_view>
#include <vector>

#include "recognition/classifiers/nets/SymbolData.h"
#include "recognition/classifiers/text/TextGlyph.h"
#include "recognition/page/LocRect.h"
#include "recognition/pipeline/PageStages.h"
#include "recognition/pipeline/RecogResults.h"

class CMultiProgressTask;
class CRecogList;
class CRecogThread;
class CScore;
struct TRecogJob;
struct TSavedPageState;

// How one page went through the page recogniser's stages, with the time of
// each stage that ran.
struct TPageStagesRun {
  // The page could be loaded and prepared; why not, when it could not.
  bool loaded = false;
  std::string loadFailure;
  EPageResult result = EPageResult::kFailed;
  // The skew a first attempt found, which a worker turns the page by; 0 for
  // none.
  int32_t skewRequest = 0;
  std::vector<TStageTime> stages;
  // Where the rows of the page turned by skewRequest and tried again begin
  // in stages, as a worker turns a skewed page; 0 when it was not turned.
  size_t turnedFrom = 0;
  // The stage or step a fault failed the page in, and what the fault was;
  // empty when none did.
  std::string_view failedStep;
  std::string failure;
};

// A page of a file recognised on this thread as a worker does, by a
// recogniser of its own and into no score: a first attempt that finds the
// page skewed is followed by the turned page's.
TPageStagesRun RecognisePageAlone(const std::string& path, int32_t pageNumber);

// The state of a page of a file once the named stage ran, recognised as
// RecognisePageAlone does and ended there; null, with the reason, when the
// page does not load, the stage is none a state is taken after (those
// before the symbol run) or the page ended before the stage ran.
std::unique_ptr<TSavedPageState> SavePageStateAlone(const std::string& path, int32_t pageNumber,
                                                    std::string_view afterStage, std::string& failure);

// What one of the recognition engine's nets answered about a rectangle.
struct TNetAnswer {
  const char* net;  // the net's name string
  bool loaded = false;
  morvane::SymbolData answer;
};

// Every net's answer about one rectangle of a page of a file, asked through
// an engine built for the page as a worker builds it (the job's grey page,
// ink 0 and paper 255, the nets loaded); empty when the page cannot be
// loaded and prepared, with why in failure when given.
std::vector<TNetAnswer> ClassifyPageRect(const std::string& path, int32_t pageNumber, const TLocRect& rect,
                                         std::string* failure = nullptr);

// The text of one rectangle of a page of a file as the symbol recognisers
// read it from the job's 1-bit page: every character (ReadRect), or one
// digit confirmed by the all-symbol net of an engine built as a worker
// builds it (ReadDigit). False when the page cannot be loaded and prepared.
bool ReadPageRectText(const std::string& path, int32_t pageNumber, const TLocRect& rect, bool digit,
                      std::vector<ocr::TTextGlyph>& results);

class CRecognitionDriver {
 public:
  // The pass-through value goes unchanged to the results store.
  CRecognitionDriver(CScore* score, CRecogList* pages, uint32_t passThrough);
  CRecognitionDriver(const CRecognitionDriver&) = delete;
  CRecognitionDriver& operator=(const CRecognitionDriver&) = delete;
  virtual ~CRecognitionDriver();

  // Runs one worker for each of the progress job's children and waits for all
  // of them; done when at least one page was recognised and the score
  // assembled.
  EStepResult RunWorkers(CMultiProgressTask* progress);
  void CollectStatistics(TRecogSummary& summary) const;

  // Worker side; each is called with the lock held.
  // The next loaded page as a job; false at the end of the list. Entries
  // without a page on the way give the job its new-part flag.
  bool TakeNextJob(TRecogJob& job, CRecogThread& worker, uint8_t skipped);
  bool PrepareJob(TRecogJob& job, CRecogThread& worker);
  // Turns the page by -atan(1 / skew) and prepares it again; a failed turn
  // leaves the page as it was. The lock is released while the page turns and
  // held again when this returns.
  bool RetryJobRotated(TRecogJob& job, CRecogThread& worker, double skew, std::unique_lock<std::mutex>& lock);
  // Frees the page's working images; false when there are none.
  bool ReleaseJob(TRecogJob& job);
  void ResetWorkerProgress(int32_t workerIndex);
  void CountPageDone(int32_t workerIndex);
  bool IsCancelled() const;

  std::mutex& GetLock() { return m_lock; }
  CRecogResults& GetResults() { return *m_results; }
  CMultiProgressTask* GetProgress() const { return m_progress; }
  // A worker's one release when its loop has ended.
  void ReleaseWorkerSlot();

 protected:
  // Starts a worker's thread at once; false when it cannot run.
  virtual bool StartWorker(CRecogThread& worker);

 private:
  bool PrepareJobImages(TRecogJob& job, CRecogThread& worker, bool invertGrey);
  // Waits for the started workers and lets their threads end.
  void WaitForWorkers(size_t started);

  CRecogList* m_pages;
  std::unique_ptr<CRecogResults> m_results;
  CMultiProgressTask* m_progress = nullptr;
  std::unique_ptr<std::counting_semaphore<>> m_semaphore;
  std::mutex m_lock;
};
