#pragma once

// A recognition worker outside any run, with its page builder and one blank
// bilevel page (a set bit is paper to the recogniser), 300 dpi unless told:
// what the tests of a page's stages and steps recognise.

#include <cstdint>
#include <memory>

#include "app/document/Varentolio4Doc.h"
#include "images/ImageFixtures.h"
#include "images/library/ImageRec.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/page/RecogJob.h"
#include "recognition/pipeline/RecogList.h"
#include "recognition/pipeline/RecogResults.h"
#include "recognition/pipeline/RecogThread.h"
#include "recognition/pipeline/RecognitionDriver.h"
#include "recognition/emission/ScoreCursor.h"
#include "score/model/Score.h"

namespace fixtures {

inline constexpr int32_t kRig300DpiPpm = 11811;

struct WorkerRig {
  explicit WorkerRig(int width = 1200, int height = 1600, int32_t ppm = kRig300DpiPpm)
      : page(MakeRecord(width, height, kPixelBilevel, 0xFF)) {
    doc.SetScore(std::make_unique<CScore>());
    driver = std::make_unique<CRecognitionDriver>(doc.GetScore(), &list, 0);
    worker = std::make_unique<CRecogThread>(driver.get(), 0);
    builder = driver->GetResults().NewPage();
    builder->NewPart();
    worker->SetPageBuilder(builder);
    page->header->biXPelsPerMeter = ppm;
    page->header->biYPelsPerMeter = ppm;
    SetJobPath(job, "page.tif");
    job.pageNumber = 1;
    job.pageHeader = page->header;
    job.firstAttempt = 1;
  }
  WorkerRig(const WorkerRig&) = delete;
  WorkerRig& operator=(const WorkerRig&) = delete;

  EPageResult Recognise() { return Recogniser().RecognizePage(job, nullptr); }
  CPageRecognizer& Recogniser() { return worker->GetRecognizer(); }

  CVarentolio4Doc doc;
  CRecogList list;
  std::unique_ptr<CRecognitionDriver> driver;
  std::unique_ptr<CRecogThread> worker;
  CScoreCursor* builder = nullptr;
  RecordPtr page;
  TRecogJob job{};
};

}  // namespace fixtures
