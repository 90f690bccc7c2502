#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "recognition/page/PageBitmap.h"
#include "recognition/pipeline/PageSpecks.h"

namespace {

// A page drawn as rows of text, '#' ink and '.' paper, stored as the page
// recogniser reads its pages: a clear bit is ink.
struct TDrawnPage {
  TPageBitmap page;
  std::vector<uint8_t> bits;

  explicit TDrawnPage(const std::vector<std::string>& rows) {
    const int width = static_cast<int>(rows.front().size());
    const int height = static_cast<int>(rows.size());
    EXPECT_TRUE(DescribePageBitmap(width, height, PageBitmapStride(width), page, 1));
    bits.assign(page.size, 0xFF);
    for (int row = 0; row < height; ++row) {
      for (int x = 0; x < width; ++x) {
        if (rows[static_cast<size_t>(row)][static_cast<size_t>(x)] == '#') {
          bits[static_cast<size_t>(row) * page.stride + static_cast<size_t>(x >> 3)] &=
              static_cast<uint8_t>(~(0x80u >> (x & 7)));
        }
      }
    }
  }

  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int row = 0; row < page.height; ++row) {
      std::string text;
      for (int x = 0; x < page.width; ++x) {
        const uint8_t byte = bits[static_cast<size_t>(row) * page.stride + static_cast<size_t>(x >> 3)];
        text += (byte & (0x80u >> (x & 7))) != 0 ? '.' : '#';
      }
      rows.push_back(text);
    }
    return rows;
  }
};

// The small pages here are speckled: each opens with a lone speck, well over
// one in ten thousand pixels.
TEST(PageSpecks, LoneSpecksGoAndPinholesFillWhileDotsAndHollowsStay) {
  struct Case {
    const char* what;
    std::vector<std::string> before;
    std::vector<std::string> after;
    int specks;
    int holes;
  };
  const Case cases[] = {
      {"a lone speck of two pixels goes, touching the page's edge or not",
       {"#.......", "........", "...##...", "........"},
       {"........", "........", "........", "........"},
       2,
       0},
      {"a dot of more pixels than a speck stays",
       {"#.......", "........", "....##..", "....##.."},
       {"........", "........", "....##..", "....##.."},
       1,
       0},
      {"a speck touching ink only by a corner is part of it",
       {"#.......", ".#......", "..#.....", "...#....", "....#...", "......#."},
       {"#.......", ".#......", "..#.....", "...#....", "....#...", "........"},
       1,
       0},
      {"a pinhole in ink fills; a hollow larger than a speck stays",
       {"######.#####", "##.###.#...#", "######.#...#", "######.#...#", "######.#####", "............",
        "...#........"},
       {"######.#####", "######.#...#", "######.#...#", "######.#...#", "######.#####", "............",
        "............"},
       1,
       1},
      {"paper at the page's edge is no hole",
       {".####", "#####", "#####", ".....", "....#"},
       {".####", "#####", "#####", ".....", "....."},
       1,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t width = c.before.front().size();
    const std::string blank(width, '.');
    std::vector<std::string> before = {"#" + blank.substr(1), blank};
    before.insert(before.end(), c.before.begin(), c.before.end());
    std::vector<std::string> after = {blank, blank};
    after.insert(after.end(), c.after.begin(), c.after.end());
    TDrawnPage drawn(before);
    const TPageSpecks removed = RemovePageSpecks(drawn.page, drawn.bits, 2);
    EXPECT_EQ(drawn.Rows(), after);
    EXPECT_EQ(removed.specks, c.specks + 1);
    EXPECT_EQ(removed.holes, c.holes);
  }
}

// A page with fewer lone specks than one in ten thousand pixels is no
// speckled page: its lone dots and pinholes may be the print's own.
TEST(PageSpecks, APageWithFewSpecksKeepsThem) {
  std::vector<std::string> rows(101, std::string(100, '.'));
  rows[0] = "#" + std::string(99, '.');
  rows[50] = std::string(10, '#') + std::string(90, '.');
  rows[51] = std::string(4, '#') + "." + std::string(5, '#') + std::string(90, '.');
  rows[52] = std::string(10, '#') + std::string(90, '.');
  TDrawnPage drawn(rows);
  const TPageSpecks removed = RemovePageSpecks(drawn.page, drawn.bits, 2);
  EXPECT_EQ(drawn.Rows(), rows);
  EXPECT_EQ(removed.specks, 0);
  EXPECT_EQ(removed.holes, 0);
}

// A stroke's spur, a notch in a stroke and a gap in a thin line are left on
// a page without lone specks, whose print may have them of its own, and
// smoothed on a page with lone specks in one pixel in ten thousand or more.
TEST(PageSpecks, EdgeSpecksAreSmoothedOnASpeckledPageOnly) {
  const std::vector<std::string> strokes = {
      "...............#...", "...........######..", "...........######..", "...........###.##..",
      "......................", "###.####...........", "......................",
  };
  const std::vector<std::string> smooth = {
      "...................", "...........######..", "...........######..", "...........######..",
      "......................", "########...........", "......................",
  };
  auto page = [](const std::vector<std::string>& rows, int extraRows, bool speckled) {
    std::vector<std::string> drawn;
    for (const std::string& row : rows) drawn.push_back(row.substr(0, 19) + std::string(181, '.'));
    for (int k = 0; k < extraRows; ++k) {
      // A lone speck near the end of every row, two columns from the last.
      std::string row(200, '.');
      if (speckled) row[k % 2 == 0 ? 199 : 197] = '#';
      drawn.push_back(row);
    }
    return drawn;
  };
  // 200 pixels by 107 rows: 100 lone specks make the page speckled.
  TDrawnPage clean(page(strokes, 100, false));
  RemovePageSpecks(clean.page, clean.bits, 2);
  EXPECT_EQ(clean.Rows(), page(strokes, 100, false));

  TDrawnPage speckled(page(strokes, 100, true));
  const TPageSpecks removed = RemovePageSpecks(speckled.page, speckled.bits, 2);
  EXPECT_EQ(speckled.Rows(), page(smooth, 100, false));
  EXPECT_EQ(removed.specks, 101);  // the 100 lone ones and the spur
  EXPECT_EQ(removed.holes, 2);    // the notch and the gap
}

// A phone's photograph, thresholded, scatters specks of a few pixels each
// rather than single ones: such a page is speckled all the same, and loses
// every speck of up to 12 pixels (the largest at 300 dpi), while a dot of
// 8 by 8 pixels, a printed staccato's, stays.
TEST(PageSpecks, SpecksOfAFewPixelsMakeAPageSpeckledAndGo) {
  const std::vector<std::string> specks[] = {
      {"##", "##"}, {"###", "###", "###"}, {"####", "####", "####"}, {".#.", "###", ".#."}, {"#.", ".#"}};
  std::vector<std::string> rows(120, std::string(200, '.'));
  std::vector<std::string> clean = rows;
  for (int k = 0; k < 60; ++k) {
    const std::vector<std::string>& speck = specks[k % 5];
    const int top = 12 + (k / 10) * 18;
    const int left = 10 + (k % 10) * 18;
    for (size_t r = 0; r < speck.size(); ++r) rows[static_cast<size_t>(top) + r].replace(static_cast<size_t>(left), speck[r].size(), speck[r]);
  }
  for (int r = 0; r < 8; ++r) {
    rows[static_cast<size_t>(2 + r)].replace(190, 8, std::string(8, '#'));
    clean[static_cast<size_t>(2 + r)].replace(190, 8, std::string(8, '#'));
  }
  TDrawnPage drawn(rows);
  const TPageSpecks removed = RemovePageSpecks(drawn.page, drawn.bits, LargestSpeckPixels(4), LargestHolePixels(4));
  EXPECT_EQ(drawn.Rows(), clean);
  EXPECT_EQ(removed.specks, 60);
  EXPECT_EQ(removed.holes, 0);
}

// A hollow head's inside, cut in two by a staff line, holds hardly more
// pixels than a speck: it stays open where a pinhole of four fills.
TEST(PageSpecks, TheInsideOfAHollowHeadIsNoPinhole) {
  std::vector<std::string> rows(100, std::string(100, '.'));
  rows[0][0] = '#';
  for (int k = 0; k < 60; ++k) rows[static_cast<size_t>(2 + (k / 30) * 2)][static_cast<size_t>(3 * (k % 30) + 5)] = '#';
  const std::vector<std::string> head = {"..######..", ".##....##.", "##......##", "##########", "##......##",
                                         ".##....##.", "..######..", ".........."};
  const std::vector<std::string> pinhole = {"######", "######", "##..##", "##..##", "######", "######"};
  for (size_t r = 0; r < head.size(); ++r) rows[40 + r].replace(20, head[r].size(), head[r]);
  for (size_t r = 0; r < pinhole.size(); ++r) rows[60 + r].replace(60, pinhole[r].size(), pinhole[r]);
  TDrawnPage drawn(rows);
  const TPageSpecks removed = RemovePageSpecks(drawn.page, drawn.bits, LargestSpeckPixels(4), LargestHolePixels(4));
  EXPECT_EQ(removed.holes, 1);
  const std::vector<std::string> after = drawn.Rows();
  for (size_t r = 0; r < head.size(); ++r) EXPECT_EQ(after[40 + r].substr(20, head[r].size()), head[r]) << r;
  EXPECT_EQ(after[62].substr(60, 6), "######");
}

TEST(PageSpecks, APageItCannotReadIsLeftAlone) {
  TDrawnPage drawn({"#.......", "........"});
  const std::vector<uint8_t> before = drawn.bits;
  EXPECT_EQ(RemovePageSpecks(drawn.page, drawn.bits, 0).specks, 0);
  std::span<uint8_t> shortBits(drawn.bits.data(), drawn.bits.size() - 1);
  EXPECT_EQ(RemovePageSpecks(drawn.page, shortBits, 2).specks, 0);
  EXPECT_EQ(drawn.bits, before);
}

TEST(PageSpecks, TheLargestSpeckGrowsWithTheUnit) {
  EXPECT_EQ(LargestSpeckPixels(1), 1);
  EXPECT_EQ(LargestSpeckPixels(3), 6);
  EXPECT_EQ(LargestSpeckPixels(4), 12);
  EXPECT_EQ(LargestSpeckPixels(9), 60);
  EXPECT_EQ(LargestHolePixels(4), 4);
}

}  // namespace
