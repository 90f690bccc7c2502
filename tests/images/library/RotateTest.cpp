/*
 * Checks two ways of turning a page that differ in nearly every convention. Rotate fills a
 * separate record, turns counter-clockwise for positive degrees, enlarges the canvas to hold the
 * turned page and leaves uncovered parts as paper. ImageShearRotate works in the page's own
 * pixels, turns clockwise for positive degrees, keeps the size and fills uncovered parts with set
 * bits or grey 0. Positions are checked as seen on screen, with y counted from the top, although
 * rows are stored bottom first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "images/ImageFixtures.h"
#include "images/library/ImageRegion.h"
#include "images/library/Rotate.h"
#include "images/library/ShearRotate.h"

using namespace fixtures;

namespace {

// Uses EXPECT because the ASSERT macros return without a value and cannot stand in a function that
// returns one. After a failure the caller still gets a record, and the angle is in the message.
RecordPtr Turned(const TImageRec* source, double degrees) {
  RecordPtr out(ImageNew());
  EXPECT_EQ(Rotate(out.get(), source, degrees), kImageOk) << degrees;
  return out;
}

// Copies the rows in storage order with their padding, so comparing two results is stricter than
// comparing the visible pixels.
std::vector<uint8_t> PixelBytes(const TImageRec* r) {
  return {r->bits, r->bits + static_cast<size_t>(r->stride) * ImageGetHeight(r)};
}

}  // namespace

// On a 5 x 3 page a counter-clockwise quarter turn takes (x, y) to (y, 4 - x), so (4, 0) lands on
// (0, 0). Clockwise it goes to (2 - y, x) = (2, 4), and a half turn to (4 - x, 2 - y) = (0, 2).
TEST(Rotate, QuarterTurnsMoveEachPixelAsSeenOnScreen) {
  RecordPtr page = MakeRecord(5, 3, kPixelBilevel, 0);
  SetBit(page.get(), 4, 0);  // top right corner
  RecordPtr plus = Turned(page.get(), 90);
  ASSERT_EQ(ImageGetWidth(plus.get()), 3);
  ASSERT_EQ(ImageGetHeight(plus.get()), 5);
  EXPECT_TRUE(Bit(plus.get(), 0, 0));  // counter-clockwise: now top left
  EXPECT_EQ(plus->originY, 5);
  RecordPtr minus = Turned(page.get(), -90);
  EXPECT_TRUE(Bit(minus.get(), 2, 4));  // clockwise: now bottom right
  RecordPtr half = Turned(page.get(), 180);
  EXPECT_TRUE(Bit(half.get(), 0, 2));

  RecordPtr grey = MakeRecord(5, 3, kPixelGrey, 0);
  Grey(grey.get(), 4, 0) = 9;
  EXPECT_EQ(Grey(Turned(grey.get(), 90).get(), 0, 0), 9);
}

// Angles a whole turn apart must give the same page: 540 - 360 = 180, and 270 equals -90. NaN
// cannot be brought into any range and has to be refused.
TEST(Rotate, AnglesAreBroughtIntoOneTurn) {
  RecordPtr page = MakePattern(13, 7);
  EXPECT_TRUE(SameBilevel(Turned(page.get(), 270).get(), Turned(page.get(), -90).get()));
  EXPECT_TRUE(SameBilevel(Turned(page.get(), -270).get(), Turned(page.get(), 90).get()));
  EXPECT_TRUE(SameBilevel(Turned(page.get(), -180).get(), Turned(page.get(), 180).get()));
  EXPECT_TRUE(SameBilevel(Turned(page.get(), 540).get(), Turned(page.get(), 180).get()));
  RecordPtr copy = Turned(page.get(), 0);
  EXPECT_EQ(PixelBytes(copy.get()), PixelBytes(page.get()));
  TImageRec out{};
  EXPECT_EQ(Rotate(&out, page.get(), std::nan("")), kImageErrBadArgument);
}

TEST(Rotate, HalfTurnKeepsEveryPixelOfOddWidths) {
  // Width 13 leaves three unused bits in the last byte of a row, so reversing the bytes alone
  // would put the row three pixels off; width 16 has no such remainder.
  for (int width : {13, 16}) {
    RecordPtr page = MakePattern(width, 5);
    RecordPtr half = Turned(page.get(), 180);
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < width; ++x) {
        EXPECT_EQ(Bit(half.get(), width - 1 - x, 4 - y), Bit(page.get(), x, y)) << width << ":" << x << "," << y;
      }
    }
  }
}

// The two resolutions differ so that a swap shows. After a quarter turn the old vertical direction
// is the horizontal one and its dpi must go with it; a half turn leaves both in place.
TEST(Rotate, QuarterTurnsInPlaceSwapTheResolutions) {
  for (double degrees : {90.0, -90.0, 270.0, -270.0}) {
    RecordPtr page = MakePattern(10, 4);
    ImageSetXDpi(page.get(), 200);
    ImageSetYDpi(page.get(), 300);
    ASSERT_EQ(ImageRotateInPlace(page.get(), degrees), kImageOk);
    EXPECT_EQ(ImageGetXDpi(page.get()), 300) << degrees;
    EXPECT_EQ(ImageGetYDpi(page.get()), 200) << degrees;
    EXPECT_EQ(ImageGetWidth(page.get()), 4);
  }
  RecordPtr page = MakePattern(10, 4);
  ImageSetYDpi(page.get(), 300);
  ASSERT_EQ(ImageRotateInPlace(page.get(), 180), kImageOk);
  EXPECT_EQ(ImageGetYDpi(page.get()), 300);
}

TEST(Rotate, AnyAngleGetsALargerCanvas) {
  RecordPtr page = MakeRecord(100, 50, kPixelBilevel, 0);
  SetBit(page.get(), 99, 25);  // middle of the right edge
  // The canvas is the box around the turned page: 100 cos 10 + 50 sin 10 = 107.2 wide and 100 sin
  // 10 + 50 cos 10 = 66.6 high, rounded to 107 x 67. At 0.1 degrees the same sums give 100.1 and
  // 50.2, which round back to 100 x 50.
  RecordPtr turned = Turned(page.get(), 10);
  EXPECT_EQ(ImageGetWidth(turned.get()), 107);
  EXPECT_EQ(ImageGetHeight(turned.get()), 67);
  // Counter-clockwise: the right edge's middle rises above the canvas middle.
  int found = 0;
  for (int y = 0; y < 67; ++y) {
    for (int x = 0; x < 107; ++x) {
      if (Bit(turned.get(), x, y)) {
        ++found;
        EXPECT_LT(y, 33 - 5);
        EXPECT_GT(x, 100);
      }
    }
  }
  EXPECT_EQ(found, 1);
  // A turn too small to change the canvas leaves the page as it is.
  RecordPtr tiny = Turned(page.get(), 0.1);
  EXPECT_EQ(PixelBytes(tiny.get()), PixelBytes(page.get()));
}

// The source is black throughout, so white in the corners can come from the fill alone.
TEST(Rotate, GreyCornersOutsideTheSourceAreWhite) {
  RecordPtr grey = MakeRecord(60, 40, kPixelGrey, 0);
  RecordPtr turned = Turned(grey.get(), 30);
  const int w = ImageGetWidth(turned.get());
  const int h = ImageGetHeight(turned.get());
  EXPECT_EQ(Grey(turned.get(), 0, 0), 255);
  EXPECT_EQ(Grey(turned.get(), w - 1, 0), 255);
  EXPECT_EQ(Grey(turned.get(), 0, h - 1), 255);
  EXPECT_EQ(Grey(turned.get(), w - 1, h - 1), 255);
  EXPECT_EQ(Grey(turned.get(), w / 2, h / 2), 0);
}

TEST(Rotate, OtherTypesAreRefused) {
  RecordPtr rgb = MakeRecord(4, 4, kPixelRgb, 0);
  TImageRec out{};
  const TImageBlockGuard outBlock(&out);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Rotate(&out, rgb.get(), 90), kImageErrBadArgument);
  EXPECT_EQ(Rotate(&out, rgb.get(), 12), kImageErrBadArgument);
  // The first message must open the captured text; what the second call adds after it is left
  // open.
  EXPECT_EQ(::testing::internal::GetCapturedStderr().find("**** Rotate: Image type not supported.\n"), 0u);
}

// The last argument switches the turn on: with 0 the call returns 0 and touches nothing, padding
// included. A turn by 0 degrees that is switched on returns 1 and must keep the visible pixels.
TEST(ShearRotate, ZeroAndDisabledLeaveTheBitmapAlone) {
  RecordPtr page = MakePattern(40, 30);
  const auto before = PixelBytes(page.get());
  EXPECT_EQ(ImageShearRotate(page.get(), 5, 0), 0);
  EXPECT_EQ(PixelBytes(page.get()), before);
  EXPECT_EQ(ImageShearRotate(page.get(), 0, 1), 1);
  for (int y = 0; y < 30; ++y) {
    // Reads the saved bytes directly: 40 bilevel pixels have a stride of 8, screen row y is stored
    // row 29 - y, and the top bit is the leftmost pixel.
    for (int x = 0; x < 40; ++x) ASSERT_EQ(Bit(page.get(), x, y), (before[(29 - y) * 8 + x / 8] >> (7 - x % 8)) & 1);
  }
}

TEST(ShearRotate, UncoveredCornersBecomeSetBitsInBilevel) {
  RecordPtr page = MakeRecord(200, 100, kPixelBilevel, 0);
  ASSERT_EQ(ImageShearRotate(page.get(), 2, 1), 1);
  // Turned clockwise, the page leaves the top right and bottom left uncovered.
  EXPECT_TRUE(Bit(page.get(), 199, 0));
  EXPECT_TRUE(Bit(page.get(), 0, 99));
  EXPECT_FALSE(Bit(page.get(), 100, 50));

  RecordPtr grey = MakeRecord(200, 100, kPixelGrey, 255);
  ASSERT_EQ(ImageShearRotate(grey.get(), 2, 1), 1);
  EXPECT_EQ(Grey(grey.get(), 199, 0), 0);
  EXPECT_EQ(Grey(grey.get(), 0, 99), 0);
  EXPECT_EQ(Grey(grey.get(), 100, 50), 255);
}

TEST(ShearRotate, PositiveAnglesTurnClockwise) {
  // Ink is clear here and the background set, because uncovered corners are filled with set bits:
  // the line stays the one clear thing on the page, and inkRow can look for the first clear pixel.
  RecordPtr page = MakeRecord(200, 200, kPixelBilevel, 0xFF);  // background set
  for (int x = 20; x < 180; ++x) SetBit(page.get(), x, 100, false);  // one ink line
  ASSERT_EQ(ImageShearRotate(page.get(), 5, 1), 1);
  auto inkRow = [&](int x) {
    for (int y = 0; y < 200; ++y) {
      if (!Bit(page.get(), x, y)) return y;
    }
    return -1;
  };
  // Clockwise: the right end goes down the screen, the left end up.
  EXPECT_GT(inkRow(170), 100 + 4);
  EXPECT_LT(inkRow(30), 100 - 4);
}

TEST(ShearRotate, ShiftsOfAWholeRowOrColumnFillIt) {
  RecordPtr page = MakeRecord(10, 4, kPixelBilevel, 0);
  // Points at the page's own pixels, so the shifts below show in page directly.
  const TShearBitmap bitmap{page->bits, 10, 4, 1, page->stride};
  // Both shifts go beyond the page, 50 against 10 columns and -9 against 4 rows, so nothing of the
  // old row or column remains. Row 0 is the first stored one, which is the bottom row, y = 3, on
  // screen.
  ShiftRow(bitmap, 0, 50);
  ShiftColumn(bitmap, 3, -9);
  for (int x = 0; x < 10; ++x) EXPECT_TRUE(Bit(page.get(), x, 3));
  for (int y = 0; y < 4; ++y) EXPECT_TRUE(Bit(page.get(), 3, y));
  EXPECT_FALSE(Bit(page.get(), 4, 0));
}
