// The score view's commands of the clipboard, undo and redo and the
// selection.

#include <wx/app.h>

#include "app/document/Varentolio4Doc.h"
#include "app/ui/MainFrame.h"
#include "app/ui/PasteManager.h"
#include "display/ui/ScoreViewToolCommands.h"
#include "display/ui/ScoreViewToolModes.h"
#include "display/ui/Varentolio4View.h"
#include "editing/controller/EditController.h"
#include "editing/controller/EditModes.h"
#include "editing/controller/ScoreClipboard.h"
#include "editing/controller/SurfaceTextMeasure.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/UndoHistory.h"
#include "score/model/Part.h"
#include "score/model/Score.h"

namespace {

constexpr int kDeleteKey = 46;

void OnPaste(CVarentolio4View& view, bool replace) {
  CEditController* controller = view.GetController();
  if (!controller) return;
  const uint32_t mode = replace ? TEditMode::kPasteReplace : TEditMode::kPasteInsert;
  CPaletteBar* palette = GetScorePalette();
  const bool armed = palette && IsPaletteToolModeOn(*palette, mode);
  // With the mode on already the buffer is only armed again; an open text
  // editor takes the desktop's text instead.
  controller->OnEditPaste(ThePasteManager(), replace);
  if (!armed && !controller->GetTextEditor() && palette) {
    SetPaletteToolMode(*palette, mode);
    view.RefreshPalette(0);
  }
  view.UpdateAllViews();
}

void OnErase(CVarentolio4View& view) {
  CEditController* controller = view.GetController();
  if (!controller) return;
  if (controller->OnKeyDown(kDeleteKey)) {
    view.InvalidateView(true);
    return;
  }
  controller->EraseSelection();
  if (CScore* score = view.GetScore()) (void)score->RebuildPages(nullptr);  // it answers 1
  view.UpdateAllViews();
}

void OnSelectAll(CVarentolio4View& view) {
  CEditController* controller = view.GetController();
  if (!controller) return;
  controller->SelectObjects(-1, -1, CPart::kAllStaves);
  controller->RebuildSelection();
  view.UpdateAllViews();
}

// Undo and redo change the score under every view: its texts are measured
// again and its pages laid out twice, so that lines that moved settle.
void AfterUndoOrRedo(CVarentolio4View& view) {
  CScore* score = view.GetScore();
  if (!score) return;
  view.UpdateLayoutForDC(view.GetClipDC());
  (void)score->RebuildPages(nullptr);
  (void)score->RebuildPages(nullptr);
  score->UpdateAllSystemManagers();
  view.UpdateAllViews();
}

void OnUndoOrRedo(CVarentolio4View& view, bool redo) {
  CVarentolio4Doc* doc = view.GetDoc();
  if (!doc) return;
  CUndoHistory& history = doc->GetUndoHistory();
  // A step that cannot be taken leaves the score as it was.
  if (!(redo ? history.Redo() : history.Undo())) return;
  AfterUndoOrRedo(view);
}

bool CanUndoOrRedo(CVarentolio4View& view, bool redo) {
  CVarentolio4Doc* doc = view.GetDoc();
  return doc && (redo ? doc->GetUndoHistory().CanRedo() : doc->GetUndoHistory().CanUndo());
}

}  // namespace

void CVarentolio4View::UpdateLayoutForDC(CDeviceContext* dc) {
  CScore* score = GetScore();
  if (score && dc) score->PrepareLayout(CSurfaceTextMeasure(dc, &score->GetTextStyles()));
  ReleaseDC(dc);
}

void BindClipboardCommands(CVarentolio4View& view) {
  view.Bind(wxEVT_MENU, [&view](wxCommandEvent&) {
    if (CEditController* controller = view.GetController()) controller->OnEditCopy(ThePasteManager());
  }, cmd::kCopy);
  view.Bind(wxEVT_MENU, [&view](wxCommandEvent&) {
    CEditController* controller = view.GetController();
    if (!controller) return;
    controller->OnEditCut(ThePasteManager());
    view.UpdateAllViews();
  }, cmd::kCut);
  view.Bind(wxEVT_MENU, [&view](wxCommandEvent&) { OnPaste(view, false); }, cmd::kPaste);
  view.Bind(wxEVT_MENU, [&view](wxCommandEvent&) { OnPaste(view, true); }, cmd::kPasteReplace);
  view.Bind(wxEVT_MENU, [&view](wxCommandEvent&) { OnErase(view); }, cmd::kErase);
  view.Bind(wxEVT_MENU, [&view](wxCommandEvent&) { OnSelectAll(view); }, cmd::kSelectAll);
  view.Bind(wxEVT_MENU, [&view](wxCommandEvent&) { OnUndoOrRedo(view, false); }, cmd::kUndo);
  view.Bind(wxEVT_MENU, [&view](wxCommandEvent&) { OnUndoOrRedo(view, true); }, cmd::kRedo);
  // The arrows beside Undo and Redo drop their lists, as in the MIDI views.
  struct TListArrow {
    int list;
    int command;
  };
  for (const TListArrow arrow : {TListArrow{cmd::kUndoList, cmd::kUndo}, TListArrow{cmd::kRedoList, cmd::kRedo}}) {
    const int command = arrow.command;
    view.Bind(wxEVT_MENU, [&view, command](wxCommandEvent&) {
      auto* frame = wxTheApp ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr;
      if (frame) (void)frame->ShowUndoRedoList(command, &view);  // the count only sizes the list
    }, arrow.list);
  }
  for (const int id : {static_cast<int>(cmd::kUndo), cmd::kUndoList}) {
    view.Bind(wxEVT_UPDATE_UI, [&view](wxUpdateUIEvent& event) { event.Enable(CanUndoOrRedo(view, false)); }, id);
  }
  for (const int id : {static_cast<int>(cmd::kRedo), cmd::kRedoList}) {
    view.Bind(wxEVT_UPDATE_UI, [&view](wxUpdateUIEvent& event) { event.Enable(CanUndoOrRedo(view, true)); }, id);
  }
}
