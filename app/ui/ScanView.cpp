#include "app/ui/ScanView.h"

#include <memory>

#include "app/ui/MainFrame.h"
#include "app/ui/VarentolioApp.h"
#include "app/ui/ZoomWnd.h"

namespace {

std::unique_ptr<CZoomWnd>& ScanViewObject() {
  static std::unique_ptr<CZoomWnd> scanView;
  return scanView;
}

}  // namespace

CZoomWnd* GetScanView() {
  std::unique_ptr<CZoomWnd>& scanView = ScanViewObject();
  CMainFrame* mainFrame = wxGetApp().GetMainFrame();
  if (!mainFrame) return nullptr;
  if (!scanView) scanView = std::make_unique<CZoomWnd>(nullptr);
  // The window went with the main window of an earlier run.
  if (!scanView->GetWindow()) (void)scanView->Create(mainFrame);  // it always makes its window
  return scanView.get();
}

CZoomWnd* FindScanView() {
  CZoomWnd* scanView = ScanViewObject().get();
  return wxGetApp().GetMainFrame() && scanView && scanView->GetWindow() ? scanView : nullptr;
}
