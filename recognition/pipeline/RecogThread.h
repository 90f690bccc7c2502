#pragma once
// One recognition worker: takes the next page job from the driver, recognises
// the page with its own page recogniser without holding the driver's lock, and
// stores or discards the result under the lock.

#include <cstdint>
#include <memory>

#include "instruments/threads/Thread.h"

class CPageRecognizer;
class CRecognitionDriver;
class CScore;
class CScoreCursor;
struct TBitmapInfoHeader;
struct TImageRec;

class CRecogThread : public CThread {
 public:
  CRecogThread(CRecognitionDriver* driver, int32_t workerIndex);
  // Waits for the thread before the recogniser goes.
  ~CRecogThread() override;

  // Works through the driver's jobs: 1 when the loop ran out of jobs, 0 when
  // it was stopped (a cancel, or a page builder that could not be made).
  uint8_t JobLoop();

  void SetPage(TBitmapInfoHeader* pageHeader, TImageRec* greyRecord) {
    m_pageHeader = pageHeader;
    m_greyRecord = greyRecord;
  }
  TBitmapInfoHeader* GetPageHeader() const { return m_pageHeader; }
  TImageRec* GetGreyRecord() const { return m_greyRecord; }
  // The builder of the page being recognised, and its page score; none
  // between pages.
  void SetPageBuilder(CScoreCursor* builder);
  CScore* GetPageScore() const { return m_pageScore; }
  CScoreCursor* GetPageBuilder() const { return m_pageBuilder; }
  uint8_t GetResult() const { return m_result; }
  int32_t GetWorkerIndex() const { return m_workerIndex; }
  CPageRecognizer& GetRecognizer() { return *m_recognizer; }

 protected:
  // The job loop, then one release of the driver's semaphore.
  void Execute() override;

 private:
  TBitmapInfoHeader* m_pageHeader = nullptr;
  TImageRec* m_greyRecord = nullptr;
  CScore* m_pageScore = nullptr;
  CScoreCursor* m_pageBuilder = nullptr;
  uint8_t m_result = 0;
  std::unique_ptr<CPageRecognizer> m_recognizer;
  CRecognitionDriver* m_driver;
  int32_t m_workerIndex;
};
