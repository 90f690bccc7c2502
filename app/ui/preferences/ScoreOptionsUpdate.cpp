#include "app/ui/preferences/ScoreOptionsUpdate.h"

#include <wx/docview.h>

#include "app/document/Varentolio4Doc.h"
#include "app/ui/DocTemplates.h"
#include "display/ui/Varentolio4View.h"
#include "editing/controller/EditController.h"
#include "editing/undo/EditTransaction.h"
#include "score/model/Part.h"
#include "score/model/Score.h"

void UpdateActiveScoreAfterOptions() {
  wxDocManager* manager = wxDocManager::GetDocumentManager();
  auto* view = manager ? dynamic_cast<CVarentolio4View*>(GetActiveView(*manager)) : nullptr;
  CVarentolio4Doc* doc = view ? view->GetDoc() : nullptr;
  if (!doc) return;
  if (CScore* score = doc->GetScore()) {
    score->RenumberAllBars();
    score->UpdateAllBarColumns();
    score->UpdateAllSystemManagers();
    // A staff's clefs may change with the options: that is an edit the
    // user can take back.
    CEditTransaction& transaction = doc->GetTransaction();
    transaction.Begin(0);
    for (int32_t i = 0; i < score->GetPartCount(); ++i) score->GetPartAt(i)->UpdateAllStaves(transaction, nullptr);
    transaction.End();
  }
  doc->ApplyPlaybackStyles();
  doc->ApplyRehearsalMarkStyle();
  if (CEditController* controller = view->GetController()) controller->EnsureCursorValid();
  if (wxDocument* document = view->GetDocument()) document->UpdateAllViews();
}
