#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include "images/library/ImageFiles.h"
#include "notation/RestChunk.h"
#include "notation/StemChunk.h"
#include "recognition/classifiers/GlyphLinearClassifier.h"
#include "recognition/classifiers/Image.h"
#include "recognition/pipeline/LocPageSequence.h"
#include "recognition/pipeline/RecognitionDriver.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/TagCast.h"
#include "support/RecognitionHarness.h"

namespace {

// A clean page of music, recognised once for the cases that read it.
class LocPageTruth : public ::testing::Test {
 protected:
  struct TRecognisedMusic {
    CTruthPage truth{300, 5};
    CRecognitionHarness harness{truth};
  };
  static const TRecognisedMusic& Music() {
    if (!s_music) s_music = std::make_unique<TRecognisedMusic>();
    return *s_music;
  }
  static void TearDownTestSuite() { s_music.reset(); }

 private:
  static inline std::unique_ptr<TRecognisedMusic> s_music;
};

TEST_F(LocPageTruth, EveryStaveSlotHoldsItsStaveAndParameters) {
  const CTruthPage& truth = Music().truth;
  const CRecognitionHarness& harness = Music().harness;
  EXPECT_EQ(harness.Result(), EPageResult::kRecognised);
  ASSERT_TRUE(harness.StepsRan());
  ASSERT_EQ(harness.StaveCount(), 6);
  ASSERT_EQ(harness.Staves().size(), 6u);
  for (int n = 0; n < 6; ++n) {
    const TTruthStave& drawn = truth.Staves()[static_cast<size_t>(n)];
    const TFoundStave& found = harness.Staves()[static_cast<size_t>(n)];
    EXPECT_EQ(found.number, n);
    ASSERT_TRUE(found.hasLines) << n;
    EXPECT_TRUE(found.valid) << n;
    EXPECT_NEAR(found.lines.samples[0].y[0], drawn.top, 2) << n;
    EXPECT_NEAR(found.height, 4 * drawn.spacing, 3) << n;
    EXPECT_NEAR(found.slope, 0, 0.002) << n;
    // The head widths, seeded from the stave height, become the running
    // means of the heads found along the stems: about a head's width each.
    // The beam is seeded from the stave's lines: about half a spacing.
    EXPECT_NEAR(found.average1, 1.1 * drawn.spacing, 0.3 * drawn.spacing) << n;
    EXPECT_NEAR(found.average2, 1.1 * drawn.spacing, 0.3 * drawn.spacing) << n;
    EXPECT_NEAR(found.beam, drawn.spacing / 2.0, drawn.spacing / 4.0) << n;
  }
}

TEST_F(LocPageTruth, TheHarnessScoresFoundSymbolsAgainstTheDrawnOnes) {
  const CRecognitionHarness& harness = Music().harness;
  ASSERT_TRUE(harness.StepsRan());
  // Barlines are found by the steps built so far.
  const THarnessScore barlines = harness.Score(ETruthKind::kBarline);
  EXPECT_GT(barlines.drawn, 10);
  EXPECT_GE(barlines.FoundShare(), 0.9);
  // Until the barline manager groups them, every barline candidate of a
  // stave and every piece between staves is held: many match nothing drawn.
  ::testing::Test::RecordProperty("barlines_false_share", std::to_string(barlines.FalseShare()));
  EXPECT_GT(barlines.FalseShare(), 0);
  // The signs pass finds most rests; the time columns hand on chords and
  // rests.
  const THarnessScore rests = harness.Score(ETruthKind::kRest);
  EXPECT_GT(rests.drawn, 0);
  EXPECT_GE(rests.FoundShare(), 0.6);
  const std::vector<CMeasureChunk*> stored = harness.Stored();
  EXPECT_FALSE(stored.empty());
  for (const CMeasureChunk* chunk : stored) {
    const auto* column = DynCast<CVerticalEventChunk>(chunk);
    if (!column) continue;
    const CDurationChunk* voice = column->GetVoiceChunk(0);
    EXPECT_TRUE(DynCast<CStemChunk>(voice) != nullptr || DynCast<CRestChunk>(voice) != nullptr);
  }

  // The match rule: stave, kind, half the smaller box, step where known.
  const TTruthSymbol drawn{ETruthKind::kGraceNote, 2, 0, 1, 4, TInkBox{100, 100, 119, 139}};
  TFoundSymbol found{ETruthKind::kGraceNote, 1, 4, TInkBox{110, 100, 129, 139}};
  EXPECT_TRUE(CRecognitionHarness::Matches(found, drawn));
  found.box.left = 111;  // 9 of 19 columns shared
  EXPECT_FALSE(CRecognitionHarness::Matches(found, drawn));
  found.box.left = 110;
  found.step = 5;
  EXPECT_FALSE(CRecognitionHarness::Matches(found, drawn));
  found.step.reset();
  EXPECT_TRUE(CRecognitionHarness::Matches(found, drawn));
  found.stave = 0;
  EXPECT_FALSE(CRecognitionHarness::Matches(found, drawn));
}

TEST_F(LocPageTruth, APageFileFillsTheLocaliserPageAsTheProgramRecognisesIt) {
  const CTruthPage truth(300, 8, 4);
  TImageRecPtr record = CRecognitionHarness::MakePageRecord(truth);
  ASSERT_NE(record, nullptr);
  ImageSetXDpi(record.get(), 300);
  ImageSetYDpi(record.get(), 300);
  const std::string path = ::testing::TempDir() + "localiser-page-" + std::to_string(::getpid()) + ".tif";
  ASSERT_EQ(WriteTiffFile(path.c_str(), record.get(), 1), 0);
  std::string held;
  SymbolSequenceFunction previous = SetSymbolSequence([&held](TPageState& page, TRecogJob&) {
    held = DescribeLocPage(*page.locPage);
    return 1;
  });
  const TPageStagesRun run = RecognisePageAlone(path, 1);
  SetSymbolSequence(std::move(previous));
  std::remove(path.c_str());
  ASSERT_TRUE(run.loaded);
  EXPECT_EQ(run.result, EPageResult::kRecognised);
  EXPECT_EQ(held.rfind("staves 4\n", 0), 0u) << held;
  for (int n = 0; n < 4; ++n) {
    const TTruthStave& stave = truth.Staves()[static_cast<size_t>(n)];
    const std::string line = "stave " + std::to_string(n) + ": top-left (";
    const size_t at = held.find(line);
    ASSERT_NE(at, std::string::npos) << held;
    int left = 0, top = 0, height = 0;
    ASSERT_EQ(std::sscanf(held.c_str() + at + line.size(), "%d, %d), height %d", &left, &top, &height), 3);
    EXPECT_NEAR(top, stave.top, 2) << n;
    EXPECT_NEAR(height, 4 * stave.spacing, 3) << n;
    // The stems the stave holds, as zidtool --page --stages prints them.
    const size_t stems = held.find("stems ", at);
    ASSERT_NE(stems, std::string::npos) << held;
    int drawn = 0;
    for (const TTruthSymbol& symbol : truth.Symbols()) drawn += symbol.kind == ETruthKind::kStem && symbol.stave == n;
    EXPECT_GE(std::atoi(held.c_str() + stems + 6), drawn) << held;
  }
  EXPECT_NE(held.find("barlines "), std::string::npos);
}

// The glyph as the localisers cut it out of the page: its box, ink 1.
std::unique_ptr<CImage> CutOut(const CTruthPage& truth, const TInkBox& box) {
  auto image = std::make_unique<CImage>(box.Width(), box.Height());
  image->Fill(0);
  for (int y = box.top; y <= box.bottom; ++y) {
    for (int x = box.left; x <= box.right; ++x) {
      if (truth.IsInk(x, y)) image->SetPixel(x - box.left, y - box.top, 1);
    }
  }
  return image;
}

TEST_F(LocPageTruth, GraceNotesCodasAndSegnosOfTruthPagesAreClassedRight) {
  TGraceGlyphClassifier grace;
  TJumpGlyphClassifier jump;
  std::map<int, std::pair<int, int>> right;  // code: right, seen
  for (unsigned seed : {31u, 32u}) {
    for (int dpi : {200, 300}) {
      const CTruthPage truth(dpi, seed, 6, 630, ETruthContent::kGlyphs);
      for (const TTruthSymbol& symbol : truth.Symbols()) {
        if (symbol.kind == ETruthKind::kGraceNote) {
          right[2].first += grace.Classify(*CutOut(truth, symbol.box)) == '2';
          ++right[2].second;
        } else if (symbol.kind == ETruthKind::kJump) {
          const char expected = symbol.code == 8 ? 'C' : 'S';
          right[symbol.code].first += jump.Classify(*CutOut(truth, symbol.box)) == expected;
          ++right[symbol.code].second;
        }
      }
    }
  }
  for (int code : {2, 6, 8}) {
    const auto [found, seen] = right[code];
    ASSERT_GT(seen, 10) << code;
    EXPECT_GE(found, 0.95 * seen) << code << ": " << found << " of " << seen;
  }
}

}  // namespace
