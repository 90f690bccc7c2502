#pragma once
// The round trip's run: the source score imported, its pages drawn (worn
// when asked), handed to the recognition driver as page files give them and
// the recognised score held against the source. The test and the accuracy
// benchmark both run it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>

#include "app/document/Varentolio4Doc.h"
#include "app/progress/MultiProgressTask.h"
#include "app/progress/WorkerRequests.h"
#include "images/ImageFixtures.h"
#include "images/gear/Gear.h"
#include "images/library/ImageRec.h"
#include "recognition/pipeline/RecogList.h"
#include "recognition/pipeline/RecognitionDriver.h"
#include "recognition/pipeline/RoundTripScore.h"
#include "score/model/Score.h"
#include "support/TruthPage.h"

namespace roundtrip {

constexpr int kTripMeasures = 16;

// Every question of the run answered with OK, as a user who reads on would.
struct TripAnswers : IWorkerRequests {
  int WorkerMessageBox(const std::string&, const std::string&) override { return 1; }
  void SetBusy(bool) override {}
};

// The page as a page file gives it: a bilevel record, ink as set bits.
inline void AddTripPage(CRecogList& list, const TPageInk& page, int dpi, int number) {
  fixtures::RecordPtr record = fixtures::MakeRecord(page.width, page.height, kPixelBilevel, 0);
  for (int y = 0; y < page.height; ++y) {
    const uint8_t* grey = page.grey.data() + static_cast<size_t>(y) * static_cast<size_t>(page.width);
    uint8_t* bits = ImageGetRow(record.get(), y);
    for (int x = 0; x < page.width; ++x) {
      if (grey[x] < 128) bits[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
  }
  CRecogItem* item = list.AddTail(std::make_unique<CRecogItem>("trip.bmp", number));
  ASSERT_EQ(item->GetLoaderImage().SetImageFromHandle(&record), 0);
  item->GetLoaderImage().Normalize();
  ASSERT_TRUE(item->PrepareImages());
  const auto ppm = static_cast<int32_t>(dpi * 10000 / 254);
  for (CGear* gear : {&item->GetBilevelImage(), &item->GetGreyImage()}) {
    gear->GetHeader()->biXPelsPerMeter = ppm;
    gear->GetHeader()->biYPelsPerMeter = ppm;
  }
}

class CRoundTripRun : public ::testing::Test {
 public:
  void SetUp() override {
    previous = SetWorkerRequests(&answers);
    ASSERT_TRUE(ImportRoundTripScore(source, dir.File("trip.musicxml"), kTripMeasures));
  }
  void TearDown() override { SetWorkerRequests(previous); }

  // Every page of the source drawn at dpi, worn when a degradation is given,
  // and recognised into a new score.
  TRoundTripFigures Recognise(int dpi, const TTruthDegradation* wear = nullptr) {
    return RecogniseScore(*source.GetScore(), dpi, wear);
  }
  TRoundTripFigures RecogniseScore(CScore& score, int dpi, const TTruthDegradation* wear) {
    CRecogList list;
    const int pages = CountScorePages(score, dpi);
    for (int p = 0; p < pages; ++p) {
      TPageInk page = DrawScorePage(score, p, dpi);
      if (wear) DegradePage(page, *wear);
      AddTripPage(list, page, dpi, p + 1);
    }
    recognised.SetScore(std::make_unique<CScore>());
    CMultiProgressTask task(1, static_cast<int32_t>(list.GetCount()), nullptr, nullptr);
    CRecognitionDriver driver(recognised.GetScore(), &list, task.GetExtra());
    EXPECT_EQ(driver.RunWorkers(&task), EStepResult::kDone);
    const TRoundTripFigures figures = CompareScores(score, *recognised.GetScore());
    std::printf("round trip at %d dpi, %d page(s):\n%s", dpi, pages, figures.Describe().c_str());
    return figures;
  }

  fixtures::TempDir dir;
  TripAnswers answers;
  IWorkerRequests* previous = nullptr;
  CVarentolio4Doc source;
  CVarentolio4Doc recognised;
};

}  // namespace roundtrip
