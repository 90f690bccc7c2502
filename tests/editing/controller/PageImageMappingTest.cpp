// The pixel of a scanned page under a point of the drawn score, which the
// Scan View window shows: at the scan's own resolution, stretched for a
// low-resolution scan, clamped to the scan's edges, and nothing off the
// pages or on a page without a scan.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "TestCommandHost.h"
#include "editing/controller/EditController.h"
#include "score/layout/PageImageSource.h"
#include "score/model/Score.h"

namespace {

struct TScanSize {
  int32_t width;
  int32_t height;
  double dpi;
};

// Stand-in for the image library: each file reads as one blank page of the
// size and resolution it was given.
class StandInPageSource : public IPageImageSource {
 public:
  int32_t LoadPage(const std::string& path, int32_t page, TBilevelPage& out) override {
    const auto found = sizes.find(path);
    if (found == sizes.end()) return -1;
    if (page != 0) return 1;
    (void)out.Resize(found->second.width, found->second.height);  // the sizes are positive
    out.dpi = found->second.dpi;
    return 1;
  }
  bool Scale(const TBilevelPage&, int32_t width, int32_t height, TBilevelPage& out) override {
    return out.Resize(width, height);
  }
  std::map<std::string, TScanSize> sizes;
};

// Pages 22000 x 30000 layout units; at zoom 625 on a 96 dpi view a pixel of
// a 300 dpi scan is two view pixels.
constexpr double kTwoPixelZoom = 625;
constexpr int32_t kPageHeight = 30000;

class PageImageMapping : public ::testing::Test {
 protected:
  void SetUp() override { m_before = SetPageImageSource(&m_source); }
  void TearDown() override { (void)SetPageImageSource(m_before); }

  // A scan file for a page slot of the part.
  std::string AttachScan(int32_t slot, TScanSize size) {
    const std::string path = testing::TempDir() + "map-scan-" + std::to_string(slot) + ".tif";
    std::ofstream(path) << "scan";
    m_source.sizes[path] = size;
    m_score.score->SetPartPageImage(0, slot, path, 1);
    return path;
  }

  TGfxRect PageRect(int index) {
    (void)m_score.Controller().RefreshCursor();  // the pages are laid out below
    return m_score.Controller().GetPainter().GetPageRect(index);
  }

  StandInPageSource m_source;
  IPageImageSource* m_before = nullptr;
  CommandScore m_score{12, 2, kPageHeight};
};

TEST_F(PageImageMapping, PointsOnAScanMapToItsPixelsAndStopAtItsEdges) {
  CEditController& c = m_score.Controller();
  ASSERT_GE(m_score.score->GetPages().size(), 3u);
  // 500 x 600 pixels at 300 dpi cover the top left of the 22000-unit page.
  (void)AttachScan(0, {500, 600, 300});
  (void)AttachScan(2, {500, 600, 300});
  c.SetZoom(kTwoPixelZoom);
  const TGfxRect page = PageRect(0);
  ASSERT_GT(page.Width(), 1000);
  ASSERT_GT(page.Height(), 1200);

  struct Case {
    TGfxPoint point;
    int32_t index;
    TGfxPoint pixel;
  };
  const TGfxRect third = PageRect(2);
  const std::vector<Case> cases{
      {{page.left, page.top}, 0, {0, 0}},
      {{page.left + 1, page.top + 1}, 0, {0, 0}},
      {{page.left + 9, page.top + 5}, 0, {4, 2}},
      {{page.left + 999, page.top + 1199}, 0, {499, 599}},
      // Past the scan's right and bottom edges, on the page: the nearest pixel.
      {{page.left + 1000, page.top + 10}, 0, {499, 5}},
      {{page.right - 1, page.bottom - 1}, 0, {499, 599}},
      {{third.left + 20, third.top + 40}, 2, {10, 20}},
      // Off every page.
      {{page.left - 1, page.top}, -1, {0, 0}},
      {{page.left, page.top - 1}, -1, {0, 0}},
      {{-50, -50}, -1, {0, 0}},
  };
  for (const Case& k : cases) {
    int32_t index = 7;
    const TGfxPoint pixel = c.MapToPageImage(k.point, index);
    EXPECT_EQ(index, k.index) << k.point.x << "," << k.point.y;
    EXPECT_EQ(pixel, k.pixel) << k.point.x << "," << k.point.y;
  }
}

TEST_F(PageImageMapping, APageWithoutALoadedScanMapsToNothing) {
  CEditController& c = m_score.Controller();
  const std::string path = AttachScan(0, {500, 600, 300});
  // The second page's scan names a file that is gone.
  m_score.score->SetPartPageImage(0, 1, testing::TempDir() + "map-scan-missing.tif", 1);
  const TGfxRect second = PageRect(1);
  int32_t index = 0;
  EXPECT_EQ(c.MapToPageImage({second.left + 3, second.top + 3}, index), (TGfxPoint{0, 0}));
  EXPECT_EQ(index, -1);
  const TGfxRect third = PageRect(2);
  EXPECT_EQ(c.MapToPageImage({third.left + 3, third.top + 3}, index), (TGfxPoint{0, 0}));
  EXPECT_EQ(index, -1);

  // The Scan View loads the file of the page it shows.
  std::string file;
  int32_t filePage = -1;
  EXPECT_TRUE(c.GetPageImageFile(0, file, filePage));
  EXPECT_EQ(file, path);
  EXPECT_EQ(filePage, 0);
  for (const int32_t none : {1, 2, 99, -1}) EXPECT_FALSE(c.GetPageImageFile(none, file, filePage)) << none;
}

TEST_F(PageImageMapping, ALowResolutionScanIsStretchedOverThePage) {
  CEditController& c = m_score.Controller();
  // 1000 pixels at 100 dpi: stretched so that its width fills the page's.
  (void)AttachScan(0, {1000, 1000, 100});
  c.SetZoom(kTwoPixelZoom);
  const TGfxRect page = PageRect(0);
  int32_t index = -1;
  const TGfxPoint middle = c.MapToPageImage({(page.left + page.right) / 2, page.top}, index);
  EXPECT_EQ(index, 0);
  EXPECT_NEAR(middle.x, 500, 1);
  EXPECT_NEAR(c.MapToPageImage({page.right - 1, page.top}, index).x, 999, 1);
  EXPECT_EQ(c.MapToPageImage({page.left, page.bottom - 1}, index).y, 999);
}

}  // namespace
