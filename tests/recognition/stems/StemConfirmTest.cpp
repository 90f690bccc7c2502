// The stem net's confirmation of stroke rectangles on a drawn page.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "recognition/classifiers/Morvane.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/PageRun.h"
#include "recognition/pipeline/StaveFixtures.h"
#include "recognition/pipeline/TestPage.h"
#include "recognition/symbols/LocPage.h"
#include "support/TruthPage.h"

namespace {

// Turns the truth page into an 8-bit grey image, row after row with no padding, so pixel (x, y)
// sits at y * width + x. Ink becomes 0 and paper 255.
morvane::ImagePtr EngineImageOf(const CTruthPage& truth) {
  auto image = std::make_shared<morvane::Image>();
  image->width = truth.Width();
  image->height = truth.Height();
  image->pixels.resize(static_cast<size_t>(image->width) * image->height);
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      image->pixels[static_cast<size_t>(y) * image->width + x] = truth.IsInk(x, y) ? 0 : 255;
    }
  }
  return image;
}

TEST(LocStaveCandidates, StrokesTheStemNetConfirmsJoinTheStemsByTheirLeftEdge) {
  const CTruthPage truth(300, 3, 2);
  CTestPage drawn(truth.Width(), truth.Height());
  truth.CopyTo(drawn);
  CPageRecognizer owner;
  CPageRun pageRun{owner};
  pageRun.State().bitmap = drawn.Bitmap();
  CLocPage page(&drawn.Build(), nullptr, &pageRun.State());
  morvane::Morvane engine;
  // The engine's image and the drawn page come from the same truth page, so a stroke's coordinates
  // mean the same place in both.
  engine.SetPageImage(EngineImageOf(truth));
  engine.LoadAll();
  page.SetEngine(&engine);
  const TTruthStave& drawnStave = truth.Staves()[0];
  TStaveRecord lines = fixtures::MakeStave(drawnStave.top, 5, drawnStave.spacing, drawnStave.left, drawnStave.right);
  page.InitStaveParams(0, &lines, nullptr, 10, 12, 0);
  CLocStave& stave = *page.GetStave(0);

  std::vector<TRleRect> strokes;
  for (const TTruthSymbol& symbol : truth.Symbols()) {
    // Once three strokes are held, the size test skips the remaining symbols.
    if (symbol.kind != ETruthKind::kStem || symbol.stave != 0 || symbol.code != 0 || strokes.size() == 3) continue;
    TRleRect r;
    // The truth box includes its last column and row; adding 1 makes right and bottom exclusive,
    // so columns 50 to 52 give left 50, right 53.
    r.Set(symbol.box.left, symbol.box.top, symbol.box.right + 1, symbol.box.bottom + 1);
    strokes.push_back(r);
  }
  ASSERT_EQ(strokes.size(), 3u);
  // A stem already held between the first two strokes.
  const int between = (strokes[0].left + strokes[1].left) / 2;
  stave.AddStem(RECT{between, strokes[0].top, between + 2, strokes[0].bottom});
  // A stroke the stem covers is not asked about.
  TRleRect covered;
  // Same rows and left edge as the held stem, but three columns wide instead of two.
  covered.Set(between, strokes[0].top, between + 3, strokes[0].bottom);
  strokes.push_back(covered);
  stave.AddStrokeRects(strokes);
  stave.ConfirmStrokeStems();
  // Three confirmed strokes plus the stem already held; the covered stroke adds none.
  ASSERT_EQ(stave.GetStemCount(), 4);
  // The stems come out in the reverse of the strokes' order, by falling left edge, with the held
  // stem between strokes 1 and 0.
  EXPECT_EQ(stave.GetStem(0)->stemRect.left, strokes[2].left);
  EXPECT_EQ(stave.GetStem(1)->stemRect.left, strokes[1].left);
  EXPECT_EQ(stave.GetStem(2)->stemRect.left, between);
  EXPECT_EQ(stave.GetStem(3)->stemRect.left, strokes[0].left);
  EXPECT_EQ(stave.GetStem(3)->stemRect.bottom, strokes[0].bottom);
}

}  // namespace
