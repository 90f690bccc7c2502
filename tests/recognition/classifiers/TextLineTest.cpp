#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recognition/classifiers/TextReaderFixtures.h"
#include "recognition/classifiers/text/TextLine.h"
#include "recognition/classifiers/text/TextRecognizer.h"

namespace {

using ocr::CTextRecognizer;
using ocr::TTextGlyph;
using ocr::TTextLine;

// The recogniser's lines over results the test lays out itself.
struct TLineFixture {
  CTextRecognizer recognizer{nullptr};

  void Assign(const std::vector<TTextGlyph>& glyphs) {
    recognizer.GetResults() = glyphs;
    recognizer.AssignLines();
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const TTextGlyph& g : recognizer.GetResults()) texts.push_back(g.text);
    return texts;
  }
};

// A glyph that is not read and fits no line has no place in the results;
// a read one begins a line of its own.
TEST(TextLineTest, UnreadGlyphsOutsideEveryLineAreDropped) {
  for (const int status : {ocr::kGlyphRejected, ocr::kGlyphImplausible, 0}) {
    TLineFixture f;
    f.Assign({Glyph(10, 100, 30, 130, "a"), Glyph(500, 400, 520, 430, "*", status)});
    EXPECT_EQ(f.Texts(), (std::vector<std::string>{"a"})) << status;
    ASSERT_EQ(f.recognizer.GetLines().size(), 1u);
  }
  TLineFixture f;
  f.Assign({Glyph(10, 100, 30, 130, "a"), Glyph(500, 400, 520, 430, "b")});
  EXPECT_EQ(f.Texts(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(f.recognizer.GetLines().size(), 2u);
}

// Lines are ordered by their first glyph's bottom; lines that start at the
// same height keep the order they were made in, and each line's glyphs
// stay together in their order.
TEST(TextLineTest, LinesStartingAtOneHeightKeepTheirCreationOrder) {
  TLineFixture f;
  // A tall glyph and, far to its right, one of a quarter of its height on
  // the same bottom: too unlike to share a line. The glyph after them
  // continues the tall line; a line below comes first by its left edge
  // but last by its height.
  f.Assign({Glyph(0, 20, 20, 60, "a"), Glyph(5, 300, 25, 340, "x"), Glyph(200, 50, 208, 60, "m"),
            Glyph(260, 20, 280, 60, "b")});
  ASSERT_EQ(f.recognizer.GetLines().size(), 3u);
  EXPECT_EQ(f.recognizer.GetLines()[0].id, 1);
  EXPECT_EQ(f.recognizer.GetLines()[1].id, 3);
  EXPECT_EQ(f.recognizer.GetLines()[2].id, 2);
  EXPECT_EQ(f.Texts(), (std::vector<std::string>{"a", "b", "m", "x"}));
  EXPECT_EQ(f.recognizer.GetResults()[2].lineId, 3);
}

// A glyph with a descender or a tail sets no baseline point: a line of
// them keeps its first bottom and no point at all.
TEST(TextLineTest, GlyphsBelowTheBaselineSetNoBaselinePoint) {
  TTextLine line;
  line.Init(1, Glyph(0, 10, 20, 40, "q"));
  TTextGlyph q = Glyph(25, 10, 45, 40, "q");
  line.AddGlyph(q);
  EXPECT_EQ(line.x1, 0);
  EXPECT_EQ(line.x2, 0);
  EXPECT_EQ(line.y1, 40);
  EXPECT_EQ(q.lineId, 1);
  TTextGlyph a = Glyph(50, 10, 70, 32, "a");
  line.AddGlyph(a);
  EXPECT_EQ(line.x1, 60);
  EXPECT_EQ(line.y1, 32);
  TTextGlyph b = Glyph(80, 2, 100, 34, "b");
  line.AddGlyph(b);
  EXPECT_EQ(line.x2, 90);
  EXPECT_EQ(line.y2, 34);
  EXPECT_DOUBLE_EQ(line.BaselineAt(75), 33);
  EXPECT_DOUBLE_EQ(line.BaselineAt(-1), 32);
}

// Gaps wider than 20 count as 20; touching or overlapping glyphs give no
// gap. The first gap becomes the word gap; a smaller one the letter gap.
TEST(TextLineTest, GapsAreCappedAndOnlyPositiveGapsCount) {
  TTextLine line;
  line.Init(1, Glyph(0, 0, 10, 20, "a"));
  TTextGlyph far = Glyph(40, 0, 50, 20, "b");  // 30 to the right
  line.AddGlyph(far);
  EXPECT_DOUBLE_EQ(line.wordGap, 20);
  EXPECT_EQ(line.wordGapCount, 1);
  for (const int left : {50, 45}) {  // touching, overlapping
    TTextGlyph g = Glyph(left, 0, left + 10, 20, "c");
    line.AddGlyph(g);
  }
  EXPECT_EQ(line.wordGapCount, 1);
  EXPECT_EQ(line.letterGapCount, 0);
  EXPECT_EQ(line.right, 60);
  TTextGlyph near = Glyph(64, 0, 74, 20, "d");  // 4 to the right
  line.AddGlyph(near);
  EXPECT_DOUBLE_EQ(line.letterGap, 4);
  EXPECT_DOUBLE_EQ(line.wordGap, 20);
}

// A tall thin mark next to the line's letters becomes an apostrophe near
// their top and a comma near their bottom, read even when it was rejected;
// a mark as high as the letters stays as it was.
TEST(TextLineTest, TallThinMarksBecomeApostrophesOrCommas) {
  const struct {
    int top, bottom;
    int status;
    const char* text;
    int expectedStatus;
  } cases[] = {
      {100, 110, ocr::kGlyphRejected, "'", ocr::kGlyphRead},
      {100, 110, ocr::kGlyphRead, "'", ocr::kGlyphRead},
      {124, 134, ocr::kGlyphRejected, ",", ocr::kGlyphRead},
      {100, 130, ocr::kGlyphRejected, "*", ocr::kGlyphRejected},  // too high for a mark
  };
  for (const auto& c : cases) {
    TLineFixture f;
    f.Assign({Glyph(0, 100, 20, 130, "a"), Glyph(22, 100, 42, 130, "b"),
              Glyph(44, c.top, 47, c.bottom, c.status < 0 ? "*" : "l", c.status)});
    ASSERT_EQ(f.recognizer.GetResults().size(), 3u) << c.top;
    const TTextGlyph& mark = f.recognizer.GetResults()[2];
    EXPECT_EQ(mark.text, c.text) << c.top;
    EXPECT_EQ(mark.status, c.expectedStatus) << c.top;
    EXPECT_EQ(mark.lineId, 1);
  }
}

// The baseline through two points, and what the corrections take where a
// point is missing: the first point's y, else the bottom of the last
// regular glyph; points on one column give the first point's y.
TEST(TextLineTest, BaselineFallsBackWhenPointsAreMissing) {
  TTextLine line;
  line.Init(1, Glyph(0, 10, 20, 40, "q"));  // no point; bottom 40
  EXPECT_DOUBLE_EQ(line.BaselineOrBottomAt(300), 40);
  TTextGlyph y = Glyph(30, 5, 50, 35, "y");
  line.AddGlyph(y);
  EXPECT_DOUBLE_EQ(line.BaselineOrBottomAt(300), 35);  // the last regular glyph's bottom
  TTextGlyph a = Glyph(60, 10, 80, 30, "a");
  line.AddGlyph(a);
  EXPECT_DOUBLE_EQ(line.BaselineOrBottomAt(300), 30);  // the first point
  TTextGlyph e = Glyph(60, 12, 80, 34, "e");  // the same column
  line.AddGlyph(e);
  EXPECT_EQ(line.x1, line.x2);
  EXPECT_DOUBLE_EQ(line.BaselineAt(300), line.y1);
  EXPECT_DOUBLE_EQ(line.BaselineOrBottomAt(300), line.y1);
}

}  // namespace
