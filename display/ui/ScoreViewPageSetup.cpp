// The score view's Page Setup (the Pages menu and the status bar's page
// button): the Document Page Setup dialog on the current part's page layout,
// which OK and Apply give to that part, or to every part, in one undo step.

#include <wx/app.h>

#include "app/document/Varentolio4Doc.h"
#include "display/ui/ScoreViewToolCommands.h"
#include "display/ui/ScoreViewWindow.h"
#include "display/ui/Varentolio4View.h"
#include "editing/controller/EditController.h"
#include "editing/undo/EditLevel.h"
#include "formatting/ui/DialogDocumentPageSetup.h"
#include "score/model/Part.h"
#include "score/model/Score.h"

namespace {

constexpr int kCmdPageSetup = 32818;
constexpr uint32_t kPageSetupLabel = 46027;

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
  bool changed = false;
  {
    CEditLevel level(doc->GetTransaction(), kPageSetupLabel);
    for (int i = 0; i < score->GetPartCount(); ++i) {
      CPart* part = score->GetPartAt(i);
      if (!part || (part != current && !dialog.m_applyToAll)) continue;
      if (part->GetLayout() == dialog.m_layout) continue;
      // Every line keeps its bars, each its share of the new page's width.
      part->SetPageTemplates(doc->GetTransaction(), dialog.m_layout, true);
      changed = true;
    }
  }
  if (!changed) return;
  (void)score->RebuildPages(nullptr);  // it answers 1
  view.InvalidateView(true);
  view.UpdateAllViews();
}

}  // namespace

void BindPageSetupCommand(CVarentolio4View& view) {
  view.Bind(wxEVT_MENU, [&view](wxCommandEvent&) { RunPageSetup(view); }, kCmdPageSetup);
  view.Bind(wxEVT_UPDATE_UI, [&view](wxUpdateUIEvent& event) {
    CEditController* controller = view.GetController();
    event.Enable(controller && controller->GetCurrentPart());
  }, kCmdPageSetup);
}
