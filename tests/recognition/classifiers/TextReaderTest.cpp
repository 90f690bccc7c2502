#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "recognition/classifiers/TextReaderFixtures.h"
#include "recognition/classifiers/text/TextReader.h"

namespace {

using ocr::CTextReader;
using ocr::TTextGlyph;

// A reader whose readings and all-symbol net the test scripts.
struct TReaderFixture {
  std::shared_ptr<TScriptLog> log = std::make_shared<TScriptLog>();
  std::vector<TLocRect> netRects;
  morvane::SymbolData netAnswer;
  std::unique_ptr<CTextReader> reader;

  explicit TReaderFixture(CScriptedClassifier::TScript script) {
    reader = std::make_unique<CTextReader>(
        [this](const TLocRect& rect) {
          netRects.push_back(rect);
          return netAnswer;
        },
        std::make_unique<CScriptedClassifier>(std::move(script), log));
  }
};

// The text recogniser's reading of one digit against the all-symbol net:
// the net's digit wins when it is sure (above 0.9) or the reading is not
// clear; a class that is no digit never replaces the reading.
TEST(TextReaderTest, TheAllSymbolNetConfirmsOrOverrulesADigit) {
  CPackedPage page(200, 100);
  page.InkRect(50, 30, 60, 60);
  const struct {
    const char* label;
    int netClass;
    float netScore;
    const char* text;
  } cases[] = {
      {"7", 18, 0.8f, "7"},  {"7", 18, 0.95f, "1"}, {"7", 40, 0.99f, "7"}, {"7", 17, 0.95f, "0"},
      {"*7", 18, 0.5f, "1"}, {"*7", 0, 0.0f, "*"},  {"*7", 27, 0.99f, "*"},
  };
  for (const auto& c : cases) {
    const std::string label = c.label;
    TReaderFixture f([label](const TPictureBox&, int) { return label; });
    f.netAnswer.classId = c.netClass;
    f.netAnswer.score = c.netScore;
    f.reader->ReadDigit(page.Header(), 40, 20, 80, 70);
    ASSERT_EQ(f.reader->GetResults().size(), 1u) << c.label << " " << c.netClass;
    const TTextGlyph& g = f.reader->GetResults()[0];
    EXPECT_EQ(g.text, c.text) << c.label << " " << c.netClass << " " << c.netScore;
    ASSERT_EQ(f.netRects.size(), 1u);
    EXPECT_EQ(f.netRects[0], (TLocRect{40, 20, 40, 50}));
    // The ink box of the rectangle, in page coordinates.
    EXPECT_EQ(g.left, 40);
    EXPECT_EQ(g.top, 30);
    EXPECT_EQ(g.bottom, 60);
  }
}

// "1" and "2" side by side are two glyphs of one line in reading order,
// their boxes on the page.
TEST(TextReaderTest, ReadRectGivesTheGlyphsOfALineLeftToRight) {
  CPackedPage page(300, 100);
  page.InkRect(112, 40, 130, 70);  // the 2 first in no order of the finder's
  page.InkRect(100, 40, 106, 70);
  TReaderFixture f([](const TPictureBox& box, int) { return box.left < 15 ? "1" : "2"; });
  f.reader->ReadRect(page.Header(), 90, 30, 140, 80);
  const std::vector<TTextGlyph>& results = f.reader->GetResults();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].text, "1");
  EXPECT_EQ(results[1].text, "2");
  EXPECT_EQ(results[0].lineId, results[1].lineId);
  EXPECT_EQ(results[0].status, ocr::kGlyphRead);
  EXPECT_EQ(results[0].left, 100);
  EXPECT_EQ(results[0].right, 106);
  EXPECT_EQ(results[1].left, 112);
  EXPECT_EQ(results[1].top, 40);
  EXPECT_EQ(results[1].bottom, 70);
  EXPECT_TRUE(f.netRects.empty());
}

// Rectangles reaching past the page are cut to it; one that misses the page
// or a page that is no 1-bit bitmap reads nothing.
TEST(TextReaderTest, RectanglesAreCutToThePage) {
  CPackedPage page(300, 100);
  page.InkRect(280, 70, 300, 100);
  page.InkRect(0, 0, 12, 20);
  TReaderFixture f([](const TPictureBox&, int) { return "8"; });
  f.reader->ReadRect(page.Header(), 250, 60, 400, 200);
  ASSERT_EQ(f.reader->GetResults().size(), 1u);
  EXPECT_EQ(f.reader->GetResults()[0].right, 300);
  EXPECT_EQ(f.reader->GetResults()[0].bottom, 100);

  TReaderFixture digit([](const TPictureBox&, int) { return "8"; });
  digit.reader->ReadDigit(page.Header(), -20, -10, 30, 40);
  ASSERT_EQ(digit.reader->GetResults().size(), 1u);
  EXPECT_EQ(digit.reader->GetResults()[0].left, 0);
  EXPECT_EQ(digit.reader->GetResults()[0].top, 0);
  ASSERT_EQ(digit.netRects.size(), 1u);
  EXPECT_EQ(digit.netRects[0], (TLocRect{0, 0, 30, 40}));

  TReaderFixture outside([](const TPictureBox&, int) { return "8"; });
  outside.reader->ReadRect(page.Header(), 400, 0, 500, 50);
  outside.reader->ReadDigit(page.Header(), 400, 0, 500, 50);
  outside.reader->ReadRect(nullptr, 0, 0, 50, 50);
  EXPECT_TRUE(outside.reader->GetResults().empty());
  EXPECT_TRUE(outside.log->boxes.empty());
}

// Specks and dots alone are read as nothing: specks are not even pieces,
// a line of dots is rejected and its glyphs get placeholders.
TEST(TextReaderTest, NoiseGivesOnlyRejectedResults) {
  CPackedPage page(100, 100);
  for (const int x : {10, 30, 50, 70}) page.SetInk(x, 40 + x / 10, true);
  page.InkRect(80, 20, 82, 22);
  page.InkRect(40, 60, 44, 64);
  page.InkRect(70, 60, 74, 64);
  TReaderFixture f([](const TPictureBox&, int) { return "a"; });
  f.reader->ReadRect(page.Header(), 0, 0, 100, 100);
  ASSERT_EQ(f.reader->GetResults().size(), 2u);
  for (const TTextGlyph& g : f.reader->GetResults()) {
    EXPECT_LT(g.status, 0) << g.left;
    EXPECT_NE(std::string("*~$^@").find(g.text), std::string::npos) << g.text;
  }
  EXPECT_TRUE(f.log->boxes.empty());
}

}  // namespace
