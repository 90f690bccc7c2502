#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "app/progress/MultiProgressTask.h"
#include "app/progress/WorkerRequests.h"
#include "editing/undo/UndoHistory.h"
#include "images/ImageFixtures.h"
#include "images/gear/Gear.h"
#include "images/library/ImageFiles.h"
#include "images/library/ImageRec.h"
#include "notation/BarlineChunk.h"
#include "recognition/emission/ScoreCursor.h"
#include "recognition/page/RecogJob.h"
#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/PageAnalysisStandIns.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/RecogList.h"
#include "recognition/pipeline/RecogThread.h"
#include "recognition/pipeline/RecognitionDriver.h"
#include "recognition/pipeline/StaveFixtures.h"
#include "score/file/ScoreFileTestSupport.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

using namespace fixtures;

namespace {

constexpr int32_t kDriver300DpiPpm = 11811;
const char* const kFailedText = "Recognition failed for page ";

// Answers the workers' questions at once and keeps what they asked.
struct Responder : IWorkerRequests {
  int WorkerMessageBox(const std::string& text, const std::string& caption) override {
    std::lock_guard lock(mutex);
    asked.emplace_back(text, caption);
    if (onAsk) onAsk();
    return answer;
  }
  void SetBusy(bool on) override {
    std::lock_guard lock(mutex);
    busy.push_back(on);
  }

  std::mutex mutex;
  int answer = 1;
  std::function<void()> onAsk;
  std::vector<std::pair<std::string, std::string>> asked;
  std::vector<bool> busy;
};

// What the page recognition saw of one attempt.
struct Attempt {
  std::string path;
  int32_t page = 0;
  int32_t first = 0;
  uint8_t newPart = 0;
  uint8_t greyPaper = 0;
  int32_t ppm = 0;
  int32_t greyPpm = 0;
  RecordPtr bilevel;
};

// A driver some of whose workers cannot start.
class TestDriver : public CRecognitionDriver {
 public:
  TestDriver(CScore* score, CRecogList* pages, uint32_t passThrough, std::set<int> dead)
      : CRecognitionDriver(score, pages, passThrough), m_dead(std::move(dead)) {}

 protected:
  bool StartWorker(CRecogThread& worker) override {
    return !m_dead.count(worker.GetWorkerIndex()) && CRecognitionDriver::StartWorker(worker);
  }

 private:
  std::set<int> m_dead;
};

// A document with its new score, a page list, and the run over them.
struct PageRun {
  PageRun() {
    doc.SetScore(std::make_unique<CScore>());
    score = doc.GetScore();
  }

  // A loaded page: paper with a long line of ink across its middle.
  CRecogItem* AddPage(const std::string& path, int32_t page, int width = 96, int height = 64,
                      int32_t ppm = kDriver300DpiPpm) {
    RecordPtr record = MakeRecord(width, height, kPixelBilevel, 0);
    for (int x = 8; x < width - 8; ++x) SetBit(record.get(), x, height / 2);
    SetBit(record.get(), page % width, 3);
    CRecogItem* item = list.AddTail(std::make_unique<CRecogItem>(path, page));
    EXPECT_EQ(item->GetLoaderImage().SetImageFromHandle(&record), 0);
    // Paper as set bits, as pages come from files.
    item->GetLoaderImage().Normalize();
    EXPECT_TRUE(item->PrepareImages());
    for (CGear* gear : {&item->GetBilevelImage(), &item->GetGreyImage()}) {
      gear->GetHeader()->biXPelsPerMeter = ppm;
      gear->GetHeader()->biYPelsPerMeter = ppm;
    }
    return item;
  }

  // Without a pass-through value the driver takes the progress job's, as the
  // document's job does.
  EStepResult Start(int workers, int64_t passThrough = -1, std::set<int> dead = {}) {
    task = std::make_unique<CMultiProgressTask>(workers, static_cast<int32_t>(list.GetCount()), nullptr, nullptr);
    const uint32_t value = passThrough < 0 ? task->GetExtra() : static_cast<uint32_t>(passThrough);
    driver = std::make_unique<TestDriver>(score, &list, value, std::move(dead));
    return driver->RunWorkers(task.get());
  }

  // The pages that became pages of the score's parts, as (path, page number).
  std::set<std::pair<std::string, int32_t>> StoredPages() const {
    std::set<std::pair<std::string, int32_t>> pages;
    for (int i = 0; i < score->GetPartCount(); ++i) {
      const TPageImageList& images = score->GetPartAt(i)->GetPageImages();
      for (int32_t k = 0; k < images.GetCount(); ++k) {
        std::string path;
        int32_t page = 0;
        if (images.GetImageInfo(k, path, page)) pages.emplace(path, page + 1);
      }
    }
    return pages;
  }

  bool EveryWorkerCancelled() const {
    for (int i = 0; i < task->GetTaskCount(); ++i) {
      if (!task->GetChild(i)->IsCancelled()) return false;
    }
    return task->IsCancelled();
  }

  CVarentolio4Doc doc;
  CScore* score = nullptr;
  CRecogList list;
  std::unique_ptr<CMultiProgressTask> task;
  std::unique_ptr<CRecognitionDriver> driver;
};

class RecognitionDriver : public ::testing::Test {
 protected:
  void SetUp() override { SetWorkerRequests(&responder); }
  void TearDown() override {
    SetWorkerRequests(nullptr);
    SetStaveDetection({});
  }

  // Every attempt is recorded when its staves are looked for; decide gives
  // its outcome and may ask for a rotated retry by setting the job's skew
  // request, which the stave detection then reports.
  void Recognise(std::function<int(TRecogJob&)> decide) {
    SetStaveDetection([this, decide](TPageState& page, TStaveTable& staves) {
      TRecogJob& job = *page.job;
      Attempt seen;
      seen.path = job.path;
      seen.page = job.pageNumber;
      seen.first = job.firstAttempt;
      seen.newPart = job.newPart;
      seen.greyPaper = ImageGetRow(job.greyRecord, 1)[ImageGetWidth(job.greyRecord) / 2];
      seen.ppm = job.pageHeader->biXPelsPerMeter;
      seen.greyPpm = job.greyRecord->header->biXPelsPerMeter;
      seen.bilevel.reset(ImageNew());
      EXPECT_EQ(ImageCopy(seen.bilevel.get(), job.item->GetBilevelImage().GetImage()), 0);
      const int result = decide(job);
      // A recognised page has a stave to recognise symbols on.
      if (result) fixtures::FillSystems(staves, {1});
      staves.skew = job.skewRequest;
      job.skewRequest = 0;
      std::lock_guard lock(mutex);
      attempts.push_back(std::move(seen));
      // A skew on a first attempt ends the attempt however the page looks.
      return result || (staves.skew != 0 && job.firstAttempt) ? 1 : 0;
    });
  }

  std::vector<int32_t> AttemptedPages() {
    std::lock_guard lock(mutex);
    std::vector<int32_t> pages;
    for (const Attempt& a : attempts) pages.push_back(a.page);
    return pages;
  }

  Responder responder;
  std::mutex mutex;
  std::vector<Attempt> attempts;
};

}  // namespace

TEST_F(RecognitionDriver, PagesAfterSkippedEntriesStartANewPart) {
  PageRun run;
  run.list.AddTail(std::make_unique<CRecogItem>("Violins", 0, std::make_unique<CRecogList>()));
  run.AddPage("a.tif", 1);
  run.AddPage("a.tif", 2);
  run.list.AddTail(std::make_unique<CRecogItem>("unreadable.tif", 1));
  run.AddPage("a.tif", 3);
  Recognise([](TRecogJob&) { return 1; });

  EXPECT_EQ(run.Start(1), EStepResult::kDone);
  ASSERT_EQ(attempts.size(), 3u);
  EXPECT_EQ(attempts[0].newPart, 1);
  EXPECT_EQ(attempts[1].newPart, 0);
  EXPECT_EQ(attempts[2].newPart, 1);
  EXPECT_EQ(run.driver->GetResults().GetPage(2)->GetNewPartFlag(), 1);
  // Nothing sets the progress job's pass-through value: it is 0.
  EXPECT_EQ(run.driver->GetResults().GetPage(0)->GetPassThrough(), 0u);
}

TEST_F(RecognitionDriver, NoLoadedPageMeansNoScore) {
  Recognise([](TRecogJob&) { return 1; });
  {
    PageRun run;
    EXPECT_EQ(run.Start(2), EStepResult::kFailed);
  }
  {
    PageRun run;
    run.list.AddTail(std::make_unique<CRecogItem>("unreadable.tif", 1));
    EXPECT_EQ(run.Start(2), EStepResult::kFailed);
    EXPECT_EQ(run.score->GetPartCount(), 0);
  }
  EXPECT_TRUE(attempts.empty());
  EXPECT_EQ(responder.busy, (std::vector<bool>{true, false, true, false}));
}

TEST_F(RecognitionDriver, ALowResolutionOnAWidePageIsCorrected) {
  PageRun run;
  run.AddPage("wide.tif", 1, 1600, 2200, 3937);
  run.AddPage("blank.tif", 1, 1600, 2200, 0);
  run.AddPage("fine.tif", 1, 1600, 2200, 9843);
  // A Letter page of 200 dpi as the image library keeps it (200 x 39): read
  // as 198 dpi it was taken for a wrong resolution and made 314 dpi.
  run.AddPage("library.tif", 1, 1700, 2200, 7800);
  // A page of 150 dpi, 8 inches wide, is recognised enlarged to 300 dpi
  // (as the image library keeps it, 300 x 39).
  run.AddPage("low.tif", 1, 1200, 1650, 5906);
  Recognise([](TRecogJob&) { return 1; });

  EXPECT_EQ(run.Start(1), EStepResult::kDone);
  ASSERT_EQ(attempts.size(), 5u);
  EXPECT_EQ(attempts[4].ppm, 11700);
  EXPECT_EQ(attempts[4].greyPpm, 11700);
  EXPECT_EQ(ImageGetWidth(attempts[4].bilevel.get()), 2400);
  EXPECT_EQ(ImageGetHeight(attempts[4].bilevel.get()), 3300);
  EXPECT_EQ(attempts[3].ppm, 7800);
  // min(1600 / 8, 2200 / 10.5) = 200 dpi.
  EXPECT_EQ(attempts[0].ppm, 7874);
  EXPECT_EQ(attempts[0].greyPpm, 7874);
  // No resolution counts as 300 dpi and stays unknown.
  EXPECT_EQ(attempts[1].ppm, 0);
  EXPECT_EQ(attempts[2].ppm, 9843);
}

TEST_F(RecognitionDriver, AFailedPageIsReportedByFileNameAndPage) {
  PageRun run;
  run.AddPage("a/b/name.tif", 3);
  run.AddPage("c:\\scans\\other.tif", 1);
  run.AddPage("plain.tif", 2);
  // A path of more than 255 characters is kept whole.
  run.AddPage(std::string(300, 'd') + "/long.tif", 5);
  Recognise([](TRecogJob&) { return 0; });

  EXPECT_EQ(run.Start(1), EStepResult::kFailed);
  const std::vector<std::string> names{"name.tif, p. 3", "other.tif, p. 1", "plain.tif, p. 2", "long.tif, p. 5"};
  ASSERT_EQ(attempts.size(), 4u);
  ASSERT_EQ(responder.asked.size(), 4u);
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(responder.asked[i].first, kFailedText + names[i]);
    EXPECT_EQ(responder.asked[i].second, "WARNING");
  }
  EXPECT_EQ(run.driver->GetResults().GetPageCount(), 0u);
  // The busy indication spans the run, failed pages or not.
  EXPECT_EQ(responder.busy, (std::vector<bool>{true, false}));
}

TEST_F(RecognitionDriver, ASkewedPageIsRetriedOnceTurned) {
  PageRun run;
  CRecogItem* item = run.AddPage("skewed.tif", 1, 200, 120);
  CGear turned;
  turned.CopyFrom(item->GetBilevelImage());
  ASSERT_EQ(turned.Rotate(-std::atan(1.0 / 10) * 57.29577950560105, 0), 0);
  Recognise([](TRecogJob& job) {
    if (job.firstAttempt) job.skewRequest = 10;
    return job.firstAttempt ? 0 : 1;
  });

  EXPECT_EQ(run.Start(1), EStepResult::kDone);
  ASSERT_EQ(attempts.size(), 2u);
  EXPECT_EQ(attempts[0].first, 1);
  EXPECT_EQ(attempts[1].first, 0);
  EXPECT_FALSE(SameBilevel(attempts[0].bilevel.get(), attempts[1].bilevel.get()));
  EXPECT_TRUE(SameBilevel(attempts[1].bilevel.get(), turned.GetImage()));
  // The grey page (paper 0 as made) is inverted for the job once, not again
  // for the retry.
  EXPECT_EQ(attempts[0].greyPaper, 255);
  EXPECT_EQ(attempts[1].greyPaper, 255);
  EXPECT_TRUE(responder.asked.empty());
  EXPECT_EQ(run.StoredPages(), (std::set<std::pair<std::string, int32_t>>{{"skewed.tif", 1}}));
}

TEST_F(RecognitionDriver, ASkewedPageThatFailsAgainIsReported) {
  PageRun run;
  run.AddPage("skewed.tif", 4);
  // A recogniser that kept asking would not be obeyed twice.
  Recognise([](TRecogJob& job) {
    job.skewRequest = 5;
    return 0;
  });

  EXPECT_EQ(run.Start(1), EStepResult::kFailed);
  EXPECT_EQ(attempts.size(), 2u);
  ASSERT_EQ(responder.asked.size(), 1u);
  EXPECT_EQ(responder.asked[0].first, std::string(kFailedText) + "skewed.tif, p. 4");
}

TEST_F(RecognitionDriver, OkGoesOnWithTheNextPage) {
  PageRun run;
  for (int page = 1; page <= 3; ++page) run.AddPage("book.tif", page);
  Recognise([](TRecogJob& job) { return job.pageNumber == 2 ? 0 : 1; });

  EXPECT_EQ(run.Start(1, 7), EStepResult::kDone);
  EXPECT_EQ(AttemptedPages(), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(responder.asked.size(), 1u);
  EXPECT_EQ(run.StoredPages(), (std::set<std::pair<std::string, int32_t>>{{"book.tif", 1}, {"book.tif", 3}}));
  EXPECT_EQ(run.driver->GetResults().GetPage(0)->GetPassThrough(), 7u);
  EXPECT_EQ(run.score->GetParam(0), 1);
  EXPECT_EQ(run.task->GetStatusText(), "Recognition postprocessing, please wait...");
  // Every page's working images are freed once it is done, recognised or
  // not: a long list holds only the pages under way.
  run.list.ResetCursor();
  EXPECT_FALSE(run.list.GetNext()->IsLoaded());
  EXPECT_FALSE(run.list.GetNext()->IsLoaded());
  EXPECT_EQ(responder.busy, (std::vector<bool>{true, false}));
}

// Pages measured from their file and let go are read again one at a time as
// the workers take them, and let go once done: a long list never holds more
// pages than there are workers.
TEST_F(RecognitionDriver, MeasuredPagesAreReadWhenTakenAndLetGoWhenDone) {
  TempDir dir;
  const std::string path = dir.File("book.tif");
  {
    RecordPtr page = MakeRecord(96, 64, kPixelBilevel, 0);
    for (int x = 8; x < 88; ++x) SetBit(page.get(), x, 32);
    ImageSetXDpi(page.get(), 300);
    ImageSetYDpi(page.get(), 300);
    const TImageRec* pages[] = {page.get(), page.get(), page.get()};
    ASSERT_EQ(SaveImages(path.c_str(), pages, 3, kFormatTiffGroup4), kImageOk);
  }
  PageRun run;
  std::vector<CRecogItem*> items;
  for (int page = 1; page <= 3; ++page) {
    CRecogItem* item = items.emplace_back(run.list.AddTail(std::make_unique<CRecogItem>(path, page)));
    ASSERT_TRUE(item->Measure());
    EXPECT_FALSE(item->IsLoaded());
    EXPECT_EQ(item->GetMeasure().width, 96);
    run.list.WidenLargestPage(*item);
  }
  EXPECT_NEAR(run.list.GetLargestPageWidth(), 96.0 / 300, 0.01);  // a TIFF keeps whole dots a centimetre
  std::vector<int> held;
  Recognise([&](TRecogJob&) {
    held.push_back(static_cast<int>(std::count_if(items.begin(), items.end(), [](CRecogItem* item) { return item->IsLoaded(); })));
    return 1;
  });
  EXPECT_EQ(run.Start(1), EStepResult::kDone);
  EXPECT_EQ(AttemptedPages(), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(held, (std::vector<int>{1, 1, 1}));
  for (CRecogItem* item : items) EXPECT_FALSE(item->IsLoaded());
}

TEST_F(RecognitionDriver, CancelStopsEveryWorker) {
  {
    PageRun run;
    for (int page = 1; page <= 4; ++page) run.AddPage("book.tif", page);
    Recognise([](TRecogJob& job) { return job.pageNumber == 2 ? 0 : 1; });
    responder.answer = 2;
    EXPECT_EQ(run.Start(1), EStepResult::kDone);
    EXPECT_EQ(AttemptedPages(), (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(run.EveryWorkerCancelled());
    EXPECT_EQ(run.StoredPages(), (std::set<std::pair<std::string, int32_t>>{{"book.tif", 1}}));
  }
  responder.asked.clear();
  {
    PageRun run;
    for (int page = 1; page <= 8; ++page) run.AddPage("book.tif", page);
    // The pages under way while page 2 fails finish after the answer.
    std::mutex answered;
    std::condition_variable signal;
    bool done = false;
    responder.onAsk = [&] {
      std::lock_guard lock(answered);
      done = true;
      signal.notify_all();
    };
    Recognise([&](TRecogJob& job) {
      if (job.pageNumber == 2) return 0;
      std::unique_lock lock(answered);
      signal.wait_for(lock, std::chrono::seconds(10), [&] { return done; });
      return 1;
    });
    run.Start(3);
    // The other workers' next pages fail at their cancel test, unasked.
    EXPECT_EQ(responder.asked.size(), 1u);
    EXPECT_TRUE(run.EveryWorkerCancelled());
    EXPECT_LE(run.StoredPages().size(), 2u);
    responder.onAsk = nullptr;
  }
}

TEST_F(RecognitionDriver, AfterTheDialogWasCancelledFailuresAskNothing) {
  PageRun run;
  for (int page = 1; page <= 3; ++page) run.AddPage("book.tif", page);
  Recognise([&run](TRecogJob& job) {
    if (job.pageNumber != 2) return 1;
    run.task->Cancel();
    return 0;
  });

  EXPECT_EQ(run.Start(1), EStepResult::kDone);
  EXPECT_EQ(AttemptedPages(), (std::vector<int32_t>{1, 2}));
  EXPECT_TRUE(responder.asked.empty());
  EXPECT_TRUE(run.EveryWorkerCancelled());
}

TEST_F(RecognitionDriver, AnyNumberOfWorkersStoresTheSamePages) {
  Recognise([](TRecogJob& job) {
    if (job.pageNumber == 5) return 0;
    if (job.pageNumber == 7 && job.firstAttempt) job.skewRequest = -20;
    return job.pageNumber == 7 && job.firstAttempt ? 0 : 1;
  });
  std::set<std::pair<std::string, int32_t>> expected;
  for (int page = 1; page <= 12; ++page) {
    if (page != 5) expected.emplace(page % 2 ? "odd.tif" : "even.tif", page);
  }
  for (int workers : {1, 2, 8}) {
    PageRun run;
    for (int page = 1; page <= 12; ++page) run.AddPage(page % 2 ? "odd.tif" : "even.tif", page);
    EXPECT_EQ(run.Start(workers), EStepResult::kDone) << workers;
    // No page starts a new part: they all continue the first.
    EXPECT_EQ(run.score->GetPartCount(), 1) << workers;
    EXPECT_EQ(run.StoredPages(), expected) << workers;
  }
}

TEST_F(RecognitionDriver, WorkersThatCannotStartAreNotWaitedFor) {
  Recognise([](TRecogJob&) { return 1; });
  {
    PageRun run;
    for (int page = 1; page <= 4; ++page) run.AddPage("book.tif", page);
    EXPECT_EQ(run.Start(3, 0, {0, 2}), EStepResult::kDone);
    EXPECT_EQ(run.StoredPages().size(), 4u);
  }
  {
    PageRun run;
    run.AddPage("book.tif", 1);
    EXPECT_EQ(run.Start(2, 0, {0, 1}), EStepResult::kFailed);
  }
  EXPECT_EQ(attempts.size(), 4u);
  EXPECT_EQ(responder.busy, (std::vector<bool>{true, false, true, false}));
}

TEST_F(RecognitionDriver, RecognisedPagesMergeIntoTheNewScoreAsOneStep) {
  PageRun run;
  run.AddPage("a.tif", 1, 1200, 1800);
  run.AddPage("a.tif", 2, 1200, 1800);
  run.list.AddTail(std::make_unique<CRecogItem>("unreadable.tif", 1));
  run.AddPage("b.tif", 1, 1200, 1800);
  SetStaveDetection([](TPageState&, TStaveTable& staves) {
    FillSystems(staves, {2, 3, 3});
    return 1;
  });
  EXPECT_EQ(run.Start(1), EStepResult::kDone);

  // The second page continues the first page's part; the page after the
  // skipped entry starts a part of its own.
  ASSERT_EQ(run.score->GetPartCount(), 2);
  const CPart& first = *run.score->GetPartAt(0);
  const CSystemManager& grid = *first.GetGrid();
  EXPECT_EQ(grid.GetSystemCount(), 6);
  EXPECT_EQ(grid.CountRegularStaves(), 3);
  EXPECT_EQ(first.GetLayout().Setups.size(), 2u);
  EXPECT_EQ(grid.GetSystem(4)->GetMeasure(2)->GetPageImageRect().pageIndex, 1);
  EXPECT_EQ(grid.GetSystem(4)->GetLeftBarline(), grid.GetSystem(3)->GetRightBarline());
  EXPECT_EQ(grid.GetSystem(5)->GetRightBarline()->GetBarNumber(), 7);
  EXPECT_EQ(run.score->GetPartAt(1)->GetGrid()->GetSystemCount(), 3);
  EXPECT_EQ(run.StoredPages(), (std::set<std::pair<std::string, int32_t>>{{"a.tif", 1}, {"a.tif", 2}, {"b.tif", 1}}));

  // Every object of the score has a fresh id of its own.
  CScoreObjectList objects;
  run.score->Collect(objects);
  std::set<uint32_t> ids;
  for (const CScoreObject* object : objects) {
    EXPECT_NE(object->GetId(), 0u);
    EXPECT_LE(object->GetId(), *run.doc.GetIdCounter());
    ids.insert(object->GetId());
  }
  EXPECT_EQ(ids.size(), objects.size());

  TRecogSummary summary;
  run.driver->CollectStatistics(summary);
  EXPECT_EQ(summary.systems, 9);
  EXPECT_EQ(summary.pages, 3);
  EXPECT_EQ(summary.largestStaves, 3);
  EXPECT_EQ(summary.largestCount, 6);
  EXPECT_EQ(summary.largestPage, 1);
  EXPECT_EQ(summary.smallestStaves, 2);
  EXPECT_EQ(summary.smallestCount, 3);
  EXPECT_EQ(summary.smallestPage, 1);

  // Saved and opened again, the score is the same.
  const std::vector<uint8_t> saved = ScoreBytes(*run.score);
  FileDocument loaded;
  ASSERT_EQ(LoadBytes(loaded, saved), ELoadStatus::kLoaded);
  EXPECT_EQ(DescribeScore(*loaded.doc.GetScore()), DescribeScore(*run.score));
  CPart& reopened = *loaded.doc.GetScore()->GetPartAt(0);
  EXPECT_EQ(reopened.GetGrid()->GetSystem(4)->GetMeasure(2)->GetPageImageRect().pageIndex, 1);
  EXPECT_EQ(reopened.GetGrid()->GetSystem(4)->GetMeasure(2)->GetPageImageRect().top, 1000);
  EXPECT_EQ(reopened.GetLayout().Setups, first.GetLayout().Setups);
  EXPECT_EQ(reopened.GetPageImages().GetCount(), 2);

  // The assembly is one step: undoing it takes the recognised mark back.
  EXPECT_EQ(run.score->GetParam(0), 1);
  ASSERT_EQ(run.doc.GetUndoHistory().GetUndoCount(), 1u);
  EXPECT_TRUE(run.doc.GetUndoHistory().Undo());
  EXPECT_EQ(run.score->GetParam(0), 0);
}
