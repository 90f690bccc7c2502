// A NIFF file imported, saved, opened again and drawn: its pages, staves
// and barlines land where the file places them.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "display/pages/ScorePages.h"
#include "editing/undo/EditTransaction.h"
#include "import/niff/NiffImport.h"
#include "platform/gfx/DeviceContext.h"
#include "score/model/Score.h"
#include "support/Ink.h"
#include "support/ScratchUserFolders.h"

namespace {

constexpr double kDpi = 150;
// The file's 300 units an inch become 30 layout units each.
double FileToPixels(int units) { return units * 30 / CScorePages::kUnitsPerInch * kDpi; }

// The x of every pixel column whose ink runs from top to bottom, gathered
// into lines (columns less than four pixels apart are one line, at its left).
std::vector<int> VerticalLines(const CDeviceContext& dc, int top, int bottom) {
  std::vector<int> lines;
  int last = -10;
  for (int x = 0; x < dc.GetWidth(); ++x) {
    bool full = true;
    for (int y = top; y <= bottom && full; ++y) full = IsDark(dc.GetPixel(x, y));
    if (!full) continue;
    if (x - last >= 4) lines.push_back(x);
    last = x;
  }
  return lines;
}

}  // namespace

TEST(NiffPages, AnImportedFileSavesOpensAndDrawsItsPages) {
  ScratchUserFolders folders;
  const std::string path = (std::filesystem::path(TEST_DATA_DIR) / "import" / "niff" / "two-pages.nif").string();
  const std::string saved = (folders.Root() / "two-pages.zid").string();
  {
    CVarentolio4Doc doc;
    doc.SetScore(std::make_unique<CScore>());
    CNiffImport importer(doc.GetScore());
    bool imported = false;
    {
      CEditTransaction transaction(&doc, nullptr, doc.GetIdCounter());
      imported = importer.Import(transaction, path);
    }
    ASSERT_TRUE(imported);
    ASSERT_TRUE(doc.OnSaveDocument(saved));
  }
  CVarentolio4Doc reopened;
  ASSERT_TRUE(reopened.OnOpenDocument(saved));
  // Laid out as the program lays out an opened score.
  (void)reopened.GetScore()->RebuildPages(nullptr);  // the counter it answers is not needed
  CScorePages pages(*reopened.GetScore(), kDpi);
  ASSERT_EQ(pages.GetPageCount(), 2);
  const TGfxSize size = pages.GetPixelSize(0);
  EXPECT_NEAR(size.cx, FileToPixels(2550), 1);
  CDeviceContext dc(size.cx, size.cy);
  pages.Draw(0, dc);

  // The first staff's top line, at 450 file units down the page, found
  // down a pixel column a little right of the indented system's start.
  const int probe = static_cast<int>(FileToPixels(300 + 60));
  int staffTop = -1;
  for (int y = 0; y < size.cy && staffTop < 0; ++y) {
    if (IsDark(dc.GetPixel(probe, y))) staffTop = y;
  }
  EXPECT_NEAR(staffTop, FileToPixels(450), 2);
  SavePng(dc, "niff-two-pages-1");
  // Its bottom line four staff spaces (a quarter of 79 units each) lower,
  // as the painter rounds them; between them the barlines of the first
  // system: its start at 300, the bars of 650 after a lead of 150, and the
  // double barline at its end.
  int staffBottom = staffTop;
  for (int y = staffTop; y < staffTop + static_cast<int>(FileToPixels(100)); ++y) {
    if (IsDark(dc.GetPixel(probe, y))) staffBottom = y;
  }
  EXPECT_NEAR(staffBottom - staffTop, FileToPixels(79), 3);
  const std::vector<int> lines = VerticalLines(dc, staffTop + 1, staffBottom - 1);
  const double expected[] = {FileToPixels(300), FileToPixels(1100), FileToPixels(1750), FileToPixels(2400)};
  ASSERT_EQ(lines.size(), std::size(expected));
  // A double barline's first line stands a little before the bar's end.
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_NEAR(lines[i], expected[i], 4) << i;
}
