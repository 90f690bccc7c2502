/*
 * Carries changed options into the score on screen, and returns without touching anything unless
 * the document manager's active view is a score view that has a document.
 */
#include "app/ui/preferences/ScoreOptionsUpdate.h"

#include <wx/docview.h>

#include "app/document/Varentolio4Doc.h"
#include "app/ui/DocTemplates.h"
#include "display/ui/Varentolio4View.h"
#include "editing/controller/EditController.h"
#include "editing/operations/StructureEdits.h"

void UpdateActiveScoreAfterOptions() {
  wxDocManager* manager = wxDocManager::GetDocumentManager();
  auto* view = manager ? dynamic_cast<CVarentolio4View*>(GetActiveView(*manager)) : nullptr;
  CVarentolio4Doc* doc = view ? view->GetDoc() : nullptr;
  if (!doc) return;
  // The score changes first; the cursor check and the view updates come after, so they work on its
  // new state.
  if (CScore* score = doc->GetScore()) ApplyScoreOptions(doc->GetTransaction(), *score);
  doc->ApplyPlaybackStyles();
  doc->ApplyRehearsalMarkStyle();
  if (CEditController* controller = view->GetController()) controller->EnsureCursorValid();
  if (wxDocument* document = view->GetDocument()) document->UpdateAllViews();
}
