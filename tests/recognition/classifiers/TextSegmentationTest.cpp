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

// A recogniser whose classifier answers as the script says, and a log of
// what it was asked.
struct TSegmentFixture {
  std::shared_ptr<TScriptLog> log = std::make_shared<TScriptLog>();
  std::unique_ptr<CTextRecognizer> recognizer;

  explicit TSegmentFixture(CScriptedClassifier::TScript script, std::vector<std::string> implausible = {})
      : recognizer(std::make_unique<CTextRecognizer>(
            std::make_unique<CScriptedClassifier>(std::move(script), log, std::move(implausible)))) {}

  // Reads a piece of its own image at (x, y) of the region.
  double Read(const CImage& piece, int x, int y, bool allowSplit = true) {
    TTextGlyph working;
    for (int r = 0; r < piece.GetHeight(); ++r)
      for (int c = 0; c < piece.GetWidth(); ++c) working.inkCount += piece.GetPixel(c, r);
    return recognizer->ReadGlyph(piece, x, y, x + piece.GetWidth(), y + piece.GetHeight(), working, allowSplit);
  }
  const std::vector<TTextGlyph>& Results() const { return recognizer->GetResults(); }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const TTextGlyph& g : Results()) texts.push_back(g.text);
    return texts;
  }
};

std::unique_ptr<CImage> SolidPiece(int width, int height) {
  auto image = BlankTextImage(width, height);
  InkRect(*image, 0, 0, width, height);
  return image;
}

CScriptedClassifier::TScript AlwaysReads(const std::string& label) {
  return [label](const TPictureBox&, int) { return label; };
}

// A piece wider than any text is rejected without being classified.
TEST(TextSegmentationTest, PiecesWiderThanTextAreNotClassified) {
  TSegmentFixture f(AlwaysReads("a"));
  EXPECT_EQ(f.Read(*SolidPiece(351, 20), 0, 0), 0);
  EXPECT_TRUE(f.log->boxes.empty());
  ASSERT_EQ(f.Results().size(), 1u);
  EXPECT_EQ(f.Results()[0].text, "*");
  EXPECT_EQ(f.Results()[0].status, ocr::kGlyphRejected);
  EXPECT_EQ(f.Results()[0].right, 351);
}

// A low piece that is neither dot nor dash is classified from 7 rows on;
// lower ones are rejected unread.
TEST(TextSegmentationTest, LowPiecesAreClassifiedFromSevenRows) {
  for (int height = 5; height <= 12; ++height) {
    TSegmentFixture f(AlwaysReads("1"));
    f.Read(*SolidPiece(3, height), 40, 10);
    ASSERT_EQ(f.Results().size(), 1u) << height;
    const bool classified = height >= 7;
    EXPECT_EQ(f.log->boxes.size(), classified ? 1u : 0u) << height;
    EXPECT_EQ(f.Results()[0].text, classified ? "1" : "*") << height;
    EXPECT_EQ(f.Results()[0].status, classified ? ocr::kGlyphRead : ocr::kGlyphRejected) << height;
  }
}

// A square solid blob is a dot and a long low bar a dash, both read with
// the weak score of a thin sign and without the classifier.
TEST(TextSegmentationTest, SmallSolidBlobsAreDotsAndBarsAreDashes) {
  TSegmentFixture dot(AlwaysReads("a"));
  EXPECT_DOUBLE_EQ(dot.Read(*SolidPiece(8, 8), 5, 5), 0.25);
  ASSERT_EQ(dot.Results().size(), 1u);
  EXPECT_EQ(dot.Results()[0].text, ".");
  EXPECT_EQ(dot.Results()[0].status, ocr::kGlyphRead);
  EXPECT_TRUE(dot.log->boxes.empty());

  auto bar = SolidPiece(20, 4);
  bar->SetPixel(5, 1, 0);  // mostly ink
  bar->SetPixel(14, 2, 0);
  TSegmentFixture dash(AlwaysReads("a"));
  EXPECT_DOUBLE_EQ(dash.Read(*bar, 5, 5), 0.25);
  ASSERT_EQ(dash.Results().size(), 1u);
  EXPECT_EQ(dash.Results()[0].text, "-");
  EXPECT_TRUE(dash.log->boxes.empty());
}

// Two solid blocks joined by a bridge at the top, 30 x 20: the notch below
// the bridge is the deepest within the middle half, and the piece is cut
// there when it is rejected whole. A rejected piece 14 wide is never cut.
TEST(TextSegmentationTest, RejectedPiecesAreCutAtTheirDeepestNotch) {
  auto piece = SolidPiece(30, 20);
  for (int y = 2; y < 20; ++y) piece->SetPixel(11, y, 0);
  TSegmentFixture f([](const TPictureBox& box, int) { return box.right - box.left > 20 ? "*m" : "n"; });
  EXPECT_DOUBLE_EQ(f.Read(*piece, 100, 50), 1);
  ASSERT_EQ(f.log->boxes.size(), 3u);
  EXPECT_EQ(f.log->boxes[1].left, 100);
  EXPECT_EQ(f.log->boxes[1].right, 111);
  EXPECT_EQ(f.log->boxes[2].left, 111);
  EXPECT_EQ(f.log->boxes[2].right, 130);
  EXPECT_EQ(f.Texts(), (std::vector<std::string>{"n", "n"}));
  EXPECT_EQ(f.Results()[1].left, 111);

  TSegmentFixture narrow(AlwaysReads("*m"));
  narrow.Read(*SolidPiece(14, 20), 0, 0);
  EXPECT_EQ(narrow.log->boxes.size(), 1u);
  ASSERT_EQ(narrow.Results().size(), 1u);
  EXPECT_EQ(narrow.Results()[0].text, "*");
  EXPECT_EQ(narrow.Results()[0].alternative, "m");
}

// A piece 48 wide cut twice (notches at 16 and 32) reads as three glyphs:
// they are kept only when the reading scores 0.5 or more; otherwise the
// working glyph, rejected, with the last text read, is the one result.
TEST(TextSegmentationTest, ThreeGlyphsFromCuttingNeedAGoodScore) {
  auto piece = SolidPiece(48, 20);
  for (const int x : {16, 32})
    for (int y = 2; y < 20; ++y) piece->SetPixel(x, y, 0);
  const struct {
    const char* label;  // of the narrow pieces
    std::vector<std::string> texts;
    int status;
  } cases[] = {
      {"7", {"7", "7", "7"}, ocr::kGlyphRead},
      {"ss", {"/"}, ocr::kGlyphRejected},  // thin signs score 0.25
  };
  for (const auto& c : cases) {
    const std::string label = c.label;
    TSegmentFixture f([label](const TPictureBox& box, int) { return box.right - box.left > 20 ? "*m" : label; });
    f.Read(*piece, 0, 0);
    EXPECT_EQ(f.log->boxes.size(), 5u) << c.label;  // whole, left, right half, its two pieces
    EXPECT_EQ(f.Texts(), c.texts) << c.label;
    for (const TTextGlyph& g : f.Results()) EXPECT_EQ(g.status, c.status) << c.label;
    if (c.texts.size() == 1) {
      EXPECT_EQ(f.Results()[0].left, 0);
      EXPECT_EQ(f.Results()[0].right, 48);
    }
  }
}

// Labels become characters: capitals lose their underscore, a small s
// with a letter names a sign, the sharp s is read as it is; rejections and
// implausible labels keep the label as the alternative.
TEST(TextSegmentationTest, LabelsBecomeCharacters) {
  EXPECT_EQ(ocr::MapSpecialLabel("_B"), "B");
  EXPECT_EQ(ocr::MapSpecialLabel("sa"), "'");
  EXPECT_EQ(ocr::MapSpecialLabel("sq"), "?");
  EXPECT_EQ(ocr::MapSpecialLabel("ss"), "/");
  EXPECT_EQ(ocr::MapSpecialLabel("s"), "s");
  EXPECT_EQ(ocr::MapSpecialLabel("sz"), "sz");
  const struct {
    const char* label;
    const char* text;
    const char* alternative;
    int status;
  } cases[] = {
      {"_R", "R", "", ocr::kGlyphRead},        {"sh", "#", "", ocr::kGlyphRead},
      {"*k", "*", "k", ocr::kGlyphRejected},   {"x", "*", "x", ocr::kGlyphImplausible},
      {"_Q", "*", "_Q", ocr::kGlyphImplausible}, {"\xDF", "\xDF", "", ocr::kGlyphRead},
  };
  for (const auto& c : cases) {
    TSegmentFixture f(AlwaysReads(c.label), {"x", "_Q"});
    f.Read(*SolidPiece(9, 20), 0, 0, false);
    ASSERT_EQ(f.Results().size(), 1u) << c.label;
    EXPECT_EQ(f.Results()[0].text, c.text) << c.label;
    EXPECT_EQ(f.Results()[0].alternative, c.alternative) << c.label;
    EXPECT_EQ(f.Results()[0].status, c.status) << c.label;
  }
}

// A rejected piece whose box holds ink of another piece is read again from
// the region. The count and the re-read stay on the region image: here the
// piece's box reaches 76 rows past the region's bottom.
TEST(TextSegmentationTest, RejectedPiecesAreReadAgainFromTheRegionWithinIt) {
  auto region = BlankTextImage(20, 24);
  InkRect(*region, 0, 0, 4, 24);    // the bar
  InkRect(*region, 8, 10, 16, 14);  // another piece in the bar's box
  TSegmentFixture f([](const TPictureBox& box, int) { return box.bottom - box.top > 24 ? "*l" : "t"; });
  f.recognizer->SetRegion(region.get(), 200, 300);
  const auto bar = SolidPiece(4, 100);
  TTextGlyph working;
  working.inkCount = 4 * 24;
  EXPECT_DOUBLE_EQ(f.recognizer->ReadGlyph(*bar, 0, 0, 16, 100, working, true), 1);
  ASSERT_EQ(f.log->boxes.size(), 2u);
  EXPECT_EQ(f.log->boxes[1].bottom, 24);
  ASSERT_EQ(f.Results().size(), 1u);
  EXPECT_EQ(f.Results()[0].text, "t");
  EXPECT_EQ(f.Results()[0].status, ocr::kGlyphReRead);
  EXPECT_EQ(f.Results()[0].inkCount, 4 * 24 + 8 * 4);
  EXPECT_EQ(f.Results()[0].left, 200);
  EXPECT_EQ(f.Results()[0].top, 300);

  EXPECT_EQ(CTextRecognizer::CountInk(*region, {0, 0, 50, 50}, 2, 20), 2 * 4);
  EXPECT_EQ(CTextRecognizer::CountInk(*region, {0, 0, 10, 10}, -5, -5), 4 * 5);
}

}  // namespace
