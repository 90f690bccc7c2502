/*
 * Draws short strings with chosen fonts and checks that the text reader gets them back from the
 * drawn page. The first test gives CTextReader no engine, the second gives it a loaded engine
 * holding the same page in grey, and the third saves the page as a bitmap and reads it through
 * ReadPageRectText. Each test seeds its own generator with a fixed number, so its random sequence
 * is the same on every run and does not depend on the other tests.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "recognition/classifiers/DrawnText.h"
#include "recognition/classifiers/Morvane.h"
#include "recognition/classifiers/text/TextReader.h"
#include "recognition/pipeline/RecognitionDriver.h"

namespace {

using ocr::CTextReader;

// One font variant: the first three fields go to DrawnFont, while name only labels a miss in the
// printed list.
struct TStyle {
  bool sans;
  int weight;
  bool italic;
  const char* name;
};

constexpr TStyle kStyles[] = {{false, 400, false, "Serif"},        {true, 400, false, "Sans"},
                              {false, 700, false, "Serif bold"},   {true, 700, false, "Sans bold"},
                              {false, 400, true, "Serif italic"},  {true, 400, true, "Sans italic"}};
constexpr int kPoints[] = {10, 12, 14};

// "12" drawn and read: two glyphs of one line, left to right, inside the
// rectangle.
TEST(TextReaderDrawnTest, ReadsTwelveAsTwoDigitsOfOneLine) {
  std::mt19937 random(103);
  for (const bool sans : {false, true}) {
    const TDrawnText drawn = DrawText("12", DrawnFont(sans, 400, false, 12), EDrawnDegradation::kNone, random);
    CTextReader reader(nullptr);
    reader.ReadRect(drawn.page.Header(), drawn.left, drawn.top, drawn.right, drawn.bottom);
    const auto& results = reader.GetResults();
    ASSERT_EQ(results.size(), 2u) << sans;
    EXPECT_EQ(results[0].text, "1") << sans;
    EXPECT_EQ(results[1].text, "2") << sans;
    EXPECT_EQ(results[0].lineId, results[1].lineId);
    // The first box may reach one column into the second: if the 2 starts at column 20, the 1 may
    // end at 21 but not at 22.
    EXPECT_LT(results[0].right, results[1].left + 2);
    for (const auto& g : results) {
      EXPECT_GE(g.left, drawn.left);
      EXPECT_LE(g.right, drawn.right);
      EXPECT_GE(g.top, drawn.top);
      EXPECT_LE(g.bottom, drawn.bottom);
    }
  }
}

// Single digits read with the engine's all-symbol net on the page: the
// digit comes out, whether the tree or the net decides it.
TEST(TextReaderDrawnTest, ReadsSingleDigitsWithTheAllSymbolNet) {
  std::mt19937 random(104);
  int seen = 0, right = 0;
  std::vector<std::string> misses;
  for (const TStyle& style : kStyles) {
    for (const int points : kPoints) {
      for (char digit = '1'; digit <= '9'; ++digit) {
        const TGfxFontSpec font = DrawnFont(style.sans, style.weight, style.italic, points);
        const TDrawnText drawn = DrawText(std::string(1, digit), font, EDrawnDegradation::kNone, random, 1);
        auto image = std::make_shared<morvane::Image>();
        image->width = drawn.page.Width();
        image->height = drawn.page.Height();
        // The engine gets the grey pixels of the drawing whose 1-bit page the reader gets. Both
        // have the same size, so one rectangle means the same place in each.
        image->pixels = drawn.grey;
        // Declared before the reader, which is given its address, so that it is destroyed after
        // the reader.
        morvane::Morvane engine;
        engine.SetPageImage(image);
        engine.LoadAll();
        CTextReader reader(&engine);
        reader.ReadDigit(drawn.page.Header(), drawn.left, drawn.top, drawn.right, drawn.bottom);
        ASSERT_EQ(reader.GetResults().size(), 1u);
        ++seen;
        const bool read = reader.GetResults()[0].text == std::string(1, digit);
        right += read;
        if (!read) misses.push_back(std::string(style.name) + " " + std::to_string(points) + " " + digit + " -> " +
                                    reader.GetResults()[0].text);
      }
    }
  }
  std::printf("single digits: %d of %d\n", right, seen);
  for (const std::string& miss : misses) std::printf("  miss: %s\n", miss.c_str());
  // A 90 percent floor in whole numbers: 6 styles, 3 sizes and 9 digits make 162 readings, so 146
  // must be right (14600 against 14580).
  EXPECT_GE(right * 100, seen * 90);
}

// A page file of drawn text, read the way the command line reads a
// rectangle of it: the page loaded and prepared as for recognition, then
// the text reader on its 1-bit page, or one digit with the engine's net.
TEST(TextReaderDrawnTest, ReadsARectangleOfAPageFile) {
  std::mt19937 random(105);
  const TDrawnText drawn = DrawText("8va", DrawnFont(false, 400, true, 12), EDrawnDegradation::kNone, random);
  const std::string path = ::testing::TempDir() + "text_reader_page.bmp";
  {
    const auto* block = reinterpret_cast<const char*>(drawn.page.Header());
    const uint32_t rows = static_cast<uint32_t>(ImageStrideFor(drawn.page.Width(), 1) * drawn.page.Height());
    // The header, two palette entries of 4 bytes and the padded rows lie in one block, so a single
    // write can save them.
    const uint32_t blockSize = drawn.page.Header()->biSize + 2 * 4 + rows;
    // File size, a reserved zero and the offset of the pixels, which follow the two letters "BM".
    // With a 40-byte header the offset is 14 + 40 + 8 = 62.
    const uint32_t fileHeader[3] = {14 + blockSize, 0, 14 + drawn.page.Header()->biSize + 2 * 4};
    // The enclosing braces close the stream, and so flush the file, before it is read below.
    std::ofstream out(path, std::ios::binary);
    out.write("BM", 2);
    out.write(reinterpret_cast<const char*>(fileHeader), sizeof fileHeader);
    out.write(block, blockSize);
  }
  // TLocRect takes a width and a height where ReadRect takes edges, hence the subtractions.
  const TLocRect rect{drawn.left, drawn.top, drawn.right - drawn.left, drawn.bottom - drawn.top};
  std::vector<ocr::TTextGlyph> results;
  ASSERT_TRUE(ReadPageRectText(path, 1, rect, false, results));
  EXPECT_EQ(ReadingOf(results), "8va");
  ASSERT_FALSE(results.empty());
  EXPECT_GE(results[0].left, rect.left);

  const int eightRight = results[0].right;
  // One pixel of margin on each side: a glyph from column 50 to 60 gives left 49 and width 12. The
  // next call refills results, so the box is worked out first.
  const TLocRect eight{results[0].left - 1, results[0].top - 1, eightRight - results[0].left + 2,
                       results[0].bottom - results[0].top + 2};
  ASSERT_TRUE(ReadPageRectText(path, 1, eight, true, results));
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].text, "8");
  EXPECT_FALSE(ReadPageRectText(path + ".missing", 1, rect, false, results));
}

}  // namespace
