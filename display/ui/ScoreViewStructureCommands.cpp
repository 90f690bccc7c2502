// The score view's commands on the structure of the score: bar columns of
// the current line, staves, parts, ossia staves, bracketing, empty pages,
// and the dialogs of the system layout (System Manager, Spacing, Part
// Linking, Staff Properties, Go To, the scanned pages). The System Manager,
// Spacing and Part Linking work on the score pane, also when chosen in the
// image pane.

#include <wx/app.h>
#include <wx/docview.h>

#include <functional>

#include "app/document/Varentolio4Doc.h"
#include "app/ui/DocTemplates.h"
#include "app/ui/ScoreDocument.h"
#include "app/ui/dialogs/RelinkDlg.h"
#include "display/ui/ScoreViewCommandHost.h"
#include "display/ui/ScoreViewToolCommands.h"
#include "display/ui/ScoreViewWindow.h"
#include "display/ui/Varentolio4View.h"
#include "editing/controller/EditController.h"
#include "editing/undo/CommandIds.h"
#include "formatting/ui/EMFSystemDlg.h"
#include "formatting/ui/ENFSpacingDlg.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/SystemManager.h"

namespace {

wxWindow* DialogParent(CVarentolio4View& view) {
  return view.GetWindow() ? wxGetTopLevelParent(view.GetWindow()) : wxTheApp->GetTopWindow();
}

void Rebuild(CVarentolio4View& view) {
  if (CScore* score = view.GetScore()) (void)score->RebuildPages(nullptr);  // it answers 1
}

// What every structure command ends with.
void ShowChangedStructure(CVarentolio4View& view) {
  view.InvalidateView(true);
  view.UpdateAllViews();
}

// The controller counts as running a dialog while one of the system
// layout's dialogs is open, which the pages show with their line marks.
class CDialogRunningScope {
 public:
  CDialogRunningScope(CVarentolio4View& view, bool spacing) : m_view(view) {
    view.GetController()->SetDialogsOpen(!spacing, spacing);
    view.InvalidateView(true);
  }
  CDialogRunningScope(const CDialogRunningScope&) = delete;
  CDialogRunningScope& operator=(const CDialogRunningScope&) = delete;
  ~CDialogRunningScope() {
    if (CEditController* controller = m_view.GetController()) controller->SetDialogsOpen(false, false);
  }

 private:
  CVarentolio4View& m_view;
};

// "Apply to New": a copy of the score in a new window, into whose first
// part the dialog writes its collected layout as one step.
void ApplySystemManagerToNew(CVarentolio4View& view, CEMFSystemDlg& dialog) {
  auto* source = dynamic_cast<CScoreDocument*>(view.GetDocument());
  wxDocManager* manager = source ? source->GetDocumentManager() : nullptr;
  auto* scores = manager ? dynamic_cast<CVarentolioMultiDocTemplate*>(GetTemplateByMask(*manager, kScoreTemplateMask))
                         : nullptr;
  // The template tells the user when the copy cannot be made.
  CScoreDocument* made = scores ? scores->CreateDocumentFrom(*source, nullptr) : nullptr;
  CScore* score = made ? made->GetDoc().GetScore() : nullptr;
  if (!score) return;
  // One step in the copy's history, as the window collected it.
  dialog.ApplyToNewScore(*score, made->GetDoc().GetTransaction());
  (void)score->RebuildPages(nullptr);  // it answers 1
  made->UpdateAllViews();
}

void RunSystemManager(CVarentolio4View& received, bool insertStaff) {
  CVarentolio4View& view = *received.GetScorePane();
  if (!view.GetController()) return;
  CEMFSystemDlg dialog(DialogParent(view));
  dialog.SetEditController(view.GetController());
  dialog.SetInsertStaff(insertStaff);
  dialog.SetWheelTarget(view.GetWindow());
  int result = CEMFSystemDlg::kCancelled;
  {
    CDialogRunningScope running(view, false);
    result = dialog.DoModal();
  }
  if (result == CEMFSystemDlg::kApplyToNew) ApplySystemManagerToNew(view, dialog);
  Rebuild(view);
  ShowChangedStructure(view);
}

void RunSpacing(CVarentolio4View& received) {
  CVarentolio4View& view = *received.GetScorePane();
  if (!view.GetController()) return;
  CENFSpacingDlg dialog(DialogParent(view));
  dialog.SetEditController(view.GetController());
  {
    CDialogRunningScope running(view, true);
    (void)dialog.DoModal();  // its changes went in while it was open
  }
  ShowChangedStructure(view);
}

void RunPartLinking(CVarentolio4View& received) {
  CVarentolio4View& view = *received.GetScorePane();
  CVarentolio4Doc* doc = view.GetDoc();
  if (!view.GetController() || !doc) return;
  {
    CDialogRunningScope running(view, false);
    CRelinkDlg dialog(DialogParent(view), *view.GetController(), doc->GetTransaction());
    (void)dialog.ShowModal();  // each step was applied as the user took it
  }
  ShowChangedStructure(view);
}

// A command of the controller that needs the window's dialogs.
using TControllerCommand = std::function<void(CEditController&, CVarentolio4View&)>;

void RunOnController(CVarentolio4View& view, const TControllerCommand& command) {
  if (CEditController* controller = view.GetController()) command(*controller, view);
}

CScoreViewCommandHost MakeHost(CVarentolio4View& view) { return CScoreViewCommandHost(DialogParent(view), view.GetDoc()); }

// Staff Properties for the row under the pointer; its "Open Line/Staff
// Spacing" leads on to the Spacing dialog.
void RunStaffProperties(CEditController& controller, CVarentolio4View& view) {
  CScoreViewCommandHost host = MakeHost(view);
  const TGfxPoint at = view.GetDragAnchorInDocument();
  (void)controller.ShowStaffProperties(host, controller.MakePoint(at.x, at.y));
  if (host.IsSpacingAsked()) RunSpacing(view);
}

// The structure commands that call one operation of the controller and then
// end as every structure command does.
struct TStructureCommand {
  int id;
  bool rebuild;
  void (*run)(CEditController&, CVarentolio4View&);
};

const TStructureCommand kStructureCommands[] = {
    {cmd::kAddSystem, true, [](CEditController& c, CVarentolio4View&) { (void)c.AddSystem(); }},
    {cmd::kInsertSystem, true, [](CEditController& c, CVarentolio4View&) { (void)c.InsertSystem(); }},
    {cmd::kRemoveSystem, false, [](CEditController& c, CVarentolio4View&) { (void)c.RemoveLineColumns(); }},
    {cmd::kRemoveStaff, false, [](CEditController& c, CVarentolio4View&) { (void)c.RemoveCurrentStaff(); }},
    {cmd::kInsertPartAbove, false,
     [](CEditController& c, CVarentolio4View& v) {
       CScoreViewCommandHost host = MakeHost(v);
       (void)c.InsertPartAbove(host);
     }},
    {cmd::kInsertPartBelow, false,
     [](CEditController& c, CVarentolio4View& v) {
       CScoreViewCommandHost host = MakeHost(v);
       (void)c.InsertPartBelow(host);
     }},
    {cmd::kRemovePart, false, [](CEditController& c, CVarentolio4View&) { (void)c.RemovePart(); }},
    {cmd::kInsertOssiaAbove, false,
     [](CEditController& c, CVarentolio4View& v) {
       const TGfxPoint at = v.GetDragAnchorInDocument();
       (void)c.InsertOssiaAt(c.MakePoint(at.x, at.y), true);
     }},
    {cmd::kInsertOssiaBelow, false,
     [](CEditController& c, CVarentolio4View& v) {
       const TGfxPoint at = v.GetDragAnchorInDocument();
       (void)c.InsertOssiaAt(c.MakePoint(at.x, at.y), false);
     }},
    {cmd::kRemoveOssia, false,
     [](CEditController& c, CVarentolio4View& v) {
       const TGfxPoint at = v.GetDragAnchorInDocument();
       (void)c.RemoveOssiaAt(c.MakePoint(at.x, at.y));
     }},
    {cmd::kAddEmptyPages, false,
     [](CEditController& c, CVarentolio4View& v) {
       CScoreViewCommandHost host = MakeHost(v);
       (void)c.AddEmptyPages(host);
     }},
    {cmd::kStaffProperties, false, RunStaffProperties},
    {cmd::kStaffPropertiesOfRow, false, RunStaffProperties},
    {cmd::kDrumSet, false,
     [](CEditController& c, CVarentolio4View& v) {
       CScoreViewCommandHost host = MakeHost(v);
       (void)c.EditDrumSet(host);
     }},
};

struct TBracketCommand {
  int id;
  int32_t kind;
};
constexpr TBracketCommand kBracketCommands[] = {{cmd::kNoBrackets, CEditController::kNoGroup},
                                                {cmd::kBrace, CEditController::kBracketGroup},
                                                {cmd::kGrandStaff, CEditController::kGrandStaffGroup}};

// An update enabled while the controller's test holds.
void BindEnabledWhen(CVarentolio4View& view, int id, bool (*test)(CEditController&)) {
  view.Bind(wxEVT_UPDATE_UI, [&view, test](wxUpdateUIEvent& event) {
    CEditController* controller = view.GetController();
    event.Enable(controller && test(*controller));
  }, id);
}

}  // namespace

void BindStructureCommands(CVarentolio4View& view) {
  for (const TStructureCommand& command : kStructureCommands) {
    view.Bind(wxEVT_MENU, [&view, command](wxCommandEvent&) {
      RunOnController(view, command.run);
      if (command.rebuild) Rebuild(view);
      ShowChangedStructure(view);
    }, command.id);
  }
  for (const TBracketCommand& command : kBracketCommands) {
    view.Bind(wxEVT_MENU, [&view, command](wxCommandEvent&) {
      RunOnController(view, [&](CEditController& c, CVarentolio4View&) { (void)c.SetBracketing(command.kind); });
      ShowChangedStructure(view);
    }, command.id);
    view.Bind(wxEVT_UPDATE_UI, [&view, command](wxUpdateUIEvent& event) {
      CEditController* controller = view.GetController();
      event.Check(controller && controller->GetBracketing() == command.kind);
    }, command.id);
  }
  BindEnabledWhen(view, cmd::kRemoveStaff, [](CEditController& c) { return c.CanRemoveStaff(); });
  BindEnabledWhen(view, cmd::kInsertStaff, [](CEditController& c) { return c.CanInsertStaff(); });
  BindEnabledWhen(view, cmd::kRemovePart, [](CEditController& c) { return c.CanRemovePart(); });
  BindEnabledWhen(view, cmd::kRemoveOssia, [](CEditController& c) { return c.CanRemoveOssia(); });
  BindEnabledWhen(view, cmd::kDrumSet, [](CEditController& c) {
    const CPart* part = c.GetCurrentPart();
    return part && part->GetGrid() && part->GetGrid()->HasPercussionStaff();
  });
  view.Bind(wxEVT_MENU, [&view](wxCommandEvent&) { RunSystemManager(view, false); }, cmd::kSystemManager);
  view.Bind(wxEVT_MENU, [&view](wxCommandEvent&) { RunSystemManager(view, true); }, cmd::kInsertStaff);
  view.Bind(wxEVT_MENU, [&view](wxCommandEvent&) { RunSpacing(view); }, cmd::kLineStaffSpacing);
  view.Bind(wxEVT_MENU, [&view](wxCommandEvent&) { RunPartLinking(view); }, cmd::kPartLinking);
  view.Bind(wxEVT_MENU, [&view](wxCommandEvent&) {
    RunOnController(view, [](CEditController& c, CVarentolio4View& v) {
      CScoreViewCommandHost host = MakeHost(v);
      (void)c.GoToDialog(host);
    });
  }, cmd::kGoTo);
  view.Bind(wxEVT_MENU, [&view](wxCommandEvent&) { view.OnAssociateImages(); }, cmd::kAssociateImageFiles);
}
