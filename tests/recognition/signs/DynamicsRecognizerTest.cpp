// The dynamics recogniser's rules on drawn ink: fitting, the examined and
// filed boxes, the shape moments, the shape tests' gates and the codes the
// marks reach the score with.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "recognition/classifiers/Morvane.h"
#include "recognition/classifiers/PageImages.h"
#include "recognition/page/LocRect.h"
#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/PageRun.h"
#include "recognition/pipeline/StaveFixtures.h"
#include "recognition/pipeline/TestPage.h"
#include "recognition/signs/DynamicsRecognizer.h"
#include "recognition/signs/ShapeMoments.h"
#include "recognition/symbols/LocPage.h"
#include "support/TruthPage.h"

namespace {

constexpr int kSpacing = 20;
constexpr int kStaveTop = 300;  // lines 300 to 380

// One stave of spacing 20 on a blank page; the tests draw ink, then build.
struct TDynamicsPage {
  TDynamicsPage() : drawn(1000, 1000) {
    table.count = 1;
    table.staves[0] = fixtures::MakeStave(kStaveTop, 5, kSpacing, 10, 990);
  }
  CDynamicsRecognizer& Build() {
    pageRun.State().bitmap = drawn.Bitmap();
    page = std::make_unique<CLocPage>(&drawn.Build(), &holder, &pageRun.State());
    buffer.assign(1001, 0);
    recogniser = std::make_unique<CDynamicsRecognizer>(page->GetRleImage(), &holder, &table, buffer.data(), page.get());
    return *recogniser;
  }
  void Fill(int left, int top, int right, int bottom) { drawn.FillRect(left, top, right, bottom); }

  CTestPage drawn;
  TStaveTable table;
  TStaveTable* holder = &table;
  CPageRecognizer owner;
  CPageRun pageRun{owner};
  std::unique_ptr<CLocPage> page;
  std::vector<uint16_t> buffer;
  std::unique_ptr<CDynamicsRecognizer> recogniser;
};

struct TFitCase {
  const char* name;
  RECT ink;  // right and bottom exclusive
  bool fits;
};

TEST(DynamicsFitBox, KeepsMarksNearTheirStaveAndOfAPlausibleSize) {
  const TFitCase cases[] = {
      {"just within four spacings above", {400, 240, 430, 270}, true},
      {"more than four spacings above", {400, 150, 430, 215}, false},
      {"just within four spacings below", {400, 440, 430, 470}, true},
      {"more than four spacings below", {400, 465, 430, 495}, false},
      {"across the stave's bottom line", {400, 370, 430, 400}, false},
      {"lower than a spacing", {400, 250, 440, 262}, false},
      {"wider than four spacings", {400, 240, 490, 270}, false},
  };
  for (const TFitCase& c : cases) {
    TDynamicsPage p;
    p.Fill(c.ink.left, c.ink.top, c.ink.right, c.ink.bottom);
    CDynamicsRecognizer& recogniser = p.Build();
    // Offered a little inside the ink, as the band cutting finds it.
    RECT box{c.ink.left + 3, c.ink.top + 3, c.ink.right - 4, c.ink.bottom - 4};
    EXPECT_EQ(recogniser.FitBox(box, 0), c.fits) << c.name;
    if (c.fits) {
      EXPECT_EQ(box, (RECT{c.ink.left, c.ink.top, c.ink.right - 1, c.ink.bottom - 1})) << c.name;
    }
  }
}

TEST(DynamicsRecognize, RefusesBoxesAlreadyExaminedOrFiled) {
  TDynamicsPage p;
  p.Fill(400, 240, 500, 270);  // too wide to fit
  p.Fill(600, 240, 630, 270);  // fits, but is no mark
  CDynamicsRecognizer& recogniser = p.Build();
  RECT wide{410, 245, 480, 265};
  EXPECT_FALSE(recogniser.Recognize(wide, 0));
  ASSERT_EQ(recogniser.GetExamined().GetCount(), 1);
  // Inside the failed box: refused before it is fitted again.
  RECT inside{420, 250, 470, 260};
  EXPECT_FALSE(recogniser.Recognize(inside, 0));
  EXPECT_EQ(recogniser.GetExamined().GetCount(), 1);

  // Touching a filed mark, of another stave: refused, the box becomes the
  // mark's.
  const RECT filed{630, 200, 660, 230};
  p.page->dynamicMF.AddItem(3, filed);
  RECT touching{605, 230, 630, 265};
  EXPECT_FALSE(recogniser.Recognize(touching, 0));
  EXPECT_EQ(touching, filed);
  EXPECT_EQ(recogniser.GetExamined().GetCount(), 1);
  recogniser.Release();
  EXPECT_EQ(recogniser.GetExamined().GetCount(), 0);
  EXPECT_EQ(p.page->dynamicP.GetStaveTable(), nullptr);
}

// Distances in candidate order: pppp, ppp, pp, p, mp, fp.
TEST(DynamicsRecognize, TheNearestClassWinsAndOfEqualOnesTheEarlier) {
  const struct {
    int distances[6];
    int winner;
  } cases[] = {
      {{-1, -1, 30, 30, -1, -1}, 2},   // pp before p
      {{-1, -1, -1, -1, 40, 40}, 4},   // mp before fp
      {{-1, -1, 31, 30, 12, 40}, 4},
      {{-1, -1, 80, 80, 90, -1}, -1},  // no class below the accepting limit
      {{-1, -1, -1, -1, -1, -1}, -1},
      {{-1, -1, -1, 79, -1, 0}, 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FirstNearest(c.distances, 6, CDynamicsRecognizer::kAcceptLimit), c.winner) << c.winner;
  }
}

TEST(DynamicsRecognize, ContainsBoxAsksTheBoxesOfItsOwnStave) {
  TDynamicsPage p;
  p.Build();
  CSymbol& symbol = p.page->dynamicP;
  symbol.AddItem(2, RECT{10, 10, 50, 50});
  EXPECT_TRUE(symbol.ContainsBox(RECT{10, 10, 50, 50}, 2));
  EXPECT_TRUE(symbol.ContainsBox(RECT{20, 20, 30, 30}, 2));
  EXPECT_FALSE(symbol.ContainsBox(RECT{20, 20, 30, 30}, 1));
  EXPECT_FALSE(symbol.ContainsBox(RECT{20, 20, 51, 30}, 2));
}

TEST(DynamicsShapes, ClassesWithoutATestNeverAnswer) {
  TDynamicsPage p;
  p.Fill(400, 200, 470, 270);
  CDynamicsRecognizer& recogniser = p.Build();
  recogniser.ComputeFeatures(RECT{400, 200, 470, 270});
  for (CSymbol* symbol : {static_cast<CSymbol*>(&p.page->dynamicPPPP), static_cast<CSymbol*>(&p.page->dynamicPPP),
                          static_cast<CSymbol*>(&p.page->dynamicFFF), static_cast<CSymbol*>(&p.page->dynamicFFFF)}) {
    EXPECT_EQ(symbol->ShapeTest(RECT{400, 200, 470, 270}, 0, recogniser), -1);
  }
}

TEST(DynamicsShapes, ADistanceAtTheLimitPassesAndOneMoreFails) {
  TDynamicsPage p;
  CDynamicsRecognizer& recogniser = p.Build();
  const RECT box{400, 200, 460, 260};  // 3 spacings each way
  CSymbol& sfz = p.page->dynamicSFZ;
  // The last three features are all measured against the fourth reference.
  const struct {
    int features[7];
    int distance;
  } cases[] = {
      {{285, 158, 34, 11, 11, 11, 0}, 0},
      {{305, 158, 34, 11, 11, 11, 0}, 20},
      {{306, 158, 34, 11, 11, 11, 0}, -1},
      {{285, 158, 34, 11, 11, 31, 0}, 20},
      {{285, 158, 34, 11, 0, 0, 0}, 15},
  };
  for (const auto& c : cases) {
    recogniser.SetFeatures(c.features);
    EXPECT_EQ(sfz.ShapeTest(box, 0, recogniser), c.distance) << c.features[0] << " " << c.features[5];
  }
  // Too small for an sfz whatever the features.
  recogniser.SetFeatures({285, 158, 34, 11, 11, 11, 0});
  EXPECT_EQ(sfz.ShapeTest(RECT{400, 200, 455, 260}, 0, recogniser), -1);
}

TEST(DynamicsShapes, PWithoutTheSixthFeatureIsRefused) {
  TDynamicsPage p;
  CDynamicsRecognizer& recogniser = p.Build();
  recogniser.SetFeatures({265, 136, 66, 21, 0, 0, 300});
  EXPECT_EQ(p.page->dynamicP.ShapeTest(RECT{400, 200, 430, 240}, 0, recogniser), -1);
}

// An f: a stem, a crossbar and a foot, in the box 400..420 by 200..244.
TEST(DynamicsShapes, FRefusesAColumnOverTheWholeHeight) {
  for (const bool fullStem : {false, true}) {
    TDynamicsPage p;
    p.Fill(408, 200, 412, 243);
    p.Fill(402, 215, 419, 219);
    p.Fill(fullStem ? 406 : 412, 242, fullStem ? 412 : 417, 244);
    CDynamicsRecognizer& recogniser = p.Build();
    recogniser.SetFeatures({297, 259, 23, 24, 0, 12, 0});
    EXPECT_EQ(p.page->dynamicF.ShapeTest(RECT{400, 200, 420, 244}, 0, recogniser), fullStem ? -1 : 0) << fullStem;
  }
}

// Two blocks overlapping in rows, so that no row and no column is empty,
// and one extra column of the given height.
TEST(DynamicsShapes, FFRefusesAColumnWithinTwoPixelsOfTheHeight) {
  const RECT box{400, 200, 444, 250};
  for (const int tallest : {47, 48, 50}) {
    TDynamicsPage p;
    p.Fill(400, 200, 422, 231);
    p.Fill(422, 220, 444, 250);
    p.Fill(430, 250 - tallest, 431, 250);
    CDynamicsRecognizer& recogniser = p.Build();
    recogniser.SetFeatures({265, 156, 11, 12, 0, 4, 1200});
    EXPECT_EQ(p.page->dynamicFF.ShapeTest(box, 0, recogniser), tallest < 48 ? 0 : -1) << tallest;
  }
}

// Three strokes joined by an arch at the top, in the left half of the box.
TEST(DynamicsLetters, LeadingMNeedsThreeJoinedStrokes) {
  for (const bool gap : {false, true}) {
    TDynamicsPage p;
    for (const int x : {105, 120, 135}) p.Fill(x, 110, x + 3, 140);
    p.Fill(105, 108, 138, 111);
    if (gap) {
      for (int y = 108; y < 111; ++y) p.drawn.SetBlack(112, y, false);
    }
    p.Build();
    EXPECT_EQ(p.page->dynamicMP.TestLeadingM(RECT{100, 100, 200, 150}, 0), !gap) << gap;
  }
}

TEST(DynamicsEmission, CodesOfThePaletteIds) {
  const struct {
    int paletteId;
    int code;
  } cases[] = {{16554, 13}, {16508, 3},  {16509, 4},  {16510, 5},  {16511, 6}, {16512, 7}, {16513, 8},
               {16514, 9},  {16515, 10}, {16555, 14}, {16558, 15}, {16516, 0}, {16517, 0}, {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(DynamicsCodeOfPalette(c.paletteId), c.code) << c.paletteId;
  TDynamicsPage p;
  p.Build();
  EXPECT_EQ(p.page->dynamicSF.GetPaletteId(), 16516);
  EXPECT_EQ(p.page->dynamicFP.GetPaletteId(), 16558);
  EXPECT_EQ(p.page->dynamicPPPP.GetPaletteId(), 0);
}

// The pedal-marks option set as the application declares it, for one test.
class TPedalOptionScope {
 public:
  explicit TPedalOptionScope(bool on) {
    m_owner.CreateSettingsSet(false);
    m_owner.DeclareBool(kOptionPedalMarks, false, on);
    m_before = SetAppSettings(&m_owner);
  }
  TPedalOptionScope(const TPedalOptionScope&) = delete;
  TPedalOptionScope& operator=(const TPedalOptionScope&) = delete;
  ~TPedalOptionScope() { SetAppSettings(m_before); }

 private:
  IPropertiesOwner m_owner;
  IPropertiesOwner* m_before = nullptr;
};

// A Ped sign and a release star as the painter draws them, copied from a
// drawn page to below the stave at x 400 and 600; each offered by its left
// part, as the signs pass offers a piece of the mark.
TEST(DynamicsPedals, FiledOnlyWithTheOptionOnAndTheNetAgreeing) {
  const CTruthPage truth(300, 1, 6, 630, ETruthContent::kMarks);
  std::vector<TTruthSymbol> marks;  // the first Ped sign, the first star
  for (const int code : {1, 2}) {
    for (const TTruthSymbol& s : truth.Symbols()) {
      if (s.kind == ETruthKind::kPedalMark && s.code == code) {
        marks.push_back(s);
        break;
      }
    }
  }
  ASSERT_EQ(marks.size(), 2u);
  struct TCase {
    bool option;
    bool netLoaded;  // an unloaded net answers class 0
    int peds, stars;
  };
  const TCase cases[] = {{true, true, 1, 1}, {false, true, 0, 0}, {true, false, 0, 0}};
  for (const TCase& c : cases) {
    TDynamicsPage p;
    std::vector<RECT> offered;
    for (size_t k = 0; k < marks.size(); ++k) {
      const TTruthSymbol& m = marks[k];
      const int dx = (k == 0 ? 400 : 600) - m.box.left;
      const int dy = kStaveTop - truth.Staves()[static_cast<size_t>(m.stave)].top;
      for (int y = m.box.top; y <= m.box.bottom; ++y) {
        for (int x = m.box.left; x <= m.box.right; ++x) {
          if (truth.IsInk(x, y)) p.drawn.SetBlack(x + dx, y + dy);
        }
      }
      offered.push_back(RECT{m.box.left + dx, m.box.top + dy, m.box.left + dx + 2 * kSpacing, m.box.bottom + dy + 1});
    }
    CDynamicsRecognizer& recogniser = p.Build();
    morvane::Morvane engine;
    if (c.netLoaded) engine.LoadAll();
    engine.SetPageImage(PageBitmapToImage(p.drawn.Bitmap(), p.drawn.Bits()));
    p.page->SetEngine(&engine);
    const TPedalOptionScope option(c.option);
    for (RECT box : offered) recogniser.Recognize(box, 0);
    EXPECT_EQ(p.page->pedalPed.GetCount(), c.peds) << c.option << c.netLoaded;
    EXPECT_EQ(p.page->pedalStar.GetCount(), c.stars) << c.option << c.netLoaded;
    recogniser.Release();
  }
}

TEST(DynamicsPedalBox, SquarePadRectCentresAndPads) {
  const struct {
    TLocRect in, out;
  } cases[] = {
      {{100, 100, 40, 20}, {95, 85, 50, 50}},   // wider: grown up by half the difference
      {{100, 100, 20, 40}, {85, 95, 50, 50}},   // taller: moved left by half the difference
      {{100, 100, 16, 16}, {98, 98, 20, 20}},
      {{100, 100, 7, 7}, {100, 100, 7, 7}},     // an eighth of 7 is 0
  };
  for (const auto& c : cases) {
    const TLocRect r = SquarePadRect(c.in);
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.width, r.height}),
              (std::vector<int>{c.out.left, c.out.top, c.out.width, c.out.height}));
  }
}

TEST(ShapeMoments, InvariantsOfSimpleShapes) {
  CTestPage drawn(400, 400);
  drawn.FillRect(10, 10, 11, 60);     // a line one pixel wide
  drawn.FillRect(100, 100, 140, 120);  // a solid rectangle
  drawn.FillRect(200, 200, 230, 230);  // a solid square
  CRleImage& rle = drawn.Build();
  CShapeMoments line(&rle);
  line.Compute(10, 10, 11, 60);
  for (double v : {line.Invariant1(), line.Invariant2Root(), line.Invariant3Root(), line.Invariant4Root(),
                   line.Invariant5Root(), line.Invariant6Root()}) {
    EXPECT_EQ(v, 0.0);
  }
  EXPECT_EQ(line.BlackCount(), 50);

  CShapeMoments rect(&rle);
  rect.Compute(100, 100, 140, 120);
  EXPECT_EQ(rect.BlackCount(), 800);
  for (double v : {rect.Mu11(), rect.Mu30(), rect.Mu03(), rect.Mu21(), rect.Mu12()}) EXPECT_NEAR(v, 0.0, 1e-12);
  EXPECT_GT(rect.Invariant1(), 0.0);
  EXPECT_GT(rect.Invariant2Root(), 0.0);

  CShapeMoments square(&rle);
  square.Compute(200, 200, 230, 230);
  EXPECT_NEAR(square.Invariant2Root(), 0.0, 1e-12);
  EXPECT_GT(square.Invariant1(), 0.0);
}

TEST(ShapeMoments, TwiceTheScaleGivesTheSameInvariants) {
  // An L of two bars, drawn at one and at two pixels a unit.
  CTestPage drawn(400, 400);
  const auto drawL = [&drawn](int x, int y, int k) {
    drawn.FillRect(x, y, x + 4 * k, y + 20 * k);
    drawn.FillRect(x, y + 16 * k, x + 14 * k, y + 20 * k);
  };
  drawL(20, 20, 1);
  drawL(100, 100, 2);
  CRleImage& rle = drawn.Build();
  CShapeMoments small(&rle), large(&rle);
  small.Compute(18, 18, 36, 42);
  large.Compute(96, 96, 132, 144);
  EXPECT_NEAR(small.Invariant1(), large.Invariant1(), 0.02);
  EXPECT_NEAR(small.Invariant2Root(), large.Invariant2Root(), 0.02);
  EXPECT_NEAR(small.Invariant3Root(), large.Invariant3Root(), 0.02);
  EXPECT_NEAR(small.Invariant4Root(), large.Invariant4Root(), 0.02);
  EXPECT_GT(small.Invariant3Root(), 0.01);
}

TEST(ShapeMoments, PixelsOffThePageAreWhite) {
  CTestPage drawn(100, 100);
  drawn.FillRect(0, 0, 10, 10);
  CRleImage& rle = drawn.Build();
  CShapeMoments moments(&rle);
  moments.Compute(-10, -10, 10, 10);
  EXPECT_EQ(moments.BlackCount(), 100);
  // The ink sits in the lower right quarter of the box.
  EXPECT_GT(moments.CentroidX(), 0.0);
  EXPECT_GT(moments.CentroidY(), 0.0);
}

TEST(ShapeMoments, RunsCrossingTheBoxCountOnlyInsideIt) {
  // Strokes that start above the box and end below it, and a block the page's
  // right and bottom edges cut: the moments are those of the box's own
  // pixels, summed one by one here.
  CTestPage drawn(60, 60);
  drawn.FillRect(5, 0, 8, 60);
  drawn.FillRect(20, 15, 50, 18);
  drawn.FillRect(40, 30, 60, 60);
  drawn.FillRect(12, 8, 14, 11);  // touches the box's top row from above
  CRleImage& rle = drawn.Build();
  const int left = 3, top = 10, right = 75, bottom = 72;
  const auto black = [&](int x, int y) {
    return (x >= 5 && x < 8) || (x >= 20 && x < 50 && y >= 15 && y < 18) || (x >= 40 && y >= 30) ||
           (x >= 12 && x < 14 && y >= 8 && y < 11);
  };
  const int W = right - left, H = bottom - top;
  const double radius = 0.5 * std::sqrt(static_cast<double>(H) * H + static_cast<double>(W) * W);
  int count = 0;
  double sumU = 0, sumV2 = 0, sumU2V = 0;
  for (int i = 0; i < H; ++i) {
    for (int j = 0; j < W; ++j) {
      const int x = left + j, y = top + i;
      if (x >= 60 || y >= 60 || !black(x, y)) continue;
      const double u = (j - W / 2) / radius, v = (i - H / 2) / radius;
      ++count;
      sumU += u;
      sumV2 += v * v;
      sumU2V += u * u * v;
    }
  }
  CShapeMoments moments(&rle);
  moments.Compute(left, top, right, bottom);
  EXPECT_EQ(moments.BlackCount(), count);
  EXPECT_EQ(count, 3 * 50 + 30 * 3 + 20 * 30 + 2 * 1);
  EXPECT_NEAR(moments.CentroidX(), sumU / count, 1e-12);
  EXPECT_NEAR(moments.RawMoment(0, 2), sumV2 / count, 1e-12);
  EXPECT_NEAR(moments.RawMoment(2, 1), sumU2V / count, 1e-12);
}

}  // namespace
