/*
 * Checks the run tables built from a page bitmap, both word by word and through the look-ups that
 * read them. CTestPage draws the ink, Build encodes each row and column as a record, and the tests
 * then compare records, runs and span counts with hand-written values or a brute-force scan. A
 * record starts with 8 header words: word 0 is its length in words, word 1 the length of the
 * record before it, and word 2 the number of black pixels. Start and end pairs of the black runs
 * follow. The page tests cover the size limits that keep these 16-bit words from wrapping.
 */
#include <gtest/gtest.h>

#include <random>

#include "recognition/page/PageBitmap.h"
#include "recognition/page/RleImage.h"
#include "recognition/page/RunTable.h"
#include "tests/recognition/pipeline/TestPage.h"

namespace {

// Skips the 8 header words and stops at the record's own length from word 0, so a closing pair is
// included in the result.
std::vector<uint16_t> Pairs(const uint16_t* record) {
  return std::vector<uint16_t>(record + 8, record + record[0]);
}

// Brute-force runs of a line, as the look-ups must report them.
struct TBruteRun {
  // The start is the run's first pixel and the end is one past its last, the same convention as
  // GetRowRun and GetColumnRun.
  int start;
  int end;
  int colour;
};

// Widens from the pixel in both directions while the colour stays the same. It stops at the page
// width rather than the stride, so ink in the padding never lengthens the expected run.
TBruteRun RowRunOf(const CTestPage& page, int x, int y) {
  const bool black = page.IsBlack(x, y);
  int start = x;
  while (start > 0 && page.IsBlack(start - 1, y) == black) --start;
  int end = x + 1;
  while (end < page.Width() && page.IsBlack(end, y) == black) ++end;
  return {start, end, black ? kBlackRun : kWhiteRun};
}

TBruteRun ColumnRunOf(const CTestPage& page, int x, int y) {
  const bool black = page.IsBlack(x, y);
  int start = y;
  while (start > 0 && page.IsBlack(x, start - 1) == black) --start;
  int end = y + 1;
  while (end < page.Height() && page.IsBlack(x, end) == black) ++end;
  return {start, end, black ? kBlackRun : kWhiteRun};
}

// Draws over the padding bits as well as the page, so a look-up that reads past the width gives a
// wrong run end. The fixed seed keeps the page the same on each run.
void FillNoise(CTestPage& page, unsigned seed) {
  std::mt19937 random(seed);
  const int paddedWidth = page.Bitmap().stride * 8;
  for (int y = 0; y < page.Height(); ++y) {
    for (int x = 0; x < paddedWidth; ++x) {
      // Runs of varied length, with whole black and white bytes among them.
      const bool changeColour = random() % 5 == 0;
      // One pixel in five on average draws a new colour, which may equal the old one; the others
      // copy their left neighbour. Without a draw, the first pixel of a row is white.
      const bool black = changeColour ? random() % 2 == 0 : x > 0 && page.IsBlack(x - 1, y);
      page.SetBlack(x, y, black);
    }
  }
}

}  // namespace

TEST(RunTable, BlankPageHasOnlyClosingPairs) {
  CTestPage page(100, 40);
  const CRleImage& image = page.Build();
  ASSERT_TRUE(page.Built());
  const int lineLength = page.Bitmap().stride * 8;
  ASSERT_EQ(lineLength, 128);
  for (int y = 0; y < page.Height(); ++y) {
    const uint16_t* record = image.FindRowRecord(y);
    ASSERT_NE(record, nullptr);
    // A blank line has 8 header words and one closing pair, 10 words in all.
    EXPECT_EQ(record[0], 10);
    // The first record has no predecessor, so its word 1 is 0.
    EXPECT_EQ(record[1], y == 0 ? 0 : 10);
    EXPECT_EQ(record[2], 0);
    EXPECT_EQ(Pairs(record), (std::vector<uint16_t>{128, 128}));
  }
  for (int x = 0; x < page.Width(); ++x) {
    const uint16_t* record = image.FindColumnRecord(x);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record[0], 10);
    // Columns are encoded over the page height itself, 40 here, while rows are encoded over the
    // padded 128 pixels.
    EXPECT_EQ(Pairs(record), (std::vector<uint16_t>{40, 40}));
  }
  int min = -1, max = -1, mean = -1;
  // Filled with 7 so that the zeros expected below can only come from the call.
  std::vector<uint16_t> profile(page.Height(), 7);
  TRleRect all;
  all.Set(0, 0, page.Width(), page.Height());
  EXPECT_EQ(image.GetRowProfile(all, min, max, mean, profile.data()), 0);
  EXPECT_EQ(max, 0);
  EXPECT_EQ(profile, std::vector<uint16_t>(page.Height(), 0));
}

TEST(RunTable, RecordsCloseTheLineAtItsEncodedLength) {
  CTestPage page(100, 3);  // rows encode 128 pixels, 28 of them padding
  page.FillRect(0, 0, 5, 1);           // black from the first pixel
  page.SetBlack(127, 1);               // last padding bit
  page.FillRect(90, 2, 100, 3);        // ends at the width, white padding after
  const CRleImage& image = page.Build();
  ASSERT_TRUE(page.Built());

  const uint16_t* row0 = image.FindRowRecord(0);
  EXPECT_EQ(Pairs(row0), (std::vector<uint16_t>{0, 5, 128, 128}));
  EXPECT_EQ(row0[2], 5);
  const uint16_t* row1 = image.FindRowRecord(1);
  // A black run that reaches the encoded end closes the line itself, so no {128, 128} pair follows
  // it.
  EXPECT_EQ(Pairs(row1), (std::vector<uint16_t>{127, 128}));
  EXPECT_EQ(row1[1], row0[0]);
  EXPECT_EQ(Pairs(image.FindRowRecord(2)), (std::vector<uint16_t>{90, 100, 128, 128}));

  // Column 0 is black in row 0 only; column 99 in row 2 up to the bottom.
  EXPECT_EQ(Pairs(image.FindColumnRecord(0)), (std::vector<uint16_t>{0, 1, 3, 3}));
  EXPECT_EQ(Pairs(image.FindColumnRecord(99)), (std::vector<uint16_t>{2, 3}));
  EXPECT_EQ(image.FindColumnRecord(99)[2], 1);

  // The white run at the last pixel ends at the width, not in the padding.
  int x = 99, end = 0;
  // The first argument is both input and output: it goes in as pixel 99 and comes back as the
  // run's start, 5. The record's white stretch runs on to 128, but the reported end is the page
  // width, 100.
  EXPECT_EQ(image.GetRowRun(x, end, 0), kWhiteRun);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(end, 100);
}

TEST(RunTable, LookUpsMatchTheBitmapOfABusyPage) {
  // Both bitmap polarities must give the same answers, since the expected runs come from IsBlack
  // and not from raw bits.
  for (uint16_t polarity : {uint16_t{1}, uint16_t{0}}) {
    CTestPage page(203, 77, polarity);
    FillNoise(page, 17 + polarity);
    const CRleImage& image = page.Build();
    ASSERT_TRUE(page.Built());
    for (int y = 0; y < page.Height(); ++y) {
      for (int x = 0; x < page.Width(); ++x) {
        const TBruteRun row = RowRunOf(page, x, y);
        int start = x, end = -1;
        ASSERT_EQ(image.GetRowRun(start, end, y), row.colour) << x << "," << y;
        ASSERT_EQ(start, row.start) << x << "," << y;
        ASSERT_EQ(end, row.end) << x << "," << y;
        const TBruteRun column = ColumnRunOf(page, x, y);
        start = y;
        ASSERT_EQ(image.GetColumnRun(x, start, end), column.colour) << x << "," << y;
        ASSERT_EQ(start, column.start) << x << "," << y;
        ASSERT_EQ(end, column.end) << x << "," << y;
      }
    }
    std::mt19937 random(5);
    for (int i = 0; i < 300; ++i) {
      const int y = static_cast<int>(random() % page.Height());
      const int from = static_cast<int>(random() % page.Width());
      // The upper end is exclusive and may equal either the start or the width. With a start of
      // 200 on this 203 pixel page it lies between 200 and 203, so empty spans are tested too.
      const int to = from + static_cast<int>(random() % (page.Width() - from + 1));
      int expected = 0;
      for (int x = from; x < to; ++x) expected += page.IsBlack(x, y);
      ASSERT_EQ(CountBlackInSpan(from, to, image.FindRowRecord(y)), expected);
    }
  }
}

TEST(RunTable, IndexHasAnEntryEvery16Lines) {
  CTestPage page(40, 1000);
  page.FillRect(3, 995, 9, 1000);
  const CRleImage& image = page.Build();
  ASSERT_TRUE(page.Built());
  const TRunTable& rows = image.GetRowTable();
  // 1000 rows at one entry per 16 need 62 full groups and one part group, hence 63.
  EXPECT_EQ(rows.IndexEntryCount(), 63);
  // 1000 >> 4 is 62, so the index room is 2 * 64 = 128 words and the first record starts at word
  // 128.
  EXPECT_EQ(rows.IndexEntry(0), 2 * ((1000 >> 4) + 2));  // the first record follows the room

  const uint16_t* entry62 = rows.words.data() + rows.IndexEntry(62);
  EXPECT_EQ(image.FindRowRecord(992), entry62);
  const uint16_t* last = entry62;
  // Entry 62 stands for row 62 * 16 = 992; adding each record's length seven times reaches row
  // 999.
  for (int skip = 0; skip < 7; ++skip) last += last[0];
  EXPECT_EQ(image.FindRowRecord(999), last);
  // The last record must end exactly where the table ends, with no spare words.
  EXPECT_EQ(last + last[0], rows.words.data() + rows.words.size());
  EXPECT_EQ(Pairs(last), (std::vector<uint16_t>{3, 9, 64, 64}));
  // Word 1 walks back.
  const uint16_t* back = last;
  for (int skip = 0; skip < 7; ++skip) back -= back[1];
  EXPECT_EQ(back, entry62);
  EXPECT_EQ(image.FindRowRecord(1000), nullptr);
  EXPECT_EQ(image.FindRowRecord(-1), nullptr);
}

TEST(PageBitmap, StrideAndLengthsFollowThePage) {
  // Strides are rounded up to 4 bytes: 2551 pixels need 319 bytes and get 320, and 33 pixels need
  // 5 and get 8.
  EXPECT_EQ(PageBitmapStride(2551), 320);
  EXPECT_EQ(PageBitmapStride(2550), 320);
  EXPECT_EQ(PageBitmapStride(32), 4);
  EXPECT_EQ(PageBitmapStride(33), 8);

  struct Case {
    int32_t ppm;
    int dpi, unit, sixth;
  };
  // In these cases unit is dpi / 64 and sixth is dpi / 6, both rounded down, so 127 dpi gives unit
  // 1 and 128 gives 2. A resolution of 0 falls back to 300 dpi.
  for (const Case& c : {Case{11811, 300, 4, 50}, Case{3937, 100, 1, 16}, Case{7874, 200, 3, 33},
                        Case{0, 300, 4, 50}, Case{5000, 127, 1, 21}, Case{5040, 128, 2, 21},
                        // the image library's own form, dpi times 39
                        Case{11700, 300, 4, 50}, Case{7800, 200, 3, 33}}) {
    const TPageLengths lengths = PageLengthsFromResolution(c.ppm, c.ppm);
    EXPECT_EQ(lengths.dpi, c.dpi) << c.ppm;
    EXPECT_EQ(lengths.unit, c.unit) << c.ppm;
    EXPECT_EQ(lengths.sixth, c.sixth) << c.ppm;
  }
}

TEST(PageBitmap, PagesBeyondThe16BitTablesAreRefused) {
  struct Case {
    int32_t width, height, stride;
    bool accepted;
  };
  // The encoded row length, stride * 8, must stay below 32768: a stride of 4092 gives 32736 and
  // passes, while 4096 gives exactly 32768 and is refused even though the width of 32737 would
  // fit.
  for (const Case& c : {
           Case{32736, 10, 4092, true},    // encodes 32736 pixels a row
           Case{32737, 10, 4096, false},   // a row would encode 32768
           Case{32768, 10, 4096, false},
           Case{70000, 10, 8752, false},   // would wrap to 4464 in 16 bits
           Case{10, 32767, 4, true},
           Case{10, 32768, 4, false},
           Case{0, 10, 4, false},
           Case{100, 10, 12, false},       // too short for the width
           Case{100, 10, 18, false},       // not a multiple of 4
       }) {
    TPageBitmap page;
    EXPECT_EQ(DescribePageBitmap(c.width, c.height, c.stride, page), c.accepted)
        << c.width << "x" << c.height << " stride " << c.stride;
    if (c.accepted) {
      EXPECT_EQ(page.width, c.width);
      EXPECT_EQ(page.size, static_cast<uint32_t>(c.stride * c.height));
      EXPECT_EQ(page.polarity, 1);
    }
  }
}

TEST(PageBitmap, ABitmapTooWideForTheTablesFailsToBuild) {
  // The 16-bit record holds 40000, but the tables would wrap it.
  TPageBitmap page;
  // The fields are set by hand because DescribePageBitmap would refuse this size; Build has to
  // reject it on its own.
  page.width = 40000;
  page.height = 2;
  page.stride = 5000;
  page.size = 10000;
  page.polarity = 1;
  std::vector<uint8_t> bits(page.size, 0);
  const int16_t longLength = 50, unit = 4;
  CRleImage image;
  image.Init(page, longLength, unit);
  EXPECT_FALSE(image.Build(page, bits));
  // After a failed build the look-ups still answer: no record, and an empty white run.
  EXPECT_EQ(image.FindRowRecord(0), nullptr);
  int x = 10, end = 0;
  EXPECT_EQ(image.GetRowRun(x, end, 0), kWhiteRun);
  EXPECT_EQ(end, 0);

  // Bits shorter than the described size are refused as well.
  ASSERT_TRUE(DescribePageBitmap(64, 4, 8, page));
  // The page needs 8 * 4 = 32 bytes, so 31 is one too few.
  bits.assign(31, 0);
  EXPECT_FALSE(image.Build(page, bits));
}

TEST(PageBitmap, TheWidestEncodablePageBuilds) {
  CTestPage page(32736, 2);
  page.FillRect(32700, 1, 32736, 2);
  const CRleImage& image = page.Build();
  ASSERT_TRUE(page.Built());
  int x = 32735, end = 0;
  EXPECT_EQ(image.GetRowRun(x, end, 1), kBlackRun);
  EXPECT_EQ(x, 32700);
  EXPECT_EQ(end, 32736);
  // The width equals stride * 8 here, so there is no padding and the run ending at 32736 closes
  // the row.
  EXPECT_EQ(Pairs(image.FindRowRecord(1)), (std::vector<uint16_t>{32700, 32736}));
}

TEST(RunTable, TallBusyColumnsFitTheTable) {
  // Every row flips colour, so each of 32 columns of a strip holds 12000
  // boundaries: far beyond a fixed reserve of 160000 words for the strip.
  CTestPage page(64, 12000);
  for (int y = 0; y < page.Height(); y += 2) page.FillRect(0, y, 64, y + 1);
  const CRleImage& image = page.Build();
  ASSERT_TRUE(page.Built());
  // These are the first and last columns of the two 32-column strips.
  for (int x : {0, 31, 32, 63}) {
    const uint16_t* record = image.FindColumnRecord(x);
    ASSERT_NE(record, nullptr);
    // Each column has 6000 black runs of one row, giving 12000 words of pairs, plus the header and
    // a closing pair because the last row is white.
    EXPECT_EQ(record[0], 8 + 12000 + 2);
    EXPECT_EQ(record[2], 6000);
    int y = 11997, end = 0;
    EXPECT_EQ(image.GetColumnRun(x, y, end), kWhiteRun);
    EXPECT_EQ(y, 11997);
    EXPECT_EQ(end, 11998);
  }
  // The table holds the index room and 64 records of 12010 words, and nothing beyond them.
  EXPECT_EQ(image.GetColumnTable().words.size(),
            static_cast<size_t>(image.GetColumnTable().IndexEntry(0)) + 64 * (8 + 12000 + 2));
}
