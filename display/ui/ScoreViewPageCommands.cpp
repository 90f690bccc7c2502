// The score view's commands of the pages: the previous and next page, how
// the pages are laid out on the screen (side by side, stacked, facing or as
// one long line), and the zoom they are shown at.

#include <wx/app.h>

#include "app/ui/MainFrame.h"
#include "app/ui/bars/StatusBar.h"
#include "display/ui/ScoreViewToolCommands.h"
#include "display/ui/Varentolio4View.h"
#include "editing/controller/EditController.h"
#include "editing/undo/CommandIds.h"
#include "score/model/Score.h"

namespace {

// The page display modes' commands, by mode 0 to 3.
struct TPageModeCommand {
  int id;
  int32_t mode;
};
constexpr TPageModeCommand kPageModeCommands[] = {{904, 0}, {905, 1}, {903, 2}, {902, 3}};

// The new current page shows at the top left of the pane, and of its
// sibling in a split window.
void ScrollToCurrentPage(CVarentolio4View& view) {
  CEditController* controller = view.GetController();
  if (!controller || !controller->RefreshCursor()) return;
  const TGfxPoint target = controller->GetPainter().GetPageOriginPixels(controller->GetPageIndex());
  view.OnBarScroll(CScrView::kVertBar, CScrView::kThumbTrack, target.y);
  view.OnBarScroll(CScrView::kHorzBar, CScrView::kThumbTrack, target.x);
}

void OnPageStep(CVarentolio4View& view, bool next) {
  CEditController* controller = view.GetController();
  if (!controller) return;
  if (next)
    controller->ActivateNextPage();
  else
    controller->ActivatePrevPage();
  view.UpdateAllViews();
  ScrollToCurrentPage(view);
}

void OnPageMode(CVarentolio4View& view, int32_t mode) {
  CScore* score = view.GetScore();
  if (!score) return;
  score->SetPageMode(mode);
  auto* frame = wxTheApp ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr;
  if (auto* status = frame ? dynamic_cast<CRVStatusBar*>(frame->GetStatusBar()) : nullptr) status->SetPagingMode(mode);
  view.InvalidateView(true);
  view.UpdateAllViews();
}

}  // namespace

int CVarentolio4View::GetPageArrangement() const {
  const CScore* score = GetScore();
  return score ? score->GetPageMode() : 1;
}

void BindPageCommands(CVarentolio4View& view) {
  view.Bind(wxEVT_MENU, [&view](wxCommandEvent&) { OnPageStep(view, true); }, cmd::kNextPage);
  view.Bind(wxEVT_MENU, [&view](wxCommandEvent&) { OnPageStep(view, false); }, cmd::kPreviousPage);
  view.Bind(wxEVT_UPDATE_UI, [&view](wxUpdateUIEvent& event) {
    CEditController* controller = view.GetController();
    event.Enable(controller && controller->CanActivateNextPage());
  }, cmd::kNextPage);
  view.Bind(wxEVT_UPDATE_UI, [&view](wxUpdateUIEvent& event) {
    CEditController* controller = view.GetController();
    event.Enable(controller && controller->CanActivatePrevPage());
  }, cmd::kPreviousPage);
  for (const TPageModeCommand& command : kPageModeCommands) {
    view.Bind(wxEVT_MENU, [&view, command](wxCommandEvent&) { OnPageMode(view, command.mode); }, command.id);
    view.Bind(wxEVT_UPDATE_UI, [&view, command](wxUpdateUIEvent& event) {
      const CScore* score = view.GetScore();
      event.Check(score && score->GetPageMode() == command.mode);
    }, command.id);
  }
  view.Bind(wxEVT_MENU, [&view](wxCommandEvent& event) { view.OnZoomCommand(event.GetId()); },
            cmd::kZoomPresets.first, cmd::kZoomLargest);
  view.Bind(wxEVT_UPDATE_UI, [&view](wxUpdateUIEvent& event) {
    const TZoomCommandState state = view.OnUpdateZoomCommand(event.GetId());
    event.Enable(state.enabled);
    // Between two presets no preset is marked.
    event.Check(state.radio.value_or(false));
  }, cmd::kZoomPresets.first, cmd::kZoomLargest);
}
