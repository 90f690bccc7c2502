// The score view's commands of the graphical controllers, the velocity and
// tempo curves drawn over the score: how they show, which one, and the
// resets and normalisations of their values.

#include <wx/event.h>

#include <utility>

#include "display/ui/ScoreViewCommandSupport.h"
#include "display/ui/Varentolio4View.h"
#include "editing/controller/EditController.h"
#include "editing/undo/CommandIds.h"

namespace {

// Which curve shows belongs to the score: from the image pane the command
// goes to the score pane.
CVarentolio4View& CurveTarget(CVarentolio4View& view, int id) {
  return id == cmd::kControllersVelocity || id == cmd::kControllersTempo ? *view.GetScorePane() : view;
}

void RunControllerCommand(CVarentolio4View& receiver, int id) {
  CVarentolio4View& view = CurveTarget(receiver, id);
  CEditController* controller = view.GetController();
  if (!controller || !controller->OnControllerCommand(id)) return;
  if (id == cmd::kControllersVelocity || id == cmd::kControllersTempo) {
    UpdateScoreViews(view);
    view.RefreshPalette(0);
  }
}

void UpdateControllerCommand(CVarentolio4View& receiver, wxUpdateUIEvent& event) {
  const int id = event.GetId();
  CEditController* controller = CurveTarget(receiver, id).GetController();
  event.Enable(controller != nullptr);
  const bool checkable = (cmd::kControllerDisplayKinds.Contains(id)) || id == cmd::kControllersVelocity ||
                         id == cmd::kControllersTempo;
  if (controller && checkable) event.Check(controller->IsControllerCommandChecked(id));
}

}  // namespace

void BindGraphicalControllerCommands(CVarentolio4View& view) {
  const std::pair<int, int> ranges[] = {
      {cmd::kControllerDisplayKinds.first, cmd::kControllerDisplayKinds.last},
      {cmd::kControllersVelocity, cmd::kControllersTempo},
      {cmd::kResetVelocity, cmd::kResetTempo},
      {cmd::kNormalize.first, cmd::kNormalize.last},
  };
  for (const auto& [first, last] : ranges) {
    view.Bind(wxEVT_MENU, [&view](wxCommandEvent& event) { RunControllerCommand(view, event.GetId()); }, first, last);
    view.Bind(wxEVT_UPDATE_UI, [&view](wxUpdateUIEvent& event) { UpdateControllerCommand(view, event); }, first,
              last);
  }
}
