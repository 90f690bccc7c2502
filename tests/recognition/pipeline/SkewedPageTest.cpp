/*
 * Draws pages of staves turned by small angles and checks that recognition measures the turn,
 * levels the lines on a second attempt and reports pages without staves. The first tests fill a
 * page state by hand and call page analysis and barline detection on it directly; the later ones
 * go through the driver, or through a page file alone. Where a test looks inside a driver run, it
 * sets a symbol sequence function that copies what it needs from the page state, or reads what the
 * fixture kept. Barline detection works on the stave table that page analysis left in the same
 * state, so analysis has to come first.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "app/progress/MultiProgressTask.h"
#include "app/progress/ProgressTask.h"
#include "app/progress/WorkerRequests.h"
#include "images/ImageFixtures.h"
#include "images/gear/Gear.h"
#include "images/library/ImageFiles.h"
#include "images/library/ImageRec.h"
#include "recognition/barlines/BarlineDetection.h"
#include "recognition/page/RecogJob.h"
#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/PageAnalysis.h"
#include "recognition/pipeline/PageAnalysisStandIns.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/PageRun.h"
#include "recognition/pipeline/PageStages.h"
#include "recognition/pipeline/RecogList.h"
#include "recognition/pipeline/RecognitionDriver.h"
#include "recognition/pipeline/SongPage.h"
#include "recognition/pipeline/TestPage.h"
#include "recognition/pipeline/TurnedPagesFixture.h"
#include "score/file/ScoreFileTestSupport.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/SystemManager.h"

using namespace fixtures;
using namespace turned_pages;

namespace {

// Spacing and line weight vary from stave to stave, so no single size fits the page: spacing runs
// from 20 to 26 and weight from 2 to 4. The last stave, k = 11, has its top at 2980, spacing 24
// and weight 4.
void DrawTwelveStaves(CPageDrawer& drawer) {
  for (int k = 0; k < 12; ++k) drawer.Stave(230 + 250 * k, 20 + k % 7, 2 + k % 3, 200, 2350);
}

// The drift of every stave: its top line at the last sample against the first.
std::vector<int> Drifts(const TStaveTable& table) {
  std::vector<int> drifts;
  for (int s = 0; s < table.count; ++s) {
    const TStaveRecord& stave = table.staves[s];
    // The stave must have at least one sample, as sampleCount - 1 is used as an index; with
    // exactly one the drift is 0. A positive drift means the stave falls towards the right.
    drifts.push_back(stave.samples[stave.sampleCount - 1].y[0] - stave.samples[0].y[0]);
  }
  return drifts;
}

}  // namespace

TEST(SkewedPage, APageTurnedByOneDegreeReportsItsSkew) {
  CTestPage page(kWidth, kHeight);
  CPageDrawer drawer(page, 300, 1.0);
  DrawTwelveStaves(drawer);
  drawer.Speckle(2000);
  CPageRecognizer recogniser;
  CPageRun pageRun{recogniser};
  // AnalysePage is handed the bits alone, so the resolution and the bitmap's description have to
  // be in the state before the call.
  pageRun.State().SetResolution(k300DpiPpm, k300DpiPpm);
  pageRun.State().bitmap = page.Bitmap();
  ASSERT_EQ(CPageAnalysis(pageRun.State()).AnalysePage(page.Bits()), EStepResult::kDone);
  const TStaveTable& table = *pageRun.State().staveTable;
  EXPECT_EQ(table.count, 12);
  // The staves fall one pixel in about 57 columns; the end samples' lines
  // are read a little inside the ends, so the drift comes out a little short.
  EXPECT_GE(table.skew, 55);
  // The skew counts columns for one pixel of fall, so a drift read short makes it larger. Over
  // 2150 columns a fall of 37.5 pixels gives 57 and one of 35 gives 61, hence the wider room above
  // 57 than below it.
  EXPECT_LE(table.skew, 63);
}

TEST(SkewedPage, StaveSystemAndBarlineDetectionFillTheirProgressAndStopWhenCancelled) {
  CTestPage page(kWidth, kHeight);
  CPageDrawer drawer(page, 300, 1.0);
  DrawTwelveStaves(drawer);
  CPageRecognizer recogniser;
  CPageRun pageRun{recogniser};
  pageRun.State().SetResolution(k300DpiPpm, k300DpiPpm);
  pageRun.State().bitmap = page.Bitmap();
  CProgressTask staves(nullptr, nullptr, 0);
  ASSERT_EQ(CPageAnalysis(pageRun.State()).AnalysePage(page.Bits(), &staves), EStepResult::kDone);
  EXPECT_EQ(pageRun.State().staveTable->count, 12);
  EXPECT_DOUBLE_EQ(staves.GetFraction(), 1.0);
  EXPECT_EQ(staves.GetStageDepth(), 0U);
  // Each detection gets a task of its own, since the one before has already reached 1.0 and would
  // hide a search that reports nothing.
  CProgressTask barlines(nullptr, nullptr, 0);
  EXPECT_EQ(CBarlineDetection(pageRun.State()).GetBarlines(&barlines), EStepResult::kDone);
  EXPECT_DOUBLE_EQ(barlines.GetFraction(), 1.0);
  // Cancelled before either search starts and then given to both, so the depth and fraction
  // checked at the end cover the two early exits together.
  CProgressTask cancelled(nullptr, nullptr, 0);
  cancelled.Cancel();
  EXPECT_EQ(CBarlineDetection(pageRun.State()).GetBarlines(&cancelled), EStepResult::kFailed);
  // A cancelled search has not found the page empty.
  EXPECT_EQ(CPageAnalysis(pageRun.State()).AnalysePage(page.Bits(), &cancelled), EStepResult::kFailed);
  EXPECT_FALSE(pageRun.State().foundNoStaves);
  // Leaving early must still close each progress stage that was opened.
  EXPECT_EQ(cancelled.GetStageDepth(), 0U);
  EXPECT_LT(cancelled.GetFraction(), 1.0);
}

TEST(SkewedPage, TheDriverRecognisesATurnedPageOnItsRotatedRetryWithItsLinesLevel) {
  // 0.45 degrees: the staves are found and their drift asks for the turn; 1
  // degree: the page's angle asks for it before any stave is looked for.
  for (double turn : {0.45, 1.0}) {
    // Over the 2150 columns drawn, the lines drift about 17 pixels at 0.45 degrees and about 38 at
    // 1 degree, far beyond the 3 pixels allowed after the turn.
    SCOPED_TRACE(testing::Message() << turn << " degrees");
    RecordPtr record = MakeRecord(kWidth, kHeight, kPixelBilevel, 0);
    // Ink is a set bit in image records.
    CPageDrawer drawer(kWidth, kHeight, 300, [&record](int x, int y) { SetBit(record.get(), x, y); }, turn);
    DrawTwelveStaves(drawer);

    CVarentolio4Doc doc;
    doc.SetScore(std::make_unique<CScore>());
    CRecogList list;
    CRecogItem* item = list.AddTail(std::make_unique<CRecogItem>("turned.tif", 1));
    // The drawer's callback writes through record, so all drawing has to be finished before the
    // record is handed to the loader image.
    ASSERT_EQ(item->GetLoaderImage().SetImageFromHandle(&record), 0);
    item->GetLoaderImage().Normalize();
    ASSERT_TRUE(item->PrepareImages());
    for (CGear* gear : {&item->GetBilevelImage(), &item->GetGreyImage()}) {
      gear->GetHeader()->biXPelsPerMeter = k300DpiPpm;
      gear->GetHeader()->biYPelsPerMeter = k300DpiPpm;
    }

    struct Seen {
      int32_t firstAttempt;
      std::vector<int> drifts;
    };
    std::vector<Seen> recognised;
    SetSymbolSequence([&recognised](TPageState& page, TRecogJob& job) {
      // The drifts are copied out here because the stave table is reached through the page state,
      // which the test does not hold after the run.
      recognised.push_back({job.firstAttempt, Drifts(*page.staveTable)});
      return 1;
    });
    CMultiProgressTask task(1, 1, nullptr, nullptr);
    CRecognitionDriver driver(doc.GetScore(), &list, 0);
    const EStepResult result = driver.RunWorkers(&task);
    // Cleared before the first assertion that can leave the test, as the function refers to the
    // local vector.
    SetSymbolSequence({});

    EXPECT_EQ(result, EStepResult::kDone);
    // One entry for two attempts: the first attempt ends with the request to turn and does not
    // reach the symbol sequence.
    ASSERT_EQ(recognised.size(), 1u);
    EXPECT_EQ(recognised[0].firstAttempt, 0);
    EXPECT_EQ(recognised[0].drifts.size(), 12u);
    // Turned back by the page's measured angle, the lines lie level.
    for (int drift : recognised[0].drifts) EXPECT_LE(std::abs(drift), 3);
    ASSERT_EQ(doc.GetScore()->GetPartCount(), 1);
    // No barline or brace joins the drawn staves, so each one counts as a system.
    EXPECT_EQ(doc.GetScore()->GetPartAt(0)->GetGrid()->GetSystemCount(), 12);
  }
}

TEST_F(TurnedPages, PagesWithoutStavesAreReportedAndNotCounted) {
  CRecogList list;
  AddRecord(list, "scans/blank.tif", 1, DrawRecord(0, [](CPageDrawer&) {}));
  AddRecord(list, "scans/song.tif", 2, DrawRecord(2.5, [](CPageDrawer& drawer) { DrawSongPage(drawer, true); }));
  // Lines of words across the page, turned as the song.
  AddRecord(list, "scans/text.tif", 3, DrawRecord(2.5, [](CPageDrawer& drawer) {
              for (int y = 200; y < 3000; y += 60) drawer.Text(200, y, 60, 30);
            }));
  ASSERT_EQ(Run(list, 1), EStepResult::kDone);

  // Reports name the file without its folder, followed by the item's page number.
  const std::vector<std::string> reported{"blank.tif: no staves found on page 1", "text.tif: no staves found on page 3"};
  EXPECT_EQ(m_responder.asked, reported);
  TRecogSummary summary;
  m_driver->CollectStatistics(summary);
  EXPECT_EQ(summary.pages, 1);
  EXPECT_EQ(summary.systems, 4);
  EXPECT_EQ(summary.notRecognised, reported);
  // Checked before the lookup by page number below, which could itself add an entry.
  EXPECT_EQ(m_seen.size(), 1u);
  EXPECT_EQ(m_seen[2].systems, DrawnSystems());

  // A list of nothing but a blank page gives no score.
  CRecogList blank;
  AddRecord(blank, "blank.tif", 1, DrawRecord(0, [](CPageDrawer&) {}));
  EXPECT_EQ(Run(blank, 1), EStepResult::kFailed);
  m_driver->CollectStatistics(summary);
  // The summary still holds the first run's figures, so 0 pages and one report show that
  // collecting starts afresh instead of adding to them.
  EXPECT_EQ(summary.pages, 0);
  EXPECT_EQ(summary.notRecognised.size(), 1u);
}

TEST_F(TurnedPages, ATurnedPageFileBecomesAScoreThatSavesAndOpens) {
  // The process id keeps test runs going on at the same time from writing the same file.
  const std::string path = ::testing::TempDir() + "turned-song-" + std::to_string(::getpid()) + ".tif";
  RecordPtr record = DrawRecord(-3.5, [](CPageDrawer& drawer) { DrawSongPage(drawer, true); });
  // The resolution goes into the record before it is written, so that the page loaded from the
  // file carries it.
  ImageSetXDpi(record.get(), 300);
  ImageSetYDpi(record.get(), 300);
  ASSERT_EQ(WriteTiffFile(path.c_str(), record.get(), 1), 0);

  CRecogList list;
  CRecogItem* item = list.AddTail(std::make_unique<CRecogItem>(path, 1));
  ASSERT_TRUE(item->LoadImages(true));
  ASSERT_EQ(Run(list, 2), EStepResult::kDone);
  std::remove(path.c_str());
  EXPECT_TRUE(m_seen[1].turned);
  EXPECT_EQ(m_seen[1].systems, DrawnSystems());

  const std::vector<uint8_t> saved = ScoreBytes(*m_doc.GetScore());
  FileDocument loaded;
  ASSERT_EQ(LoadBytes(loaded, saved), ELoadStatus::kLoaded);
  const CScore& reopened = *loaded.doc.GetScore();
  EXPECT_EQ(DescribeScore(reopened), DescribeScore(*m_doc.GetScore()));
  ASSERT_EQ(reopened.GetPartCount(), 1);
  const CSystemManager& grid = *reopened.GetPartAt(0)->GetGrid();
  // The barlines split each of the four systems into its four bars.
  EXPECT_EQ(grid.GetSystemCount(), 16);
  // The widest system sets the count: a voice over a piano pair makes three staves, though two of
  // the systems have only two.
  EXPECT_EQ(grid.CountRegularStaves(), 3);
  std::string imagePath;
  int32_t imagePage = -1;
  ASSERT_TRUE(reopened.GetPartAt(0)->GetPageImages().GetImageInfo(0, imagePath, imagePage));
  EXPECT_EQ(imagePath, path);
  // The item was added as page 1, while the score counts image pages from 0.
  EXPECT_EQ(imagePage, 0);
}

TEST(SkewedPage, APageFileAloneRunsEveryStageAndATurnedPageRunsThemAgainTurnedAsAWorkerDoes) {
  TempDir dir;
  std::vector<std::string> all;
  // Taken from the stage table itself, so the expected list follows when a stage is added or
  // moved.
  for (const TPageStage& stage : GetPageStages()) all.emplace_back(stage.name);
  // A turned page stops after these two stages and then runs the whole list again, which puts the
  // start of the second attempt at index 2, the turnedFrom expected below.
  std::vector<std::string> turned = {"analyse page", "turn request"};
  turned.insert(turned.end(), all.begin(), all.end());
  struct Case {
    double turn;
    std::vector<std::string> ran;
    EPageResult result;
    bool turnRequested;
    size_t turnedFrom;
  };
  const Case cases[] = {{0.0, all, EPageResult::kRecognised, false, 0},
                        {1.0, turned, EPageResult::kRecognised, true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.turn << " degrees");
    RecordPtr record = MakeRecord(kWidth, kHeight, kPixelBilevel, 0);
    CPageDrawer drawer(kWidth, kHeight, 300, [&record](int x, int y) { SetBit(record.get(), x, y); }, c.turn);
    DrawTwelveStaves(drawer);
    ImageSetXDpi(record.get(), 300);
    ImageSetYDpi(record.get(), 300);
    // Both cases write the same name, the second replacing the first case's file.
    const std::string path = dir.File("page.tif");
    const TImageRec* pages[] = {record.get()};
    ASSERT_EQ(SaveImages(path.c_str(), pages, 1, kFormatTiffGroup4), kImageOk);

    const TPageStagesRun run = RecognisePageAlone(path, 1);
    ASSERT_TRUE(run.loaded);
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.skewRequest != 0, c.turnRequested);
    EXPECT_EQ(run.turnedFrom, c.turnedFrom);
    std::vector<std::string> ran;
    for (const TStageTime& time : run.stages) {
      ran.emplace_back(time.name);
      EXPECT_GE(time.seconds, 0.0) << time.name;
    }
    EXPECT_EQ(ran, c.ran);
    EXPECT_TRUE(run.failedStep.empty()) << run.failedStep;
  }
  // A file that cannot be opened is told apart from a page that failed by the loaded flag.
  EXPECT_FALSE(RecognisePageAlone(dir.File("missing.tif"), 1).loaded);
}
