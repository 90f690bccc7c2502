// The Scan View window beside a recognised score: it shows the scanned page
// under the pointer, at its zoom and scrolled to the pointer's place, empties
// off the pages, and its close box hides it through the view.

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

#include "app/ui/MainFrame.h"
#include "app/ui/ScanView.h"
#include "app/ui/ZoomWnd.h"
#include "display/ui/Varentolio4View.h"
#include "editing/controller/EditController.h"
#include "editing/undo/CommandIds.h"
#include "images/library/ImageRec.h"
#include "platform/ui/ProgramMessages.h"
#include "score/model/Score.h"
#include "support/OpenScoreView.h"
#include "support/WindowActions.h"

namespace {

bool IsScanPaper(const wxImage& shot, int x, int y) {
  return shot.GetRed(x, y) > 240 && shot.GetGreen(x, y) > 240 && shot.GetBlue(x, y) > 170 && shot.GetBlue(x, y) < 210;
}

bool IsInk(const wxImage& shot, int x, int y) {
  return shot.GetRed(x, y) < 40 && shot.GetGreen(x, y) < 40 && shot.GetBlue(x, y) < 40;
}

double Share(const wxImage& shot, const std::function<bool(const wxImage&, int, int)>& test) {
  if (!shot.IsOk() || shot.GetWidth() < 1 || shot.GetHeight() < 1) return -1;
  long count = 0;
  for (int y = 0; y < shot.GetHeight(); ++y)
    for (int x = 0; x < shot.GetWidth(); ++x) count += test(shot, x, y);
  return static_cast<double>(count) / (static_cast<double>(shot.GetWidth()) * shot.GetHeight());
}

class ScanViewTest : public OpenScoreViewTest {
 protected:
  // The sample score with the page it was recognised from.
  void SetUp() override {
    OpenScoreViewTest::SetUp();
    if (HasFatalFailure()) return;
    m_document->GetScore()->SetPartPageImage(0, 0, std::string(TEST_RESOURCE_DIR) + "/samples/Chorale.tif", 1);
    ASSERT_TRUE(m_document->GetScore()->CheckImageAssociations());
    m_scanView = GetScanView();
    ASSERT_NE(m_scanView, nullptr);
  }

  void TearDown() override {
    if (m_scanView && m_scanView->GetWindow()) m_scanView->GetWindow()->Hide();
    OpenScoreViewTest::TearDown();
  }

  void Command(int id, const std::function<bool()>& done) {
    PostCommand(App().GetMainFrame(), id);
    PumpUntil(done);
  }

  // The window point over the first page, at a share of the page's visible
  // part.
  TGfxPoint OverFirstPage(double across, double down) {
    const TGfxRect page = m_view->GetController()->GetPainter().GetPageRect(0);
    const TGfxPoint scroll = m_view->GetScrollPosition();
    const wxSize client = m_view->GetWindow()->GetClientSize();
    const int32_t left = std::max(page.left - scroll.x + m_view->GetLeftMargin(), m_view->GetLeftMargin() + 1);
    const int32_t top = std::max(page.top - scroll.y + m_view->GetTopMargin(), m_view->GetTopMargin() + 1);
    const int32_t right = std::min(page.right - scroll.x + m_view->GetLeftMargin(), client.x - 1);
    const int32_t bottom = std::min(page.bottom - scroll.y + m_view->GetTopMargin(), client.y - 1);
    return {left + static_cast<int32_t>((right - left) * across), top + static_cast<int32_t>((bottom - top) * down)};
  }

  wxImage ShotAfter(const std::function<bool(const wxImage&)>& done, const std::string& name) {
    wxImage shot;
    PumpUntil([&] {
      shot = ScreenShotOf(*m_scanView->GetWindow(), name);
      return done(shot);
    });
    return shot;
  }

  CZoomWnd* m_scanView = nullptr;
};

TEST_F(ScanViewTest, ThePageUnderThePointerShowsAtTheWindowsZoom) {
  Command(cmd::kShowHideScanView, [this] { return m_scanView->IsVisible(); });
  ASSERT_TRUE(m_scanView->IsVisible());
  ASSERT_TRUE(WaitShown(*m_scanView->GetWindow()));
  EXPECT_EQ(m_scanView->GetFirstClient(), m_view->GetWindow());
  // Shown, it starts at the scan of the current page.
  EXPECT_EQ(m_view->GetScanViewImageIndex(), 0);
  EXPECT_GT(Share(ShotAfter([](const wxImage& s) { return Share(s, IsScanPaper) > 0.3; }, "scan-view-shown.png"),
                  IsScanPaper),
            0.3);
  Command(cmd::kZoomNormal, [this] { return m_scanView->GetZoomPercent() == 100; });
  ASSERT_EQ(m_scanView->GetZoomPercent(), 100);

  // Over the middle of the page's visible part: the scan around the point
  // under the pointer, pixel for pixel.
  m_view->HandleMouseMove(0, OverFirstPage(0.5, 0.5));
  ASSERT_EQ(m_view->GetScanViewImageIndex(), 0);
  const TGfxPoint point = m_scanView->GetLastPoint();
  const wxImage shot = ShotAfter([](const wxImage& s) { return Share(s, IsScanPaper) > 0.3; }, "scan-view-100.png");
  ASSERT_GT(Share(shot, IsScanPaper), 0.3);
  const TImageRec* page = m_scanView->GetGear().GetImage();
  ASSERT_NE(page, nullptr);
  const int left = std::max(0, point.x - shot.GetWidth() / 2);
  const int top = std::max(0, point.y - shot.GetHeight() / 2);
  long agree = 0;
  long inked = 0;
  long pixels = 0;
  for (int y = 0; y < shot.GetHeight() && top + y < ImageGetHeight(page); ++y) {
    const uint8_t* row = ImageGetRow(page, top + y);
    for (int x = 0; x < shot.GetWidth() && left + x < ImageGetWidth(page); ++x) {
      const int column = left + x;
      const bool paper = (row[column / 8] & (0x80 >> (column % 8))) != 0;
      agree += paper ? IsScanPaper(shot, x, y) : IsInk(shot, x, y);
      inked += !paper;
      ++pixels;
    }
  }
  ASSERT_GT(pixels, 10000);
  EXPECT_GT(inked, pixels / 200) << "the pointer's place on the scan holds music";
  EXPECT_GT(agree, pixels * 98 / 100);

  // At 25 % near the page's corner: the scan reduced, from its corner.
  Command(cmd::kZoom25Percent, [this] { return m_scanView->GetZoomPercent() == 25; });
  ASSERT_EQ(m_scanView->GetZoomPercent(), 25);
  m_view->HandleMouseMove(0, OverFirstPage(0.02, 0.02));
  const wxImage quarter = ShotAfter([](const wxImage& s) { return Share(s, IsScanPaper) > 0.2; }, "scan-view-25.png");
  EXPECT_TRUE(IsScanPaper(quarter, 2, 2));
  EXPECT_GT(Share(quarter, IsInk), 0.01);

  // Beside the pages the window empties.
  m_view->HandleMouseMove(0, {m_view->GetLeftMargin() + 1, m_view->GetTopMargin() + 1});
  EXPECT_EQ(m_view->GetScanViewImageIndex(), -1);
  const wxImage empty = ShotAfter([](const wxImage& s) { return Share(s, IsScanPaper) < 0.001; }, "scan-view-empty.png");
  EXPECT_LT(Share(empty, IsScanPaper), 0.001);
  EXPECT_EQ(m_scanView->GetGear().GetImage(), nullptr);

  // Its close box asks the view, which hides it.
  m_scanView->GetWindow()->Close();
  PumpUntil([this] { return !m_scanView->IsVisible(); });
  EXPECT_FALSE(m_scanView->IsVisible());
}

}  // namespace
