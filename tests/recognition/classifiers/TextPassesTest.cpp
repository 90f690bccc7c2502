#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "recognition/classifiers/TextImageDrawing.h"
#include "recognition/classifiers/TextReaderFixtures.h"
#include "recognition/classifiers/text/TextRecognizer.h"

namespace {

using ocr::CTextRecognizer;
using ocr::TTextGlyph;

// The passes over results the test lays out, with the region's readings
// scripted.
struct TPassFixture {
  std::shared_ptr<TScriptLog> log = std::make_shared<TScriptLog>();
  CTextRecognizer recognizer;

  explicit TPassFixture(CScriptedClassifier::TScript script = [](const TPictureBox&, int) { return "*"; })
      : recognizer(std::make_unique<CScriptedClassifier>(std::move(script), log)) {}

  void Lay(const std::vector<TTextGlyph>& glyphs) {
    recognizer.GetResults() = glyphs;
    recognizer.AssignLines();
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const TTextGlyph& g : recognizer.GetResults()) texts.push_back(g.text);
    return texts;
  }
  std::vector<int> Statuses() const {
    std::vector<int> statuses;
    for (const TTextGlyph& g : recognizer.GetResults()) statuses.push_back(g.status);
    return statuses;
  }
};

constexpr int kRejected = ocr::kGlyphRejected;
constexpr int kRead = ocr::kGlyphRead;

// Lines that hold no letter, digit or sign of a word are rejected whole,
// the last line as well as any other.
TEST(TextPassesTest, LinesOfOnlyDotsAndDashesAreRejected) {
  TPassFixture twoLines;
  twoLines.Lay({Glyph(10, 100, 30, 130, "a"), Glyph(10, 310, 14, 314, "."), Glyph(20, 305, 30, 308, "-"),
                Glyph(35, 100, 55, 130, "b")});
  twoLines.recognizer.RejectEmptyLines();
  EXPECT_EQ(twoLines.Texts(), (std::vector<std::string>{"a", "b", ".", "-"}));
  EXPECT_EQ(twoLines.Statuses(), (std::vector<int>{kRead, kRead, kRejected, kRejected}));

  TPassFixture oneLine;
  oneLine.Lay({Glyph(10, 310, 14, 314, "."), Glyph(20, 305, 30, 308, "-"), Glyph(34, 310, 38, 314, ".")});
  oneLine.recognizer.RejectEmptyLines();
  EXPECT_EQ(oneLine.Statuses(), (std::vector<int>{kRejected, kRejected, kRejected}));

  TPassFixture digits;
  digits.Lay({Glyph(10, 300, 30, 330, "1"), Glyph(32, 325, 36, 329, ".")});
  digits.recognizer.RejectEmptyLines();
  EXPECT_EQ(digits.Statuses(), (std::vector<int>{kRead, kRead}));
}

// "a", two bars read as "l" of small-letter height a gap apart, and a
// capital: the bars' union is read again from the region and replaces
// them, unless both are pieces of one split.
TEST(TextPassesTest, SlimNeighboursReadAsOneGlyphMerge) {
  auto region = BlankTextImage(100, 60);
  InkRect(*region, 0, 20, 12, 40);
  InkRect(*region, 16, 20, 20, 40);
  InkRect(*region, 23, 20, 27, 40);
  InkRect(*region, 32, 10, 50, 40);
  for (const int status : {kRead, ocr::kGlyphSplitPiece}) {
    TPassFixture f([](const TPictureBox& box, int) { return box.right - box.left > 8 ? "u" : "*"; });
    f.recognizer.SetRegion(region.get(), 0, 0);
    f.Lay({Glyph(0, 20, 12, 40, "a"), Glyph(16, 20, 20, 40, "l", status), Glyph(23, 20, 27, 40, "l", status),
           Glyph(32, 10, 50, 40, "H")});
    f.recognizer.MergeGlyphs();
    if (status == kRead) {
      EXPECT_EQ(f.Texts(), (std::vector<std::string>{"a", "u", "H"}));
      ASSERT_EQ(f.log->boxes.size(), 1u);
      EXPECT_EQ(f.log->boxes[0].left, 16);
      EXPECT_EQ(f.log->boxes[0].right, 27);
      EXPECT_EQ(f.recognizer.GetResults()[1].right, 27);
      EXPECT_EQ(f.recognizer.GetResults()[1].status, kRead);
    } else {
      EXPECT_EQ(f.Texts(), (std::vector<std::string>{"a", "l", "l", "H"}));
      EXPECT_TRUE(f.log->boxes.empty());
    }
  }
}

// A glyph read again from the region image covers its neighbour: the
// neighbour goes when at least half of it is covered.
TEST(TextPassesTest, ReReadGlyphsRemoveTheNeighboursTheyCover) {
  const struct {
    TTextGlyph r, m;
    std::vector<std::string> texts;
  } cases[] = {
      {Glyph(0, 100, 20, 130, "k", ocr::kGlyphReRead), Glyph(12, 100, 28, 130, "c"), {"k"}},
      {Glyph(0, 100, 20, 130, "k", ocr::kGlyphReRead), Glyph(14, 100, 34, 130, "c"), {"k", "c"}},
      {Glyph(0, 100, 16, 130, "c"), Glyph(8, 100, 28, 130, "k", ocr::kGlyphReRead), {"k"}},
  };
  for (const auto& c : cases) {
    TPassFixture f;
    f.Lay({c.r, c.m, Glyph(40, 100, 56, 130, "e")});
    f.recognizer.MergeGlyphs();
    std::vector<std::string> expected = c.texts;
    expected.push_back("e");
    EXPECT_EQ(f.Texts(), expected) << c.m.left;
  }
}

// "a", "H" and "c" on a baseline at 120 (mean width 10), then the glyph
// under test; after the corrections, the glyph's text.
std::string CorrectedAfterAHc(const TTextGlyph& g) {
  TPassFixture f;
  f.Lay({Glyph(0, 100, 10, 120, "a"), Glyph(12, 92, 22, 120, "H"), Glyph(24, 100, 34, 120, "c"), g});
  f.recognizer.CorrectGlyphs();
  const std::vector<TTextGlyph>& results = f.recognizer.GetResults();
  EXPECT_EQ(results.size(), 4u);
  return results.empty() ? "" : results.back().text;
}

// Rejected glyphs get a placeholder of their shape, unless they are much
// lower than the word before them.
TEST(TextPassesTest, RejectedGlyphsGetAPlaceholderOfTheirShape) {
  const struct {
    TTextGlyph g;
    const char* text;
  } cases[] = {
      {Glyph(40, 100, 43, 120, "*", kRejected), "~"},  // narrow
      {Glyph(40, 100, 56, 120, "*", kRejected), "*"},  // wide
      {Glyph(40, 104, 48, 126, "*", kRejected), "$"},  // below the baseline
      {Glyph(40, 92, 48, 120, "*", kRejected), "^"},   // of capital height
      {Glyph(40, 100, 48, 120, "*", kRejected), "@"},
      {Glyph(40, 110, 48, 118, "*", kRejected), "*"},  // under 0.45 of the word's height
  };
  for (const auto& c : cases) EXPECT_EQ(CorrectedAfterAHc(c.g), c.text) << c.g.right << " " << c.g.top;
}

// Marks and letters whose reading the line corrects.
TEST(TextPassesTest, LineStatisticsCorrectMarksAndLetterCase) {
  const struct {
    TTextGlyph g;
    const char* text;
  } cases[] = {
      {Glyph(40, 117, 50, 120, "-"), "_"},  // on the baseline
      {Glyph(40, 108, 50, 111, "-"), "-"},  // at the letters' middle
      {Glyph(40, 104, 44, 108, "."), "*"},  // more than its height above the baseline
      {Glyph(40, 116, 44, 120, "."), "."},
      {Glyph(40, 92, 50, 120, "o"), "O"},   // of capital height
      {Glyph(40, 100, 50, 120, "o"), "o"},
      {Glyph(40, 92, 50, 120, "x"), "X"},
  };
  for (const auto& c : cases) EXPECT_EQ(CorrectedAfterAHc(c.g), c.text) << c.g.text << " " << c.g.top;
}

std::vector<std::string> Corrected(const std::vector<TTextGlyph>& glyphs) {
  TPassFixture f;
  f.Lay(glyphs);
  f.recognizer.CorrectGlyphs();
  return f.Texts();
}

// A small 5 hanging below the baseline is a comma; on the baseline it
// stays a 5. A p not reaching below the baseline is a capital once the line
// has two regular glyphs.
TEST(TextPassesTest, HangingDigitsAreCommasAndFlatPsAreCapitals) {
  const TTextGlyph a = Glyph(0, 100, 10, 120, "a");
  const TTextGlyph h = Glyph(12, 92, 22, 120, "H");
  EXPECT_EQ(Corrected({a, h, Glyph(24, 112, 34, 126, "5"), Glyph(36, 100, 46, 120, "c")}),
            (std::vector<std::string>{"a", "H", ",", "c"}));
  EXPECT_EQ(Corrected({a, h, Glyph(24, 106, 34, 120, "5"), Glyph(36, 100, 46, 120, "c")}),
            (std::vector<std::string>{"a", "H", "5", "c"}));
  EXPECT_EQ(Corrected({a, Glyph(12, 100, 22, 120, "p")}), (std::vector<std::string>{"a", "P"}));
  EXPECT_EQ(Corrected({a, Glyph(12, 104, 22, 128, "p")}), (std::vector<std::string>{"a", "p"}));
  EXPECT_EQ(Corrected({Glyph(12, 100, 22, 120, "p")}), (std::vector<std::string>{"p"}));
}

// On a line with only its first baseline point the comma rules take that
// point's y as the baseline, as the other baseline rules do, instead of a
// line through a point that is not there.
TEST(TextPassesTest, CommaRulesUseTheFirstBaselinePointWhenTheSecondIsMissing) {
  const TTextGlyph b = Glyph(0, 90, 10, 120, "b");  // the one point: (5, 120)
  EXPECT_EQ(Corrected({b, Glyph(12, 112, 22, 126, "y")}), (std::vector<std::string>{"b", ","}));
  EXPECT_EQ(Corrected({b, Glyph(12, 106, 22, 120, "y")}), (std::vector<std::string>{"b", "y"}));
  // A small rejected mark that the tree took for a y, hanging below: it
  // ends the word as a comma and is given a placeholder, not left alone.
  TTextGlyph mark = Glyph(12, 118, 18, 126, "*", kRejected);
  mark.alternative = "y";
  EXPECT_EQ(Corrected({b, mark}), (std::vector<std::string>{"b", "$"}));
}

}  // namespace
