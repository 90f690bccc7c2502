// The score view's Print (the File menu, Ctrl+P): the print dialog over the
// score's pages, starting from the printer settings chosen in Print Setup.

#include <wx/app.h>
#include <wx/docview.h>
#include <wx/print.h>

#include "app/document/Varentolio4Doc.h"
#include "app/ui/ApplicationCommands.h"
#include "display/ui/ScorePrintout.h"
#include "display/ui/ScoreViewToolCommands.h"
#include "display/ui/ScoreViewWindow.h"
#include "display/ui/Varentolio4View.h"
#include "editing/undo/CommandIds.h"
#include "platform/ui/MessageBox.h"
#include "score/model/Score.h"

namespace {

// A job rebuilding the score on its worker thread keeps it from the printer,
// and so does a score without pages.
CScore* PrintableScore(CVarentolio4View* view) {
  CVarentolio4Doc* doc = view ? view->GetDoc() : nullptr;
  CScore* score = view ? view->GetScore() : nullptr;
  if (!doc || !score || doc->IsBusy() || CScorePrintout::CountPages(*score) == 0) return nullptr;
  return score;
}

void RunPrint(CVarentolio4View& received) {
  CVarentolio4View* pane = received.GetScorePane();
  CScore* score = PrintableScore(pane);
  if (!score) return;
  CVarentolio4View& view = *pane;
  // The queue shows the job by the document's name, as the title bar does.
  const wxString title = view.GetDocument() ? view.GetDocument()->GetUserReadableName() : wxString("Score");
  CScorePrintout printout(*score, title);
  wxWindow* parent = view.GetWindow() ? wxGetTopLevelParent(view.GetWindow()) : wxTheApp->GetTopWindow();
  wxPrintDialogData data(GetProgramPrintData());
  wxPrinter printer(&data);
  // A cancelled dialog needs no word; a job the print system refused does.
  if (!printer.Print(parent, &printout, true) && wxPrinter::GetLastError() == wxPRINTER_ERROR) {
    (void)ShowMessage("The score could not be printed.", EMessageIcon::kExclamation, EMessageButtons::kOk, parent);
  }
}

}  // namespace

void BindPrintCommand(CVarentolio4View& view) {
  view.Bind(wxEVT_MENU, [&view](wxCommandEvent&) { RunPrint(view); }, cmd::kPrint);
  view.Bind(wxEVT_UPDATE_UI, [&view](wxUpdateUIEvent& event) {
    event.Enable(PrintableScore(view.GetScorePane()) != nullptr);
  }, cmd::kPrint);
}
