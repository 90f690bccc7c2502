#include "recognition/classifiers/MultiRestCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "recognition/classifiers/text/TextGlyph.h"
#include "recognition/stems/StemFixtures.h"

namespace {

// A stave with its top line at row 100, spacing 20, lines a pixel thick
// (total thickness 5: mean thickness 1), and a rest drawn from x 200 to
// 300: strokes from line 2 to line 4 at both ends, the bar between them.
struct TRestPage : stemfixtures::TDrawnPage {
  explicit TRestPage(int barRows = 12, int lines = 5) : TDrawnPage(600, 300) {
    const int n = table->count++;
    table->staves[n] = fixtures::MakeStave(100, lines, 20, 50, 550);
    table->staves[n].lineWeight = lines;
    for (int l = 0; l < lines; ++l) Fill(50, 100 + 20 * l, 550, 101 + 20 * l);
    Fill(200, 120, 204, 161);
    Fill(296, 120, 300, 161);
    Fill(204, 140 - barRows / 2, 296, 140 - barRows / 2 + barRows);
    Build();
    check.Init(&drawn.Build(), &table->staves[0], nullptr, nullptr);
  }
  CMultiRestCheck check;
};

TEST(MultiRestCheck, TheBarMustBeThickerThanTwoRowsBeyondTheLines) {
  // Runs through the middle line of m + 2 rows are no bar: the band scores 0.
  for (const auto& [rows, accepted] : {std::pair{12, true}, std::pair{4, true}, std::pair{3, false}}) {
    TRestPage page(rows);
    EXPECT_EQ(page.check.Check({150, 60, 350, 221}), accepted) << rows;
    // No page to read from: the count is 2, the rest accepted all the same.
    EXPECT_EQ(page.check.GetNumber(), 2) << rows;
  }
}

TEST(MultiRestCheck, OnlyFiveLineStavesWithTheirLinesAtTheCandidateAreScanned) {
  TRestPage four(12, 4);
  EXPECT_FALSE(four.check.Check({150, 60, 350, 221}));
  TRestPage beyond;
  EXPECT_FALSE(beyond.check.Check({560, 60, 600, 221}));
  TRestPage empty;
  EXPECT_FALSE(empty.check.Check({320, 60, 540, 221}));
}

TEST(MultiRestCheck, ANumberBoxOfNoWidthReadsNothing) {
  TRestPage page;
  RECT box{240, 60, 240, 100};
  EXPECT_FALSE(page.check.TrimNumberBox(box));
  // Ink just above the box pulls its top up; then five rows more.
  page.Fill(230, 70, 270, 100);
  page.Build();
  RECT grown{220, 100, 280, 100};
  EXPECT_TRUE(page.check.TrimNumberBox(grown));
  EXPECT_EQ(grown.top, 65);
}

TEST(MultiRestCheck, TheNumberBoxTakesInTheWholeCountAboveAShortBar) {
  // Two figures over the bar, eight columns apart, the first reaching above
  // the box; ink a space beyond them belongs to no count.
  TRestPage page;
  page.Fill(215, 50, 245, 95);
  page.Fill(253, 62, 285, 95);
  page.Fill(305, 62, 310, 95);
  page.Build();
  RECT box{225, 70, 275, 100};
  page.check.WidenNumberBox(box, {150, 70, 350, 221});
  EXPECT_EQ(box, (RECT{215, 50, 285, 100}));
  // Not beyond the candidate.
  RECT cut{225, 70, 275, 100};
  page.check.WidenNumberBox(cut, {220, 70, 280, 221});
  EXPECT_EQ(cut.left, 220);
  EXPECT_EQ(cut.right, 280);
}

ocr::TTextGlyph RestGlyph(const std::string& text, const std::string& alternative = "") {
  ocr::TTextGlyph glyph;
  glyph.text = text;
  glyph.alternative = alternative;
  return glyph;
}

TEST(MultiRestCheck, TheCountJoinsTheDigitsOfTheResultsInOrder) {
  using TGlyphs = std::vector<ocr::TTextGlyph>;
  const std::vector<std::pair<TGlyphs, int>> cases = {
      {TGlyphs{RestGlyph("1"), RestGlyph("2")}, 12},
      {TGlyphs{RestGlyph("x"), RestGlyph("3")}, 3},
      {TGlyphs{RestGlyph("B")}, 9},
      {TGlyphs{RestGlyph("g")}, 3},
      {TGlyphs{RestGlyph("l"), RestGlyph("O")}, 10},
      {TGlyphs{RestGlyph("*", "7")}, 7},
      {TGlyphs{RestGlyph(""), RestGlyph("", "")}, 0},
      {TGlyphs{}, 0},
      // Many digits stop growing rather than overflow.
      {TGlyphs(12, RestGlyph("9")), CMultiRestCheck::kMaxCount},
  };
  for (const auto& [results, count] : cases) {
    EXPECT_EQ(CMultiRestCheck::NumberFromResults(results), count) << results.size();
  }
  EXPECT_EQ(CMultiRestCheck::CharToDigit('t'), 1);
  EXPECT_EQ(CMultiRestCheck::CharToDigit('I'), 1);
  EXPECT_EQ(CMultiRestCheck::CharToDigit('b'), -1);
}

}  // namespace
