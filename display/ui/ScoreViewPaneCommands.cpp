/*
 * Switches between the split window's panes and the separate Scan View window. A zoom preset sets
 * the Scan View's zoom and, if that window was hidden, removes the image pane and shows it.
 * Returning to the main view restores the split, zoom, palettes and scroll position from the state
 * saved in the view, then activates the view.
 */
#include "display/ui/ScoreViewPaneCommands.h"

#include <wx/frame.h>

#include "app/document/ToolTable.h"
#include "app/ui/MainFrame.h"
#include "app/ui/PaletteBar.h"
#include "app/ui/ScanView.h"
#include "app/ui/VarentolioApp.h"
#include "app/ui/ZoomWnd.h"
#include "display/ui/EMFSplitter.h"
#include "display/ui/Varentolio4View.h"
#include "editing/undo/CommandIds.h"

namespace {
constexpr int kScoreKind = 1;

void OnScanViewPreset(CVarentolio4View& view, int id) {
  CZoomWnd* scanView = GetScanView();
  if (!scanView) return;
  // The zoom is set before visibility is tested, so a Scan View already on screen still changes
  // zoom; a negative result ends the command with the panes untouched.
  if (scanView->SetZoomMode(CZoomWnd::IndexOfZoomCommand(id)) < 0 || scanView->IsVisible()) return;
  // The page shows in the Scan View instead of a pane of its own.
  if (CEMFSplitter* splitter = view.GetSplitter()) splitter->RemoveImagePane();
  scanView->GetWindow()->Show();
}

void OnUpdateScanViewPreset(wxUpdateUIEvent& event) {
  CZoomWnd* scanView = GetScanView();
  event.Enable(scanView != nullptr);
  event.Check(scanView && scanView->IsZoomModeOn(CZoomWnd::IndexOfZoomCommand(event.GetId())) != 0);
}

void OnReturnToMainView(CVarentolio4View& view) {
  SetMainFrameToolMode(kScoreKind, false);
  // The saved state is owned here and freed after the block. Without one, only the tool mode and
  // the activation take effect.
  if (std::unique_ptr<CVarentolio4View::TMainViewState> state = view.TakeSavedMainView()) {
    if (CEMFSplitter* splitter = view.GetSplitter()) splitter->RequestSplit(state->splitPosition);
    view.SetZoom(state->zoom, 0, 0);
    if (CMainFrame* mainFrame = wxGetApp().GetMainFrame()) {
      CPaletteBar& palettes = mainFrame->GetPaletteBar();
      (void)palettes.ModifyFlags(0xFFFFFFFFu, state->paletteFlags);  // the old flags are not needed
      palettes.RefreshCheckedTool(false, false, false);
    }
    // Scrolling follows the split and the zoom, because the saved offsets belong to that layout.
    view.ScrollTo(state->scrollX, state->scrollY);
    CZoomWnd* scanView = GetScanView();
    // This only shows the window; one already open stays open even if the state says it was
    // hidden.
    if (state->scanViewShown && scanView && scanView->GetWindow()) scanView->GetWindow()->Show();
  }
  view.OnActivateView(true, &view, &view);
}
}  // namespace

void BindPaneCommands(CVarentolio4View& view) {
  // Addressed to the score pane, from either pane.
  view.Bind(
      wxEVT_MENU, [&view](wxCommandEvent& event) { OnScanViewPreset(*view.GetScorePane(), event.GetId()); },
      cmd::kZoomNormal, cmd::kZoom25Percent);
  view.Bind(wxEVT_UPDATE_UI, &OnUpdateScanViewPreset, cmd::kZoomNormal, cmd::kZoom25Percent);
  view.Bind(wxEVT_MENU, [&view](wxCommandEvent&) { OnReturnToMainView(view); }, cmd::kMainView);
}
