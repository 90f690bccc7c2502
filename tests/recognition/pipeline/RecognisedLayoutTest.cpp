// A recognised score laid out as its pages were printed: a score made in
// code is drawn page by page at 300 dpi, handed over as a page file gives it
// (the image library's resolution, dpi times 39 pixels per metre) and
// recognised through the driver; every page and every system of the result
// holds the bars that the drawn page held.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "app/progress/MultiProgressTask.h"
#include "app/progress/WorkerRequests.h"
#include "images/ImageFixtures.h"
#include "images/gear/Gear.h"
#include "images/library/ImageRec.h"
#include "recognition/pipeline/RecogList.h"
#include "recognition/pipeline/RecognitionDriver.h"
#include "recognition/pipeline/RoundTripScore.h"
#include "score/layout/Page.h"
#include "score/layout/PageLine.h"
#include "score/model/Score.h"

namespace {

constexpr int kLayoutDpi = 300;
constexpr int kLayoutMeasures = 20;

struct LayoutAnswers : IWorkerRequests {
  int WorkerMessageBox(const std::string&, const std::string&) override { return 1; }
  void SetBusy(bool) override {}
};

// Bars of every system, page by page.
std::vector<std::vector<int>> SystemsByPage(CScore& score) {
  (void)score.RebuildPages(nullptr);
  std::vector<std::vector<int>> pages;
  for (const CPage* page : score.GetPages()) {
    std::vector<int> lines;
    for (int32_t l = 0; l < page->GetLineCount(); ++l) lines.push_back(page->GetLine(l)->GetColumnCount());
    pages.push_back(std::move(lines));
  }
  return pages;
}

void AddLibraryPage(CRecogList& list, const TPageInk& page, int number) {
  fixtures::RecordPtr record = fixtures::MakeRecord(page.width, page.height, kPixelBilevel, 0);
  for (int y = 0; y < page.height; ++y) {
    for (int x = 0; x < page.width; ++x) {
      if (page.IsInk(x, y)) fixtures::SetBit(record.get(), x, y);
    }
  }
  CRecogItem* item = list.AddTail(std::make_unique<CRecogItem>("layout.tif", number));
  ASSERT_EQ(item->GetLoaderImage().SetImageFromHandle(&record), 0);
  item->GetLoaderImage().Normalize();
  ASSERT_TRUE(item->PrepareImages());
  for (CGear* gear : {&item->GetBilevelImage(), &item->GetGreyImage()}) {
    ImageSetXDpi(gear->GetImage(), kLayoutDpi);
    ImageSetYDpi(gear->GetImage(), kLayoutDpi);
  }
}

TEST(RecognisedLayout, PagesAndSystemsStayAsPrinted) {
  LayoutAnswers answers;
  IWorkerRequests* previous = SetWorkerRequests(&answers);
  fixtures::TempDir dir;
  CVarentolio4Doc source;
  ASSERT_TRUE(ImportRoundTripScore(source, dir.File("layout.musicxml"), kLayoutMeasures));
  CScore& score = *source.GetScore();
  const std::vector<std::vector<int>> printed = SystemsByPage(score);
  ASSERT_GE(printed.size(), 2u);

  CRecogList list;
  for (int p = 0; p < static_cast<int>(printed.size()); ++p) {
    AddLibraryPage(list, DrawScorePage(score, p, kLayoutDpi), p + 1);
  }
  CVarentolio4Doc recognised;
  recognised.SetScore(std::make_unique<CScore>());
  CMultiProgressTask task(1, static_cast<int32_t>(list.GetCount()), nullptr, nullptr);
  CRecognitionDriver driver(recognised.GetScore(), &list, task.GetExtra());
  EXPECT_EQ(driver.RunWorkers(&task), EStepResult::kDone);
  SetWorkerRequests(previous);

  EXPECT_EQ(SystemsByPage(*recognised.GetScore()), printed);
  // The notes came back as well: the layout rests on what was read.
  const TRoundTripFigures figures = CompareScores(score, *recognised.GetScore());
  EXPECT_GE(figures.notes.Percent(), 90.0) << figures.Describe();
}

}  // namespace
