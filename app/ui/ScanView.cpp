#include "app/ui/ScanView.h"

#include <memory>

#include "app/ui/MainFrame.h"
#include "app/ui/VarentolioApp.h"
#include "app/ui/ZoomWnd.h"

CZoomWnd* GetScanView() {
  static std::unique_ptr<CZoomWnd> scanView;
  CMainFrame* mainFrame = wxGetApp().GetMainFrame();
  if (!mainFrame) return nullptr;
  if (!scanView) scanView = std::make_unique<CZoomWnd>(nullptr);
  // The window went with the main window of an earlier run.
  if (!scanView->GetWindow()) (void)scanView->Create(mainFrame);  // it always makes its window
  return scanView.get();
}
