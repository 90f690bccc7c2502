// The score view shows a page as the page renderer draws it for paper: the
// same marks in the same places, at the zoom the view shows, for the sample
// and for an imported quartet of half notes with slurs and hairpins.

#include <gtest/gtest.h>
#include <wx/image.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "app/document/Varentolio4Doc.h"
#include "display/pages/ScorePages.h"
#include "display/view/ScrollZoomView.h"
#include "editing/controller/EditController.h"
#include "platform/gfx/DeviceContext.h"
#include "score/model/Score.h"
#include "support/OpenScoreView.h"

namespace {

// Pixels of the page inside the view's frame line and shadow.
constexpr int kPageBorder = 3;

bool PrintedPageInkAt(const wxImage& image, int x, int y) {
  return std::min({image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)}) < 160;
}

bool PrintedPageInkAt(const CDeviceContext& dc, int x, int y) {
  const COLORREF c = dc.GetPixel(x, y);
  return std::min({c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff}) < 160;
}

template <typename Picture>
bool PrintedPageInkNear(const Picture& picture, int x, int y, int width, int height) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int px = x + dx;
      const int py = y + dy;
      if (px >= 0 && py >= 0 && px < width && py < height && PrintedPageInkAt(picture, px, py)) return true;
    }
  }
  return false;
}

struct TPrintedPageInkComparison {
  int rendered = 0;  // ink pixels of the rendered page inside the compared area
  int missing = 0;   // of them, those with no ink of the view's within a pixel
  int extra = 0;     // ink of the view's with no rendered ink within a pixel
};

class ScoreViewPrintedPageTest : public OpenScoreViewTest {
 protected:
  void SetUp() override {}

  // An imported file is read by a job: the view draws the score once it
  // has ended.
  void WaitUntilRead() {
    PumpUntil([this] { return !m_document->GetDoc().IsBusy(); });
    ASSERT_FALSE(m_document->GetDoc().IsBusy());
    Settle();
  }

  void ShowAtPercent(double percent) {
    m_view->SetZoom(percent / GetZoomCalibrationFactor(), 0, 0);
    m_view->ScrollTo({0, 0});
    m_view->InvalidateView(true);
  }

  // The first page as the view shows it now against the same page drawn by
  // the renderer at the view's zoom.
  TPrintedPageInkComparison CompareFirstPage(const std::string& name) {
    const wxImage shot = Shot(name + "-view.png");
    EXPECT_TRUE(shot.IsOk());
    CScorePainter& painter = m_view->GetController()->GetPainter();
    const TGfxRect page = painter.GetPageRect(0);
    const TGfxPoint scroll = m_view->GetScrollPosition();
    const int left = m_view->GetLeftMargin() + page.left - scroll.x;
    const int top = m_view->GetTopMargin() + page.top - scroll.y;

    CScore& score = *m_document->GetDoc().GetScore();
    CScorePages pages(score, painter.GetZoom() * CScorePages::kUnitsPerInch / 100);
    const TGfxSize size = pages.GetPixelSize(0);
    CDeviceContext rendered(size.cx, size.cy);
    pages.Draw(0, rendered);
    (void)rendered.WritePng(std::string(UI_SCREENSHOT_DIR) + "/" + name + "-rendered.png");

    TPrintedPageInkComparison result;
    const int x0 = std::max(kPageBorder, m_view->GetLeftMargin() - left);
    const int y0 = std::max(kPageBorder, m_view->GetTopMargin() - top);
    const int x1 = std::min(size.cx - kPageBorder, shot.GetWidth() - left);
    const int y1 = std::min(size.cy - kPageBorder, shot.GetHeight() - top);
    EXPECT_GT(x1 - x0, 200) << name;
    EXPECT_GT(y1 - y0, 200) << name;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const bool inkRendered = PrintedPageInkAt(rendered, x, y);
        const bool inkShown = PrintedPageInkAt(shot, left + x, top + y);
        if (inkRendered) {
          ++result.rendered;
          if (!PrintedPageInkNear(shot, left + x, top + y, shot.GetWidth(), shot.GetHeight())) ++result.missing;
        }
        if (inkShown && !PrintedPageInkNear(rendered, x, y, size.cx, size.cy)) ++result.extra;
      }
    }
    return result;
  }

  void ExpectSamePage(const std::string& name) {
    const TPrintedPageInkComparison c = CompareFirstPage(name);
    ASSERT_GT(c.rendered, 2000) << name;
    // One stem of a half note is some twenty pixels of ink at 100 %.
    EXPECT_LT(c.missing, 10) << name << ": " << c.missing << " of " << c.rendered << " ink pixels not shown";
    // Slurs show in their screen colour, whose smoothed edge is darker
    // than black's: a few pixels of fringe along each curve.
    EXPECT_LT(c.extra, 60) << name << ": " << c.extra << " ink pixels shown that the page does not have";
  }
};

TEST_F(ScoreViewPrintedPageTest, TheSampleShowsAsItsPrintedPageAtTwoZooms) {
  OpenSample(true);
  for (double percent : {100.0, 142.0}) {
    ShowAtPercent(percent);
    ExpectSamePage("printed-sample-" + std::to_string(static_cast<int>(percent)));
  }
}

TEST_F(ScoreViewPrintedPageTest, AnImportedQuartetOfHalfNotesWithSlursAndHairpinsShowsAsPrinted) {
  OpenScoreFile(std::string(TEST_DATA_DIR) + "/display/half-note-quartet.musicxml", true);
  WaitUntilRead();
  ShowAtPercent(100.0);
  ExpectSamePage("printed-quartet-100");
}

}  // namespace
