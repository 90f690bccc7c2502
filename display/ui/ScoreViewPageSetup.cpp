// The score view's Page Setup (the Pages menu and the status bar's page
// button): the Document Page Setup dialog on the current part's page layout,
// which OK and Apply give to that part, or to every part, in one undo step.

#include <wx/app.h>

#include "app/document/Varentolio4Doc.h"
#include "display/ui/ScoreViewToolCommands.h"
#include "display/ui/ScoreViewWindow.h"
#include "display/ui/Varentolio4View.h"
#include "editing/controller/EditController.h"
#include "editing/operations/StructureEdits.h"
#include "editing/undo/CommandIds.h"
#include "formatting/ui/DialogDocumentPageSetup.h"
#include "score/model/Part.h"
#include "score/model/Score.h"

namespace {

void RunPageSetup(CVarentolio4View& received) {
  CVarentolio4View& view = *received.GetScorePane();
  CEditController* controller = view.GetController();
  CScore* score = view.GetScore();
  CVarentolio4Doc* doc = view.GetDoc();
  CPart* current = controller ? controller->GetCurrentPart() : nullptr;
  if (!score || !doc || !current) return;
  wxWindow* parent = view.GetWindow() ? wxGetTopLevelParent(view.GetWindow()) : wxTheApp->GetTopWindow();
  CDialogDocumentPageSetup dialog(parent);
  dialog.m_layout = current->GetLayout();
  dialog.m_partCount = score->GetPartCount();
  const int result = dialog.ShowModal();
  if (result != wxID_OK && result != CDialogDocumentPageSetup::kApply) return;
  if (!ApplyPageSetup(doc->GetTransaction(), *score, *current, dialog.m_layout, dialog.m_applyToAll)) return;
  (void)score->RebuildPages(nullptr);  // it answers 1
  view.InvalidateView(true);
  view.UpdateAllViews();
}

}  // namespace

void BindPageSetupCommand(CVarentolio4View& view) {
  view.Bind(wxEVT_MENU, [&view](wxCommandEvent&) { RunPageSetup(view); }, cmd::kPageSetup);
  view.Bind(wxEVT_UPDATE_UI, [&view](wxUpdateUIEvent& event) {
    CEditController* controller = view.GetController();
    event.Enable(controller && controller->GetCurrentPart());
  }, cmd::kPageSetup);
}
