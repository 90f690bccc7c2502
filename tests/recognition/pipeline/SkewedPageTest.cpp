#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "app/progress/MultiProgressTask.h"
#include "images/ImageFixtures.h"
#include "images/gear/Gear.h"
#include "images/library/ImageRec.h"
#include "recognition/pipeline/PageAnalysisStandIns.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/RecogJob.h"
#include "recognition/pipeline/RecogList.h"
#include "recognition/pipeline/RecognitionDriver.h"
#include "recognition/pipeline/StaveTable.h"
#include "recognition/pipeline/TestPage.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/SystemManager.h"

using namespace fixtures;

namespace {

constexpr int kWidth = 2550;
constexpr int kHeight = 3300;
constexpr int32_t k300DpiPpm = 11811;

void DrawTwelveStaves(CPageDrawer& drawer) {
  for (int k = 0; k < 12; ++k) drawer.Stave(230 + 250 * k, 20 + k % 7, 2 + k % 3, 200, 2350);
}

// The drift of every stave: its top line at the last sample against the first.
std::vector<int> Drifts(const TStaveTable& table) {
  std::vector<int> drifts;
  for (int s = 0; s < table.count; ++s) {
    const TStaveRecord& stave = table.staves[s];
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
  recogniser.SetResolution(k300DpiPpm, k300DpiPpm);
  recogniser.SetPageBitmap(page.Bitmap());
  ASSERT_EQ(recogniser.AnalysePage(page.Bits()), 1);
  const TStaveTable& table = *recogniser.GetStaveTable();
  EXPECT_EQ(table.count, 12);
  // The staves fall one pixel in about 57 columns; the end samples' lines
  // are read a little inside the ends, so the drift comes out a little short.
  EXPECT_GE(table.skew, 55);
  EXPECT_LE(table.skew, 63);
}

TEST(SkewedPage, TheDriverRecognisesATurnedPageOnItsRotatedRetry) {
  RecordPtr record = MakeRecord(kWidth, kHeight, kPixelBilevel, 0);
  // Ink is a set bit in image records.
  CPageDrawer drawer(kWidth, kHeight, 300, [&record](int x, int y) { SetBit(record.get(), x, y); }, 1.0);
  DrawTwelveStaves(drawer);

  CVarentolio4Doc doc;
  doc.SetScore(std::make_unique<CScore>());
  CRecogList list;
  CRecogItem* item = list.AddTail(std::make_unique<CRecogItem>("turned.tif", 1));
  TImageRec* cell = record.get();
  ASSERT_EQ(item->GetLoaderImage().SetImageFromHandle(&cell), 0);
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
  SetSymbolSequence([&recognised](CPageRecognizer& recogniser, TRecogJob& job) {
    recognised.push_back({job.firstAttempt, Drifts(*recogniser.GetStaveTable())});
    return 1;
  });
  CMultiProgressTask task(1, 1, nullptr, nullptr);
  CRecognitionDriver driver(doc.GetScore(), &list, 0);
  const int result = driver.RunWorkers(&task);
  SetSymbolSequence({});

  EXPECT_EQ(result, 1);
  ASSERT_EQ(recognised.size(), 1u);
  EXPECT_EQ(recognised[0].firstAttempt, 0);
  EXPECT_EQ(recognised[0].drifts.size(), 12u);
  for (int drift : recognised[0].drifts) EXPECT_LE(std::abs(drift), 15);
  ASSERT_EQ(doc.GetScore()->GetPartCount(), 1);
  EXPECT_EQ(doc.GetScore()->GetPartAt(0)->GetGrid()->GetSystemCount(), 12);
}
