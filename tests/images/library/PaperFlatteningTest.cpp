#include "images/library/PaperFlattening.h"

#include <gtest/gtest.h>

#include "images/ImageFixtures.h"
#include "images/library/ImageRec.h"

using namespace fixtures;

namespace {

// Paper from 120 at the left edge to 240 at the right, with a stroke of a
// fifth of the paper's level every 16 columns.
RecordPtr ShadedStrokes(int width, int height) {
  RecordPtr page = MakeRecord(width, height, kPixelGrey, 255);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int paper = 120 + 120 * x / (width - 1);
      Grey(page.get(), x, y) = static_cast<uint8_t>(x % 16 == 0 ? paper / 5 : paper);
    }
  }
  return page;
}

}  // namespace

// The paper, as dark as 120 at the left, comes within a fifth of white; the
// strokes stay within a quarter of black: half the grey scale parts them.
TEST(PaperFlattening, ShadedPaperTurnsWhiteAndInkStaysDark) {
  RecordPtr page = ShadedStrokes(256, 96);
  ASSERT_EQ(ImageFlattenPaper(page.get()), kImageOk);
  for (int y = 0; y < 96; y += 7) {
    for (int x = 0; x < 256; ++x) {
      if (x % 16 == 0) {
        EXPECT_LE(Grey(page.get(), x, y), 64) << x << "," << y;
      } else {
        EXPECT_GE(Grey(page.get(), x, y), 200) << x << "," << y;
      }
    }
  }
}

TEST(PaperFlattening, WhitePaperStaysAsItWasAndOnlyGreyPagesAreTaken) {
  RecordPtr page = MakeRecord(64, 64, kPixelGrey, 255);
  Grey(page.get(), 10, 10) = 0;
  Grey(page.get(), 11, 10) = 128;
  ASSERT_EQ(ImageFlattenPaper(page.get()), kImageOk);
  EXPECT_EQ(Grey(page.get(), 10, 10), 0);
  EXPECT_EQ(Grey(page.get(), 11, 10), 128);
  EXPECT_EQ(Grey(page.get(), 40, 40), 255);

  RecordPtr bilevel = MakeRecord(16, 16, kPixelBilevel, 0);
  EXPECT_EQ(ImageFlattenPaper(bilevel.get()), kImageErrBadArgument);
  EXPECT_EQ(ImageFlattenPaper(nullptr), kImageErrBadArgument);
}
