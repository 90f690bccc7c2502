#pragma once
// Drawn 300-dpi song pages, turned, recognised by the driver with as many
// workers as asked: the systems each page showed when it reached the
// symbols, and whether it got there on a turned retry. Shared by the
// recognition tests and the accuracy benchmark.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "app/progress/MultiProgressTask.h"
#include "app/progress/WorkerRequests.h"
#include "images/ImageFixtures.h"
#include "images/library/ImageRec.h"
#include "recognition/page/RecogJob.h"
#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/PageAnalysisStandIns.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/RecogList.h"
#include "recognition/pipeline/RecognitionDriver.h"
#include "recognition/pipeline/SongPage.h"
#include "score/model/Score.h"

namespace turned_pages {

using namespace fixtures;

inline constexpr int kWidth = 2550;
inline constexpr int kHeight = 3300;
inline constexpr int32_t k300DpiPpm = 11811;


// Answers every question at once with OK and keeps what was asked.
struct OkResponder : IWorkerRequests {
  int WorkerMessageBox(const std::string& text, const std::string&) override {
    std::lock_guard lock(mutex);
    asked.push_back(text);
    return 1;
  }
  void SetBusy(bool) override {}
  std::mutex mutex;
  std::vector<std::string> asked;
};

// What a recognised page held: its systems' stave counts, and whether it was
// recognised on a turned retry.
struct TPageSeen {
  std::vector<int> systems;
  bool turned = false;
};

inline std::vector<int> SystemSizes(const TStaveTable& table) {
  std::vector<int> sizes;
  for (int s = 0; s < table.count; ++s) {
    if (sizes.empty() || !(table.staves[s].groupFlags & kGroupContinues)) sizes.push_back(0);
    ++sizes.back();
  }
  return sizes;
}

inline std::vector<int> DrawnSystems() {
  std::vector<int> sizes;
  for (const TSongSystem& system : SongPageSystems()) sizes.push_back(system.staves);
  return sizes;
}

// A 300-dpi page record as pages come from files (ink as set bits), drawn by
// the function.
inline RecordPtr DrawRecord(double degrees, const std::function<void(CPageDrawer&)>& draw) {
  RecordPtr record = MakeRecord(kWidth, kHeight, kPixelBilevel, 0);
  TImageRec* page = record.get();
  CPageDrawer drawer(
      kWidth, kHeight, 300, [page](int x, int y) { SetBit(page, x, y); }, degrees,
      [page](int x, int y) { SetBit(page, x, y, false); });
  draw(drawer);
  return record;
}

// A noisy song page turned by the degrees, photographed: a faded margin
// runs down its left edge, unturned.
inline RecordPtr DrawPhotograph(double degrees) {
  RecordPtr record = DrawRecord(degrees, [](CPageDrawer& drawer) { DrawSongPage(drawer, true); });
  TImageRec* page = record.get();
  DrawFadedMargin(kHeight, [page](int x, int y) { SetBit(page, x, y); });
  return record;
}

inline CRecogItem* AddRecord(CRecogList& list, const std::string& path, int32_t page, RecordPtr record) {
  CRecogItem* item = list.AddTail(std::make_unique<CRecogItem>(path, page));
  EXPECT_EQ(item->GetLoaderImage().SetImageFromHandle(&record), 0);
  item->GetLoaderImage().Normalize();
  EXPECT_TRUE(item->PrepareImages());
  for (CGear* gear : {&item->GetBilevelImage(), &item->GetGreyImage()}) {
    gear->GetHeader()->biXPelsPerMeter = k300DpiPpm;
    gear->GetHeader()->biYPelsPerMeter = k300DpiPpm;
  }
  return item;
}

// Pages recognised by the driver; the systems of every page that reached
// the symbols, by page number.
class TurnedPages : public ::testing::Test {
 protected:
  void SetUp() override {
    SetWorkerRequests(&m_responder);
    SetSymbolSequence([this](TPageState& page, TRecogJob& job) {
      std::lock_guard lock(m_mutex);
      m_seen[job.pageNumber] = {SystemSizes(*page.staveTable), job.firstAttempt == 0};
      return 1;
    });
  }
  void TearDown() override {
    SetSymbolSequence({});
    SetWorkerRequests(nullptr);
  }

  // The list's pages into the document's new score; the driver's result.
  EStepResult Run(CRecogList& list, int workers) {
    m_doc.SetScore(std::make_unique<CScore>());
    CMultiProgressTask task(workers, static_cast<int32_t>(list.GetCount()), nullptr, nullptr);
    m_driver = std::make_unique<CRecognitionDriver>(m_doc.GetScore(), &list, 0);
    return m_driver->RunWorkers(&task);
  }

  OkResponder m_responder;
  CVarentolio4Doc m_doc;
  std::unique_ptr<CRecognitionDriver> m_driver;
  std::mutex m_mutex;
  std::map<int32_t, TPageSeen> m_seen;
};


}  // namespace turned_pages
