// The score view as a client of the Scan View window: it hands the window
// the scanned page of the page in view, draws it there at the window's zoom
// around the point the pointer is over, and shows or hides the window.

#include <wx/dc.h>
#include <wx/frame.h>

#include <algorithm>
#include <optional>
#include <string>

#include "app/ui/ScanView.h"
#include "app/ui/ZoomWnd.h"
#include "display/ui/EMFSplitter.h"
#include "display/ui/ScoreViewWindow.h"
#include "display/ui/Varentolio4View.h"
#include "editing/controller/EditController.h"
#include "editing/undo/CommandIds.h"
#include "images/gear/Gear.h"
#include "images/library/ImageRec.h"
#include "images/ui/GearWindowCanvas.h"
#include "score/model/Score.h"

namespace {

constexpr int kCmdShowHideScanView = cmd::kShowHideScanView;
// A one-bit page shows as black ink on pale yellow paper.
constexpr int kScanInk = 0x000000;
constexpr int kScanPaper = 0xFFFFC0;
// The score's parameter that says its layout is the recognised one.
constexpr int kRecognisedLayoutParam = 0;
// A refresh's value: the page image held is drawn as it was prepared.
constexpr intptr_t kKeepImage = 1;

// The value scaled by the zoom, as the window's point is.
int32_t AtZoom(int32_t value, int percent) {
  return static_cast<int32_t>(static_cast<int64_t>(value) * percent / 100);
}

void PrepareScanImage(CGear& gear, int percent) {
  gear.SetZoom(percent);
  // A bilevel page is loaded with its colours, so this always succeeds.
  if (ImageGetBitCount(gear.GetImage()) == 1) (void)gear.SetColors(0, kScanInk, kScanPaper);
}

// The window's scanned page around its point; the grey ground where the
// page does not reach.
void DrawScanImage(CZoomWnd& scanView, wxDC& dc) {
  CGear& gear = scanView.GetGear();
  const wxSize client = scanView.GetWindow()->GetClientSize();
  const int percent = scanView.GetZoomPercent();
  const TGfxPoint point = scanView.GetLastPoint();
  const int32_t left = std::max(0, AtZoom(point.x, percent) - client.x / 2);
  const int32_t top = std::max(0, AtZoom(point.y, percent) - client.y / 2);
  const int32_t right = AtZoom(ImageGetWidth(gear.GetImage()), percent) - left;
  const int32_t bottom = AtZoom(ImageGetHeight(gear.GetImage()), percent) - top;
  if (right < client.x || bottom < client.y) {
    dc.SetBackground(*wxGREY_BRUSH);
    dc.Clear();
  }
  CGearWindowCanvas canvas(dc, client.x, client.y, -left, -top, gear.GetInkColor(), gear.GetPaperColor());
  (void)gear.Paint(canvas, percent, false);  // the page is there: the caller checked
}

bool HasLoadedImage(CZoomWnd& scanView) {
  const TImageRec* image = scanView.GetGear().GetImage();
  return image && ImageGetBits(image) != nullptr;
}

void OnShowHideScanView(CVarentolio4View& view) {
  CZoomWnd* scanView = GetScanView();
  if (!scanView || !scanView->GetWindow()) return;
  CEMFSplitter* splitter = view.GetSplitter();
  if (scanView->IsVisible()) {
    scanView->GetWindow()->Hide();
    // The scanned page goes back into a pane of its own.
    const CScore* score = view.GetScore();
    if (splitter && !splitter->IsSplit() && score && score->HasPageImages())
      splitter->RequestSplit(view.GetClientSize().cy / 2);
    return;
  }
  // The page shows in the Scan View instead of a pane of its own.
  CVarentolio4View* scorePane = view.GetScorePane();
  if (splitter && splitter->IsSplit()) splitter->RemoveImagePane();
  scanView->GetWindow()->Show();
  scorePane->LeadScanView();
  scorePane->ShowCurrentPageInScanView();
  (void)scanView->Refresh(std::nullopt, 0, true);  // shown just now
}

}  // namespace

void BindScanViewCommands(CVarentolio4View& view) {
  view.Bind(wxEVT_MENU, [&view](wxCommandEvent&) { OnShowHideScanView(view); }, kCmdShowHideScanView);
  view.Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) {
    CZoomWnd* scanView = GetScanView();
    event.Enable(scanView != nullptr);
    event.Check(scanView && scanView->IsVisible());
  }, kCmdShowHideScanView);
}

void CVarentolio4View::JoinScanView() {
  CZoomWnd* scanView = GetScanView();
  if (!scanView || !m_window || m_scanViewClient == m_window) return;
  m_scanViewClient = m_window;
  // The window outlives its view when the view leaves a pane.
  CScoreViewWindow* window = m_window;
  window->Bind(EVT_ZOOM_WND_PAINT, [window](CZoomWndEvent& event) {
    if (CVarentolio4View* view = window->GetView()) view->PaintScanView(event);
  });
  window->Bind(EVT_ZOOM_WND_ERASE, [window](CZoomWndEvent& event) {
    if (CVarentolio4View* view = window->GetView()) view->EraseScanView(event);
  });
  (void)scanView->AddClient(window);
}

void CVarentolio4View::LeaveScanView() {
  if (!m_scanViewClient) return;
  CScoreViewWindow* window = m_scanViewClient;
  m_scanViewClient = nullptr;
  CZoomWnd* scanView = FindScanView();
  if (!scanView) return;
  if (scanView->RemoveClient(window) > 0) return;
  // No view is left to show a page.
  (void)scanView->SetImage(nullptr, 0);
  (void)scanView->Refresh(std::nullopt, 0, true);  // nothing to draw when hidden
}

void CVarentolio4View::LeadScanView() {
  CZoomWnd* scanView = FindScanView();
  if (scanView && m_window) (void)scanView->AddClient(m_window);
}

void CVarentolio4View::ShowCurrentPageInScanView() {
  m_scanViewImageIndex = m_controller && m_controller->RefreshCursor() ? m_controller->GetPageIndex() : -1;
}

void CVarentolio4View::RaiseInScanView() {
  CZoomWnd* scanView = FindScanView();
  if (scanView && m_window && (scanView->GetFlags() & CZoomWnd::kRaiseOnActivate) != 0)
    (void)scanView->RaiseClient(m_window);  // a view not in the list stays out of it
}

void CVarentolio4View::RefreshScanView() {
  CZoomWnd* scanView = FindScanView();
  if (scanView && scanView->IsVisible()) (void)scanView->Refresh(std::nullopt, kKeepImage, false);  // shown
}

void CVarentolio4View::FollowPointerInScanView(TGfxPoint at) {
  CZoomWnd* scanView = FindScanView();
  if (!scanView || !scanView->IsVisible() || !scanView->IsImageMode() || !m_controller || !m_window) return;
  LeadScanView();
  const int32_t before = m_scanViewImageIndex;
  const TGfxPoint onImage = m_controller->MapToPageImage(at, m_scanViewImageIndex);
  if (m_scanViewImageIndex < 0) {
    // Off every scanned page: the window empties once.
    if (before < 0 && !HasLoadedImage(*scanView)) return;
    (void)scanView->SetImage(nullptr, 0);
    (void)scanView->Refresh(std::nullopt, 0, true);  // shown, checked above
    return;
  }
  const bool samePage = before == m_scanViewImageIndex;
  (void)scanView->Refresh(onImage, samePage ? kKeepImage : 0, !samePage);  // shown, checked above
}

void CVarentolio4View::PaintScanView(CZoomWndEvent& event) {
  // A drag in progress draws on this window, not the page.
  if (m_window && m_window->HasCapture()) return;
  CZoomWnd* scanView = FindScanView();
  if (scanView && scanView->IsVisible() && scanView->IsImageMode() && m_controller) {
    std::string path;
    int32_t page = 0;
    bool loaded = false;
    if (m_controller->GetPageImageFile(m_scanViewImageIndex, path, page))
      loaded = scanView->SetImage(path.c_str(), page + 1);
    else
      (void)scanView->SetImage(nullptr, 0);  // no page or no scan: the window empties
    if (HasLoadedImage(*scanView)) {
      // A zoom chosen since the page was prepared needs its reduced copy.
      CGear& gear = scanView->GetGear();
      const int percent = scanView->GetZoomPercent();
      if (event.GetValue() != kKeepImage || loaded || gear.GetZoom() != percent) PrepareScanImage(gear, percent);
      DrawScanImage(*scanView, event.GetDC());
    }
  }
  if (m_controller) event.SetDone();
}

void CVarentolio4View::EraseScanView(CZoomWndEvent& event) {
  CZoomWnd* scanView = FindScanView();
  if (event.GetValue() != 0 && scanView && scanView->IsVisible() && scanView->IsImageMode() &&
      HasLoadedImage(*scanView))
    event.SetDone();
}

void CVarentolio4View::TakeScoreFlagSnapshot() {
  const CScore* score = GetScore();
  m_scoreFlagSnapshot = score && score->GetParam(kRecognisedLayoutParam) != 0;
}

void CVarentolio4View::CheckScanViewAfterAction(bool buttonRelease) {
  const CScore* score = GetScore();
  if (!m_scoreFlagSnapshot || !score || score->GetParam(kRecognisedLayoutParam) != 0) return;
  m_scoreFlagSnapshot = false;
  if (TMainViewState* saved = GetSavedMainView()) {
    if (buttonRelease) saved->splitPosition = 0;
    saved->scanViewShown = true;
    return;
  }
  CZoomWnd* scanView = GetScanView();
  if (scanView && !scanView->IsVisible()) OnShowHideScanView(*this);
}
