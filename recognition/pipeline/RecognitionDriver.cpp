#include "recognition/pipeline/RecognitionDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "app/progress/MultiProgressTask.h"
#include "app/progress/ProgressTask.h"
#include "app/progress/WorkerRequests.h"
#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "images/gear/GearHandle.h"
#include "images/library/ImageRec.h"
#include "recognition/classifiers/Morvane.h"
#include "recognition/classifiers/PageImages.h"
#include "recognition/classifiers/nets/SymbolNetTable.h"
#include "recognition/classifiers/text/TextReader.h"
#include "recognition/page/PageBitmap.h"
#include "recognition/page/RecogJob.h"
#include "recognition/pipeline/LowResolutionPages.h"
#include "recognition/pipeline/PageAnalysisStandIns.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/PageStateFile.h"
#include "recognition/pipeline/RecogList.h"
#include "recognition/pipeline/RecogThread.h"

namespace {

constexpr long kTextRecognising = 258;
constexpr long kTextPostprocessing = 272;
constexpr int kOption515 = 515;
constexpr int kOptionTuplets = 517;
constexpr double kDriverMetresPerInch = 0.0254;
constexpr double kDegreesPerRadian = 57.29577950560105;
// A page that gives no resolution is taken at the page recogniser's.
constexpr long kUnknownDpi = 300;

// The application declares both options; without its store they keep their
// defaults.
int32_t SettingBool(int id, bool fallback) {
  IPropertiesOwner* settings = GetAppSettings();
  return (settings ? settings->GetSettingBool(id) : fallback) ? 1 : 0;
}

// Below 200 dpi a page at least 8.5 inches wide is taken to carry a wrong
// resolution: the size of the page decides it instead.
void CorrectResolution(TBitmapInfoHeader& header, TImageRec* grey) {
  const double x = DotsPerInchOf(header.biXPelsPerMeter);
  const double y = DotsPerInchOf(header.biYPelsPerMeter);
  long dpi = std::lround((x + y) / 2);
  if (dpi == 0) dpi = kUnknownDpi;
  const double width = header.biWidth;
  const double height = std::abs(header.biHeight);
  if (dpi >= 200 || width / static_cast<double>(dpi) < 8.5) return;
  const double newDpi = std::trunc(std::min(width / 8, height / 10.5));
  const auto ppm = static_cast<int32_t>(newDpi / kDriverMetresPerInch);
  header.biXPelsPerMeter = ppm;
  header.biYPelsPerMeter = ppm;
  if (grey && grey->header) {
    grey->header->biXPelsPerMeter = ppm;
    grey->header->biYPelsPerMeter = ppm;
  }
}

int16_t PaperSizeCode(double length) {
  if (length <= 11) return 0;
  if (length <= 11.7) return 1;
  if (length <= 14) return 2;
  return 3;
}

// The grey page of a job made again from its bilevel page, as the item made
// it and the job inverted it (ink 0, paper 255): after a turn this costs a
// fraction of turning the grey page, whose uncovered corners would be ink.
TImageRecPtr GreyOfJobPage(const TImageRec* bilevel) {
  TImageRecPtr grey(ImageNew());
  if (!grey || ImageCopy(grey.get(), bilevel) != kImageOk || GearImageToGrey(&grey) != kImageOk ||
      GearImageInvert(&grey) != kImageOk) {
    return nullptr;
  }
  return grey;
}

// The job's page images and resolution from its item, loaded and prepared
// first when needed; a page of low resolution enlarged when asked (a look
// at one rectangle of the page, given in the image's pixels, takes the page
// as it is stored).
// The pages of a job turned by -atan(1 / skew), the skew a first attempt
// found: the grey page made again from the turned bilevel page where the item
// made it so, turned itself otherwise. A page that cannot be turned stays as
// it lies, and is recognised again so.
void TurnJobPages(TImageRecPtr& bilevel, TImageRecPtr& grey, bool greyFromBilevel, double skew) {
  const double degrees = -std::atan(1 / skew) * kDegreesPerRadian;
  const bool turned = GearRotate(&bilevel, degrees, 0) == kImageOk;
  if (TImageRecPtr remade = turned && greyFromBilevel ? GreyOfJobPage(bilevel.get()) : nullptr) {
    grey = std::move(remade);
  } else {
    (void)GearRotate(&grey, degrees, 0);
  }
}

bool PrepareItemImages(TRecogJob& job, CRecogItem& item, bool invertGrey, bool enlarge = true) {
  if (!item.IsLoaded() && !item.LoadImages(true)) return false;
  // The classifiers read the grey page with ink 0 and paper 255, like the
  // page's bilevel engine image; once per job, a retry keeps it so. A page
  // read grey has them so already; one made grey from its bilevel page has
  // them the other way round.
  if (invertGrey && item.IsGreyFromBilevel() && GearImageInvert(item.GetGreyImage().GetHandle()) != kImageOk) {
    return false;
  }
  job.pageHeader = item.GetBilevelImage().GetHeader();
  job.greyRecord = item.GetGreyImage().GetImage();
  job.pageNumber = item.GetPageNumber();
  if (job.pageHeader) CorrectResolution(*job.pageHeader, job.greyRecord);
  // Enlarged once: a retry finds the page at the recogniser's resolution.
  double scale = 1;
  if (enlarge && !EnlargeLowResolutionPage(item, scale)) return false;
  if (scale != 1) {
    job.imageScale = scale;
    job.pageHeader = item.GetBilevelImage().GetHeader();
    job.greyRecord = item.GetGreyImage().GetImage();
  }
  return true;
}

// The part of the job's grey page under the rectangle, rows top to bottom
// as MakeGreyImage makes the whole page, and the rectangle moved onto it. A
// net reads no pixel outside its rectangle, and one outside the page reads
// 0 in either image: the answers are the whole page's, without a copy of a
// page that may hold a hundred million pixels.
morvane::ImagePtr GreyImageUnder(const TRecogJob& job, TLocRect& rect) {
  const TImageRec* grey = job.greyRecord;
  if (!grey || !grey->header || !grey->bits || grey->header->biBitCount != 8) return nullptr;
  const int64_t width = grey->header->biWidth;
  const int64_t height = grey->header->biHeight;
  if (width <= 0 || height <= 0 || grey->stride < width) return nullptr;
  const int64_t left = std::clamp<int64_t>(rect.left, 0, width);
  const int64_t top = std::clamp<int64_t>(rect.top, 0, height);
  const int64_t right = std::clamp<int64_t>(int64_t{rect.left} + rect.width, left, width);
  const int64_t bottom = std::clamp<int64_t>(int64_t{rect.top} + rect.height, top, height);
  auto image = std::make_shared<morvane::Image>();
  image->width = static_cast<int32_t>(right - left);
  image->height = static_cast<int32_t>(bottom - top);
  image->pixels.resize(static_cast<size_t>(image->width) * static_cast<size_t>(image->height));
  for (int64_t y = top; y < bottom; ++y) {
    const uint8_t* row = grey->bits + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(grey->stride);
    std::copy(row + left, row + right, image->pixels.begin() + (y - top) * (right - left));
  }
  rect.left = static_cast<int32_t>(rect.left - left);
  rect.top = static_cast<int32_t>(rect.top - top);
  return image;
}

}  // namespace

TPageStagesRun RecognisePageAlone(const std::string& path, int32_t pageNumber) {
  TPageStagesRun run;
  CRecogItem item(path, pageNumber);
  TRecogJob job{};
  job.kind = TRecogJob::kKind;
  job.firstAttempt = 1;
  SetJobPath(job, path.c_str());
  if (!PrepareItemImages(job, item, true)) {
    run.loadFailure = item.GetLoadFailure();
    return run;
  }
  run.loaded = true;
  CPageRecognizer recognizer;
  run.result = recognizer.RecognizePage(job, nullptr);
  run.skewRequest = job.skewRequest;
  run.stages = recognizer.GetStageTimes();
  run.failedStep = recognizer.GetFailedStep();
  run.failure = recognizer.GetFailure();
  if (run.result == EPageResult::kRecognised || job.skewRequest == 0) return run;
  // A worker turns a skewed page and tries it once more: so does this.
  TImageRecPtr bilevel = item.GetBilevelImage().DetachImage();
  TImageRecPtr grey = item.GetGreyImage().DetachImage();
  TurnJobPages(bilevel, grey, item.IsGreyFromBilevel(), job.skewExact != 0 ? job.skewExact : job.skewRequest);
  item.GetBilevelImage().TakeImage(&bilevel);
  item.GetGreyImage().TakeImage(&grey);
  if (!PrepareItemImages(job, item, false)) return run;
  job.skewRequest = 0;
  job.skewExact = 0;
  job.firstAttempt = 0;
  run.turnedFrom = run.stages.size();
  run.result = recognizer.RecognizePage(job, nullptr);
  const std::vector<TStageTime>& turned = recognizer.GetStageTimes();
  run.stages.insert(run.stages.end(), turned.begin(), turned.end());
  run.failedStep = recognizer.GetFailedStep();
  run.failure = recognizer.GetFailure();
  return run;
}

std::unique_ptr<TSavedPageState> SavePageStateAlone(const std::string& path, int32_t pageNumber,
                                                    std::string_view afterStage, std::string& failure) {
  const std::span<const TPageStage> stages = GetPageStages();
  const size_t symbols = stages.size() - GetSymbolStages().size();
  const auto at = std::find_if(stages.begin(), stages.begin() + static_cast<ptrdiff_t>(symbols),
                               [afterStage](const TPageStage& stage) { return stage.name == afterStage; });
  if (at == stages.begin() + static_cast<ptrdiff_t>(symbols)) {
    failure = "no state is taken after \"" + std::string(afterStage) + "\"";
    return nullptr;
  }
  const std::string_view next = (at + 1)->name;
  CRecogItem item(path, pageNumber);
  TRecogJob job{};
  job.kind = TRecogJob::kKind;
  job.firstAttempt = 1;
  SetJobPath(job, path.c_str());
  if (!PrepareItemImages(job, item, true)) {
    failure = item.GetLoadFailure().empty() ? "the page cannot be prepared" : item.GetLoadFailure();
    return nullptr;
  }
  std::unique_ptr<TSavedPageState> saved;
  // The page ends as the next stage would begin, its state taken there.
  CProgressTask task(nullptr, nullptr, 0);
  SymbolStepSeam previous = SetSymbolStepSeam([&](std::string_view stage, TPageState& page) {
    if (stage != next || saved) return;
    saved = SavePageState(page, afterStage);
    task.Cancel();
  });
  CPageRecognizer recognizer;
  (void)recognizer.RecognizePage(job, &task);
  SetSymbolStepSeam(std::move(previous));
  if (!saved) failure = "the page ended before \"" + std::string(next) + "\"";
  return saved;
}

std::vector<TNetAnswer> ClassifyPageRect(const std::string& path, int32_t pageNumber, const TLocRect& rect,
                                         std::string* failure) {
  CRecogItem item(path, pageNumber);
  TRecogJob job{};
  job.kind = TRecogJob::kKind;
  job.firstAttempt = 1;
  SetJobPath(job, path.c_str());
  if (!PrepareItemImages(job, item, true, false)) {
    if (failure) *failure = item.GetLoadFailure();
    return {};
  }
  TLocRect under = rect;
  morvane::ImagePtr page = GreyImageUnder(job, under);
  if (!page) {
    if (failure) *failure = "the page cannot be prepared for the classifiers";
    return {};
  }
  morvane::Morvane engine;
  engine.SetPageImage(std::move(page));
  engine.LoadAll();
  std::vector<TNetAnswer> answers;
  for (int i = 0; i < morvane::kSymbolNetCount; ++i) {
    const auto kind = static_cast<morvane::ENetKind>(i);
    TNetAnswer answer{GetSymbolNetTable()[static_cast<size_t>(i)].name, engine.GetNet(kind).IsLoaded(), {}};
    engine.ClassifyWith(kind, answer.answer, under);
    // An answer names the rectangle asked about, on the page.
    if (answer.answer.width > 0) {
      answer.answer.x = rect.left;
      answer.answer.y = rect.top;
    }
    answers.push_back(answer);
  }
  return answers;
}

bool ReadPageRectText(const std::string& path, int32_t pageNumber, const TLocRect& rect, bool digit,
                      std::vector<ocr::TTextGlyph>& results) {
  CRecogItem item(path, pageNumber);
  TRecogJob job{};
  job.kind = TRecogJob::kKind;
  job.firstAttempt = 1;
  SetJobPath(job, path.c_str());
  if (!PrepareItemImages(job, item, true, false) || !job.pageHeader) return false;
  morvane::Morvane engine;
  if (digit) {
    morvane::ImagePtr page = MakeGreyImage(job);
    if (!page) return false;
    engine.SetPageImage(std::move(page));
    engine.LoadAll();
  }
  ocr::CTextReader reader(&engine);
  const int right = rect.left + rect.width;
  const int bottom = rect.top + rect.height;
  if (digit) reader.ReadDigit(job.pageHeader, rect.left, rect.top, right, bottom);
  else reader.ReadRect(job.pageHeader, rect.left, rect.top, right, bottom);
  results = reader.GetResults();
  return true;
}

CRecognitionDriver::CRecognitionDriver(CScore* score, CRecogList* pages, uint32_t passThrough)
    : m_pages(pages), m_results(std::make_unique<CRecogResults>(score, passThrough)) {}

CRecognitionDriver::~CRecognitionDriver() = default;

bool CRecognitionDriver::StartWorker(CRecogThread& worker) { return worker.Create(false, 0); }

void CRecognitionDriver::ReleaseWorkerSlot() {
  if (m_semaphore) m_semaphore->release();
}

void CRecognitionDriver::WaitForWorkers(size_t started) {
  for (size_t i = 0; i < started; ++i) {
    m_semaphore->acquire();
    std::this_thread::yield();
  }
}

EStepResult CRecognitionDriver::RunWorkers(CMultiProgressTask* progress) {
  if (!m_pages || !progress) return EStepResult::kFailed;
  m_progress = progress;
  m_pages->ResetCursor();
  progress->SetStatusText(kTextRecognising);
  const int32_t workerCount = progress->GetTaskCount();
  try {
    m_semaphore = std::make_unique<std::counting_semaphore<>>(0);
  } catch (const std::bad_alloc&) {
    // No page was begun: the run fails as a whole, as its caller reports.
    return EStepResult::kFailed;
  }

  // The busy indication spans the whole run, whatever becomes of its pages.
  SetWorkerBusy(true);
  std::vector<std::unique_ptr<CRecogThread>> workers;
  for (int32_t i = 0; i < workerCount; ++i) {
    auto worker = std::make_unique<CRecogThread>(this, i);
    // A worker that cannot run never releases the semaphore: only the started
    // ones are waited for.
    if (StartWorker(*worker)) workers.push_back(std::move(worker));
  }
  WaitForWorkers(workers.size());
  const bool anyWorker = !workers.empty();
  workers.clear();
  m_semaphore.reset();
  SetWorkerBusy(false);
  if (!anyWorker) return EStepResult::kFailed;

  if (!m_results->MergePages()) return EStepResult::kFailed;
  progress->SetUnitsCompleted(0);
  progress->SetDivisor(1);
  progress->RestartClock();
  progress->ResetChild(0);
  progress->SetStatusText(kTextPostprocessing);
  m_results->Assemble(progress->GetChild(0));
  return EStepResult::kDone;
}

void CRecognitionDriver::CollectStatistics(TRecogSummary& summary) const { m_results->CollectStatistics(summary); }

bool CRecognitionDriver::TakeNextJob(TRecogJob& job, CRecogThread& worker, uint8_t skipped) {
  for (;;) {
    job = TRecogJob{};
    job.newPart = skipped;
    job.kind = TRecogJob::kKind;
    job.option515 = SettingBool(kOption515, false);
    job.option517 = SettingBool(kOptionTuplets, true);
    job.firstAttempt = 1;
    job.skewRequest = 0;
    CRecogItem* item = m_pages ? m_pages->GetNext() : nullptr;
    if (!item) return false;
    // A header item, or a page that could not be read, has no images: the
    // page after it starts a part. A page that was measured and let go is
    // read again here, so that only the pages being recognised are held.
    if (item->GetPageNumber() <= 0 || (!item->IsLoaded() && item->HasFailed())) {
      skipped = 1;
      continue;
    }
    job.item = item;
    SetJobPath(job, item->GetPath().c_str());
    if (PrepareJob(job, worker)) return true;
    skipped = 1;
  }
}

bool CRecognitionDriver::PrepareJob(TRecogJob& job, CRecogThread& worker) {
  return PrepareJobImages(job, worker, true);
}

bool CRecognitionDriver::PrepareJobImages(TRecogJob& job, CRecogThread& worker, bool invertGrey) {
  CRecogItem* item = job.item;
  if (!item || !PrepareItemImages(job, *item, invertGrey)) return false;
  worker.SetPage(job.pageHeader, job.greyRecord);

  const double width = m_pages ? m_pages->GetLargestPageWidth() : 0.0;
  const double height = m_pages ? m_pages->GetLargestPageHeight() : 0.0;
  job.paperWidth = width;
  job.paperHeight = height;
  const bool landscape = height < width;
  job.orientation = landscape ? 1 : 0;
  job.paperSizeCode = PaperSizeCode(landscape ? width : height);
  return true;
}

bool CRecognitionDriver::RetryJobRotated(TRecogJob& job, CRecogThread& worker, double skew,
                                         std::unique_lock<std::mutex>& lock) {
  CRecogItem* item = job.item;
  if (!item) return false;
  // The pages leave their item while they turn without the lock, so that the
  // other workers take and store their pages meanwhile; nothing else reads
  // the pages of a job that a worker holds.
  TImageRecPtr bilevel = item->GetBilevelImage().DetachImage();
  TImageRecPtr grey = item->GetGreyImage().DetachImage();
  const bool greyFromBilevel = item->IsGreyFromBilevel();
  lock.unlock();
  TurnJobPages(bilevel, grey, greyFromBilevel, skew);
  lock.lock();
  item->GetBilevelImage().TakeImage(&bilevel);
  item->GetGreyImage().TakeImage(&grey);
  return PrepareJobImages(job, worker, false);
}

bool CRecognitionDriver::ReleaseJob(TRecogJob& job) {
  CRecogItem* item = job.item;
  if (!item || !item->GetBilevelImage().GetBits() || !item->GetGreyImage().GetBits()) return false;
  item->GetBilevelImage().FreeImages();
  item->GetGreyImage().FreeImages();
  job.item = nullptr;
  return true;
}

void CRecognitionDriver::ResetWorkerProgress(int32_t workerIndex) {
  if (m_progress) m_progress->ResetChild(workerIndex);
}

void CRecognitionDriver::CountPageDone(int32_t /*workerIndex*/) {
  if (m_progress) m_progress->AddUnitsCompleted(1);
}

bool CRecognitionDriver::IsCancelled() const { return m_progress && m_progress->IsCancelled(); }
