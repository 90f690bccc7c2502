/*
 * Connects the preferences menu commands and the settings code to the user interface.
 * InstallPreferences registers the function that runs the dialog, the palette callbacks and the
 * menu handlers. A menu command asks the application or the active document to show its
 * properties, and RunPropertiesDialog is the registered runner that puts the dialog on the screen.
 */
#include "app/ui/preferences/PreferenceCommands.h"

#include <wx/docview.h>

#include "app/application/Varentolio4App.h"
#include "app/document/PaletteBarLink.h"
#include "app/document/ToolTable.h"
#include "app/document/Varentolio4Doc.h"
#include "app/settings/PropertiesDialogRunner.h"
#include "app/settings/PropertiesOwner.h"
#include "app/ui/DocTemplates.h"
#include "app/ui/MainFrame.h"
#include "app/ui/VarentolioApp.h"
#include "app/ui/preferences/DialogPropertiesManager.h"
#include "display/ui/Varentolio4View.h"
#include "editing/controller/EditController.h"
#include "editing/undo/CommandIds.h"
#include "score/model/Score.h"

namespace {

CMainFrame* PreferencesMainFrame() { return wxTheApp ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr; }

// The target is cast straight back from void*, so callers must convert to wxEvtHandler* before
// passing it, as OnDocumentOptions does; a plain view pointer could carry a different address.
int RunPropertiesDialog(IPropertiesOwner& owner, void* target, bool documentFlag, int32_t startPage) {
  CDialogPropertiesManager dialog(PreferencesMainFrame(), owner, static_cast<wxEvtHandler*>(target), documentFlag,
                                  startPage);
  return dialog.ShowModal() == wxID_OK ? kPropertiesDialogOk : kPropertiesDialogCancel;
}

void OnProgramOptions(wxCommandEvent&) {
  if (CVarentolio4App* app = wxGetApp().GetSettingsApp()) (void)app->ShowPropertiesDialog(nullptr, false, -1);
}

// Null without a document manager, or when the active view is of another type.
CVarentolio4View* PreferencesScoreView() {
  wxDocManager* manager = wxDocManager::GetDocumentManager();
  return manager ? dynamic_cast<CVarentolio4View*>(GetActiveView(*manager)) : nullptr;
}

void OnUpdateDocumentOptions(wxUpdateUIEvent& event) {
  const CVarentolio4View* view = PreferencesScoreView();
  // The same three conditions OnDocumentOptions checks before it opens the dialog.
  event.Enable(view && view->GetDoc() && view->GetDoc()->GetProperties());
}

void OnDocumentOptions(wxCommandEvent& event) {
  CVarentolio4View* view = PreferencesScoreView();
  CVarentolio4Doc* doc = view ? view->GetDoc() : nullptr;
  if (!doc || !doc->GetProperties()) {
    // Lets other handlers have the command when there is nothing to show.
    event.Skip();
    return;
  }
  // Command items go to the view, as the view's own commands.
  (void)doc->GetProperties()->ShowPropertiesDialog(static_cast<wxEvtHandler*>(view), true, -1);
  // Whatever the answer, what was applied shows.
  if (CEditController* controller = view->GetController()) controller->EnsureCursorValid();
  // The first bar's number and the numbering may have changed.
  if (CScore* score = view->GetScore()) score->RenumberAllBars();
  // Comes last, so that the views redraw with the valid cursor and the new bar numbers.
  view->GetDocument()->UpdateAllViews();
}

// Without a main frame there is no palette bar, and the style goes directly into the tool table.
void SetPaletteRehearsalStyle(bool style) {
  if (CMainFrame* frame = PreferencesMainFrame())
    frame->GetPaletteBar().SetRehearsalStyle(style);
  else
    TheToolTable().SetRehearsalStyle(style);
}

void RefreshPaletteTool() {
  if (CMainFrame* frame = PreferencesMainFrame()) frame->GetPaletteBar().RefreshCheckedTool(false, false, false);
}

}  // namespace

void InstallPreferences(CMainFrame& frame) {
  (void)ThePropertiesDialogRunner().Exchange(RunPropertiesDialog);
  (void)ThePaletteBarLink().Exchange(TPaletteBarLink{SetPaletteRehearsalStyle, RefreshPaletteTool});
  frame.Bind(wxEVT_MENU, OnProgramOptions, cmd::kProgramPreferences);
  frame.Bind(wxEVT_MENU, OnDocumentOptions, cmd::kDocumentPreferences);
  frame.Bind(wxEVT_UPDATE_UI, OnUpdateDocumentOptions, cmd::kDocumentPreferences);
}
