// The score view's commands of the graphical controllers, the velocity and
// tempo curves drawn over the score: how they show, which one, and the
// resets and normalisations of their values.

#include <wx/event.h>

#include <utility>

#include "display/ui/ScoreViewCommandSupport.h"
#include "display/ui/Varentolio4View.h"
#include "editing/controller/EditController.h"

namespace {

constexpr int kCmdFirstDisplayKind = 32980;
constexpr int kCmdLastDisplayKind = 32983;
constexpr int kCmdVelocityCurve = 32988;
constexpr int kCmdTempoCurve = 32989;
constexpr int kCmdResetVelocity = 32991;
constexpr int kCmdResetTempo = 32992;
constexpr int kCmdFirstNormalise = 33140;
constexpr int kCmdLastNormalise = 33147;

// Which curve shows belongs to the score: from the image pane the command
// goes to the score pane.
CVarentolio4View& CurveTarget(CVarentolio4View& view, int id) {
  return id == kCmdVelocityCurve || id == kCmdTempoCurve ? *view.GetScorePane() : view;
}

void RunControllerCommand(CVarentolio4View& receiver, int id) {
  CVarentolio4View& view = CurveTarget(receiver, id);
  CEditController* controller = view.GetController();
  if (!controller || !controller->OnControllerCommand(id)) return;
  if (id == kCmdVelocityCurve || id == kCmdTempoCurve) {
    UpdateScoreViews(view);
    view.RefreshPalette(0);
  }
}

void UpdateControllerCommand(CVarentolio4View& receiver, wxUpdateUIEvent& event) {
  const int id = event.GetId();
  CEditController* controller = CurveTarget(receiver, id).GetController();
  event.Enable(controller != nullptr);
  const bool checkable = (id >= kCmdFirstDisplayKind && id <= kCmdLastDisplayKind) || id == kCmdVelocityCurve ||
                         id == kCmdTempoCurve;
  if (controller && checkable) event.Check(controller->IsControllerCommandChecked(id));
}

}  // namespace

void BindGraphicalControllerCommands(CVarentolio4View& view) {
  const std::pair<int, int> ranges[] = {
      {kCmdFirstDisplayKind, kCmdLastDisplayKind},
      {kCmdVelocityCurve, kCmdTempoCurve},
      {kCmdResetVelocity, kCmdResetTempo},
      {kCmdFirstNormalise, kCmdLastNormalise},
  };
  for (const auto& [first, last] : ranges) {
    view.Bind(wxEVT_MENU, [&view](wxCommandEvent& event) { RunControllerCommand(view, event.GetId()); }, first, last);
    view.Bind(wxEVT_UPDATE_UI, [&view](wxUpdateUIEvent& event) { UpdateControllerCommand(view, event); }, first,
              last);
  }
}
