#include "app/ui/RecognitionCommands.h"

#include <set>

#include "app/application/ProgramGlobals.h"
#include "app/application/StartupPlan.h"
#include "app/application/Varentolio4App.h"
#include "app/ui/ScoreDocument.h"
#include "app/ui/VarentolioApp.h"
#include "app/ui/MainFrame.h"
#include "app/ui/dialogs/RecognitionDlg.h"
#include "app/ui/dialogs/SummaryAfterRecogDlg.h"
#include "editing/undo/CommandIds.h"
#include "score/layout/PageImageList.h"
#include "score/model/Score.h"

namespace {

constexpr int32_t kShowSystemReportOption = 8249;

// The recognise request through the score template. The new score's window
// runs what follows a recognition once the document is ready.
wxDocument* RunRecognitionRequest() {
  if (!g_pApp) return nullptr;
  g_pApp->m_nDocRequestFlags |= CScoreDocument::kRequestRecognize;
  wxDocument* document = wxGetApp().NewDocument();
  // A document that could not be made never read the request.
  g_pApp->m_nDocRequestFlags &= ~CScoreDocument::kRequestRecognize;
  return document;
}

// Each file that the score's pages come from, once, as an image document.
void OpenPageImages(const CScore& score) {
  std::vector<TPageImageRow> rows;
  score.ListPageImages(rows);
  std::set<std::string> opened;
  for (const TPageImageRow& row : rows) {
    if (row.path.empty() || !opened.insert(row.path).second) continue;
    (void)wxGetApp().OpenDocumentFile(row.path);  // a file that does not open reports itself
  }
}

void ShowLargestSystem(CScoreDocument& document) {
  wxView* view = document.GetFirstView();
  if (!view) return;
  wxCommandEvent command(wxEVT_MENU, cmd::kSystemManager);
  (void)view->ProcessEvent(command);  // a view without the command stays as it is
}

}  // namespace

void InstallRecognitionCommands(wxWindow& mainWindow) {
  (void)CScoreDocument::RecognitionRunnerHook().Exchange(
      [](CScoreDocument& document) { return document.NewFromRecognition(); });
  mainWindow.Bind(wxEVT_MENU, [](wxCommandEvent&) { (void)RunRecognitionRequest(); },
                  static_cast<int>(cmd::kRecognition));
}

wxDocument* RecognisePageFiles(const std::vector<std::string>& files) {
  CRecognitionDlg::OfferFilesNextTime(files);
  wxDocument* document = RunRecognitionRequest();
  // Files the dialog never took are not offered to a later one.
  CRecognitionDlg::OfferFilesNextTime({});
  return document;
}

void RunAfterRecognition(CScoreDocument& document, wxWindow* parent) {
  if (!document.m_bMadeByRecognition || document.m_bAfterRecognitionDone) return;
  document.m_bAfterRecognitionDone = 1;
  CVarentolio4App* app = wxGetApp().GetSettingsApp();
  if (!app || !app->GetPropBool(kShowSystemReportOption)) return;
  CSummaryAfterRecogDlg report(parent);
  report.m_figures = document.GetRecognitionSummary();
  const int answer = report.DoModal();
  // The option is only lost for the next run when it cannot be kept.
  if (report.GetCheck()) (void)app->SetPropBool(kShowSystemReportOption, false);
  if (answer == CSummaryAfterRecogDlg::kOpenImageEditor && document.GetScore()) OpenPageImages(*document.GetScore());
  if (answer == CSummaryAfterRecogDlg::kOpenSuperSystem) ShowLargestSystem(document);
}
