#pragma once
// A page file recognised through the driver as Begin Recognition recognises
// one; the new score is handed to read.

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/document/Varentolio4Doc.h"
#include "app/progress/MultiProgressTask.h"
#include "app/progress/WorkerRequests.h"
#include "recognition/pipeline/RecogList.h"
#include "recognition/pipeline/RecognitionDriver.h"
#include "score/model/Score.h"

// Every question the recognition asks takes its first answer.
struct TEngravedPageAnswers : IWorkerRequests {
  int WorkerMessageBox(const std::string&, const std::string&) override { return 1; }
  void SetBusy(bool) override {}
};

inline void RecogniseEngravedPage(const std::string& path, const std::function<void(const CScore&)>& read) {
  TEngravedPageAnswers answers;
  IWorkerRequests* previous = SetWorkerRequests(&answers);
  CRecogList list;
  CRecogItem* item = list.AddTail(std::make_unique<CRecogItem>(path, 1));
  EXPECT_TRUE(item->LoadImages(true)) << path;
  list.WidenLargestPage(*item);
  CVarentolio4Doc recognised;
  recognised.SetScore(std::make_unique<CScore>());
  CMultiProgressTask task(1, static_cast<int32_t>(list.GetCount()), nullptr, nullptr);
  CRecognitionDriver driver(recognised.GetScore(), &list, task.GetExtra());
  EXPECT_EQ(driver.RunWorkers(&task), EStepResult::kDone) << path;
  SetWorkerRequests(previous);
  read(*recognised.GetScore());
}
