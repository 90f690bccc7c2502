// Printed pages as users bring them, recognised through the driver as Begin
// Recognition does and held against the MusicXML they were printed from: a
// piece whose one short staff ends left of the page's middle, a page of
// grey levels on darkening paper, and a page of 150 dpi.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/document/Varentolio4Doc.h"
#include "app/progress/MultiProgressTask.h"
#include "app/progress/WorkerRequests.h"
#include "images/ImageFixtures.h"
#include "images/library/ImageFiles.h"
#include "images/library/ImageRec.h"
#include "import/ScoreDocumentImport.h"
#include "recognition/pipeline/RecogList.h"
#include "recognition/pipeline/RecognitionDriver.h"
#include "recognition/pipeline/RoundTripScore.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/ScoreImportReport.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

struct TInputAnswers : IWorkerRequests {
  int WorkerMessageBox(const std::string&, const std::string&) override { return 1; }
  void SetBusy(bool) override {}
};

std::string DataFile(const std::string& name) { return std::string(TEST_DATA_DIR) + "/recognition/" + name; }

// The right edge of the widest page-image rectangle of the score's measures.
int32_t WidestImageRight(const CScore& score) {
  int32_t right = 0;
  for (int p = 0; p < score.GetPartCount(); ++p) {
    const CSystemManager* grid = score.GetPartAt(p)->GetGrid();
    for (int32_t i = 0; grid && i < grid->GetSystemCount(); ++i) {
      const CSystem* system = grid->GetSystem(i);
      for (int32_t k = 0; k < system->GetMeasureCount(); ++k) {
        const CMeasure* measure = system->GetMeasure(k);
        if (measure && measure->GetPageImageRect().HasRect()) {
          right = std::max(right, measure->GetPageImageRect().right);
        }
      }
    }
  }
  return right;
}

// The page file recognised into a new score and compared with its source;
// widestRight, when given, receives WidestImageRight of the score.
TRoundTripFigures RecognisePageFile(const std::string& page, const std::string& truthFile,
                                    int32_t* widestRight = nullptr) {
  TInputAnswers answers;
  IWorkerRequests* previous = SetWorkerRequests(&answers);
  CVarentolio4Doc truth;
  TScoreImportReport report;
  EXPECT_TRUE(OpenImportedScore(truth, truthFile, report)) << truthFile;
  CRecogList list;
  CRecogItem* item = list.AddTail(std::make_unique<CRecogItem>(page, 1));
  EXPECT_TRUE(item->LoadImages(true)) << item->GetLoadFailure();
  list.WidenLargestPage(*item);
  CVarentolio4Doc recognised;
  recognised.SetScore(std::make_unique<CScore>());
  CMultiProgressTask task(1, 1, nullptr, nullptr);
  CRecognitionDriver driver(recognised.GetScore(), &list, task.GetExtra());
  EXPECT_EQ(driver.RunWorkers(&task), EStepResult::kDone) << page;
  SetWorkerRequests(previous);
  if (widestRight) *widestRight = WidestImageRight(*recognised.GetScore());
  return CompareScores(*truth.GetScore(), *recognised.GetScore());
}

// The bilevel page as a scanner in poor light gives it: grey, each pixel
// weighed 4 to 1 with its four neighbours (soft edges), on paper that goes
// from 96 % white at the right edge to the given share at the left, written
// as a grey TIFF file of the page's resolution.
void WriteShadedGreyPage(const std::string& bilevelPath, const std::string& greyPath, double leftPaper) {
  TImageRecPtr page;
  int count = 0;
  int format = 0;
  ASSERT_TRUE(LoadImagePage(bilevelPath.c_str(), 0, 0, page, &count, &format).Ok());
  const int w = ImageGetWidth(page.get());
  const int h = ImageGetHeight(page.get());
  auto ink = [&](int x, int y) {
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    return (ImageGetRow(page.get(), y)[x >> 3] >> (7 - (x & 7))) & 1;
  };
  fixtures::RecordPtr grey = fixtures::MakeRecord(w, h, kPixelGrey, 255);
  for (int y = 0; y < h; ++y) {
    uint8_t* row = ImageGetRow(grey.get(), y);
    for (int x = 0; x < w; ++x) {
      const int inked = 4 * ink(x, y) + ink(x - 1, y) + ink(x + 1, y) + ink(x, y - 1) + ink(x, y + 1);
      const double paper = 255 * (leftPaper + (0.96 - leftPaper) * x / (w - 1));
      row[x] = static_cast<uint8_t>(paper * (8 - inked) / 8);
    }
  }
  ImageSetXDpi(grey.get(), ImageGetXDpi(page.get()));
  ImageSetYDpi(grey.get(), ImageGetYDpi(page.get()));
  ASSERT_EQ(WriteTiffFile(greyPath.c_str(), grey.get(), TiffCompressionOfFormat(kFormatTiffLzw)), kImageOk);
}

struct TStavesCase {
  const char* page;
  const char* truth;
};

}  // namespace

// A staff that stops short of the page's middle is a staff all the same: a
// one-bar piece of 681 pixels on a page 2480 wide gives its stave, its notes
// and its barline, and a last system of one bar below a full one gives its
// bar too (stave detection looked for lines only around the middle: the
// first page gave no score, the second lost its last bar without a word).
TEST(PageInput, AStaffThatEndsLeftOfThePageMiddleIsRecognised) {
  const TStavesCase cases[] = {
      {"short-staff-300.tif", "short-staff.musicxml"},
      {"last-system-300.tif", "last-system.musicxml"},
  };
  for (const TStavesCase& c : cases) {
    SCOPED_TRACE(c.page);
    const TRoundTripFigures figures = RecognisePageFile(DataFile(c.page), DataFile(c.truth));
    EXPECT_EQ(figures.recognisedStaves, figures.sourceStaves) << figures.Describe();
    EXPECT_EQ(figures.notes.found, figures.notes.total) << figures.Describe();
    EXPECT_EQ(figures.barlines.found, figures.barlines.total) << figures.Describe();
  }
}

// A grey page reads as the same page made bilevel, its paper white or
// shaded to less than half white at one edge (one threshold for the whole
// page made the shaded side black and found no stave).
TEST(PageInput, AGreyPageOnShadedPaperReadsAsTheBilevelPage) {
  fixtures::TempDir dir;
  const std::string bilevel = DataFile("piano-system-300.tif");
  const std::string truth = DataFile("piano-system.musicxml");
  const TRoundTripFigures printed = RecognisePageFile(bilevel, truth);
  for (double leftPaper : {0.96, 0.45}) {
    SCOPED_TRACE(testing::Message() << "paper " << leftPaper << " at the left");
    const std::string grey = dir.File("grey.tif");
    WriteShadedGreyPage(bilevel, grey, leftPaper);
    const TRoundTripFigures figures = RecognisePageFile(grey, truth);
    EXPECT_EQ(figures.recognisedStaves, printed.recognisedStaves) << figures.Describe();
    EXPECT_EQ(figures.notes.found, printed.notes.found) << figures.Describe();
    EXPECT_EQ(figures.barlines.found, printed.barlines.found) << figures.Describe();
  }
}

// A page of 150 dpi (a staff space of 7 pixels) reads as the same music
// printed at 300 dpi: it is enlarged before the recogniser, whose lengths
// are those of 300 dpi, sees it (as it was, 4 of its 32 notes were lost).
// The score keeps its bars' places in the page image's own pixels.
TEST(PageInput, APageOf150DpiReadsAsThePageOf300Dpi) {
  const std::string truth = DataFile("piano-system.musicxml");
  const TRoundTripFigures printed = RecognisePageFile(DataFile("piano-system-300.tif"), truth);
  int32_t widest = 0;
  const TRoundTripFigures low = RecognisePageFile(DataFile("piano-system-150.tif"), truth, &widest);
  EXPECT_EQ(low.recognisedStaves, printed.recognisedStaves) << low.Describe();
  EXPECT_EQ(low.notes.found, printed.notes.found) << low.Describe();
  EXPECT_EQ(low.barlines.found, printed.barlines.found) << low.Describe();
  // The page image is 1240 pixels wide; its last barline stands near 1180.
  EXPECT_GT(widest, 1000);
  EXPECT_LE(widest, 1240);
}
