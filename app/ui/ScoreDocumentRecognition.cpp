// A new score document made by recognition: the pages gathered in the Begin
// Recognition dialog, measured, recognised on worker threads under the
// progress window, and the score laid out, named and placed.

#include <wx/app.h>
#include <wx/utils.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "app/application/ProgramGlobals.h"
#include "app/application/Varentolio4App.h"
#include "app/progress/MultiProgressTask.h"
#include "app/ui/MainFrame.h"
#include "app/ui/RecognitionCommands.h"
#include "app/ui/ScoreDocument.h"
#include "app/ui/dialogs/RecognitionDlg.h"
#include "display/ui/Varentolio4View.h"
#include "editing/controller/SurfaceTextMeasure.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/MessageBox.h"
#include "recognition/pipeline/RecogList.h"
#include "recognition/pipeline/RecogResults.h"
#include "recognition/pipeline/RecognitionDriver.h"
#include "score/model/Score.h"

namespace {

// The request bits a cancelled recognition clears: recognise, convert and
// the four that only a recognition's road reads.
constexpr uint32_t kRecognitionRequestBits = 0xA033;
constexpr int32_t kLastFolderSetting = 266;
// "These pages are left out of the recognition:%s" (a line a page).
constexpr long kStringPagesLeftOut = 9291;

int ProcessorCount() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

}  // namespace

// What the job's worker thread builds: the score stays the job's until the
// user-interface thread takes it, so the document's windows never see it
// half made.
struct TRecognitionJob {
  CRecogList* pages = nullptr;
  std::unique_ptr<CScore> score;
  CScoreDocument::TRecognitionSummary summary{};
};

std::string RecognitionTitle(CRecogList& pages) {
  const CRecogItem* first = pages.GetFirst();
  return (first ? first->GetPath() : std::string()) + ".zid";
}

std::string RecognitionPath(const std::string& folder, const std::string& title) {
  if (folder.empty()) return title;
  return folder.back() == '/' ? folder + title : folder + "/" + title;
}

std::unique_ptr<CRecogList> CScoreDocument::PreparePageList() {
  auto pages = std::make_unique<CRecogList>();
  CRecognitionDlg dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
  dialog.SetOutputList(pages.get());
  if (dialog.DoModal() != wxID_OK) return nullptr;
  std::string leftOut;
  for (CRecogItem* item = pages->GetFirst(); item; item = pages->GetNext()) {
    // Each page is read once for its size and let go; a page that does not
    // read is left out, and the user is told which and why.
    if (item->Measure()) {
      pages->WidenLargestPage(*item);
    } else if (item->GetPageNumber() > 0) {
      leftOut += "\n" + item->GetPath() + ", page " + std::to_string(item->GetPageNumber()) + ": " +
                 item->GetLoadFailure();
    }
  }
  if (!leftOut.empty()) {
    std::string text = LoadString(kStringPagesLeftOut);
    const size_t slot = text.find("%s");
    if (slot != std::string::npos) text.replace(slot, 2, leftOut);
    (void)ShowMessage(text, EMessageIcon::kExclamation);  // OK is the only answer
  }
  return pages;
}

int CScoreDocument::NewFromRecognition() {
  std::unique_ptr<CRecogList> pages = PreparePageList();
  if (!pages) {
    if (g_pApp) g_pApp->m_nDocRequestFlags &= ~kRecognitionRequestBits;
    return 0;
  }
  return RecognisePageList(std::move(pages));
}

int32_t CScoreDocument::RunRecognitionJob(CMultiProgressTask& task, void* data) {
  auto& job = *static_cast<TRecognitionJob*>(data);
  CRecognitionDriver driver(job.score.get(), job.pages, task.GetExtra());
  if (driver.RunWorkers(&task) != EStepResult::kDone) return 0;
  TRecogSummary found;
  driver.CollectStatistics(found);
  job.summary = {found.systems,       found.pages,         found.largestStaves, found.largestCount,
                 found.largestPage,   found.smallestStaves, found.smallestCount, found.smallestPage};
  return 1;
}

int CScoreDocument::RecognisePageList(std::unique_ptr<CRecogList> pages) {
  if (!pages) return 0;
  const wxBusyCursor wait;
  TRecognitionJob job;
  job.pages = pages.get();
  job.score = std::make_unique<CScore>();
  job.score->SetDocument(this);
  // One page gives a divisor of 0, which the task reads as 1.
  const auto divisor = static_cast<int32_t>(pages->GetCount()) - 1;
  CMultiProgressTask task(ProcessorCount(), std::max(0, divisor), RunRecognitionJob, &job);
  task.SetExtra(0);
  const int32_t result = task.Run();
  const std::string title = RecognitionTitle(*pages);
  pages.reset();
  if (result == 0) return 0;
  m_recognitionSummary = job.summary;
  SetScore(std::move(job.score));
  auto* view = dynamic_cast<CVarentolio4View*>(GetFirstView());
  if (!view) return 0;
  CScore& score = *GetScore();
  if (CDeviceContext* dc = view->GetDeviceContext()) {
    score.PrepareAndRebuild(CSurfaceTextMeasure(dc, &score.GetTextStyles()));
  } else {
    // Without a surface yet the texts keep the sizes they were built with.
    (void)score.RebuildPages(nullptr);
    (void)score.RebuildPages(nullptr);
  }
  NameRecognisedScore(title);
  return result;
}

void CScoreDocument::NameRecognisedScore(const std::string& title) {
  const std::string folder = g_pApp ? g_pApp->GetSettingString(kLastFolderSetting) : std::string();
  const std::string path = RecognitionPath(folder, title);
  // Nothing of the recognised score is on disk yet: closing it asks.
  Modify(true);
  std::error_code error;
  // A file already there is never overwritten by a save that does not ask.
  if (std::filesystem::exists(path, error) || error) return;
  SetTitle(wxString::FromUTF8(title));
  SetFilename(wxString::FromUTF8(path), true);
  // Saved to its path without a question, as a named document is.
  SetDocumentSaved(true);
}
