/*
 * Exercises the path from raw SANE bytes to a page image without a real scanner. Layout checks and
 * sample conversion are called directly on hand-made bytes. Whole reads go through ReadSanePage,
 * which gets a scripted device as an opaque pointer and a table of callbacks that work on it. The
 * device's announced layout and its byte count are set separately, so a test can make them
 * disagree and check how many rows survive.
 */
#include <gtest/gtest.h>
#include <sane/sane.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "images/ImageFixtures.h"
#include "images/scan/SaneTransfer.h"

using namespace fixtures;

namespace {

// A device that announces a layout and then sends the bytes it holds, in
// blocks of at most chunk bytes, whatever the layout said.
struct FakeDevice {
  // Tests fill layout and bytes by position, so these two must stay the first members.
  TSaneLayout layout;
  std::vector<uint8_t> bytes;
  size_t chunk = 1000;
  // Read position in bytes. A block is cut to what is left, so this cannot pass bytes.size() and
  // the unsigned subtraction in the read callback cannot wrap.
  size_t sent = 0;
  bool cancelled = false;
  // Sends its bytes over and over, never reaching the end.
  bool endless = false;
};

const TSaneReadCalls& FakeCalls() {
  static const TSaneReadCalls calls{
      [](void* d, int* format, int* depth, int* pixels, int* bytesPerLine, int* lines) {
        const auto* device = static_cast<FakeDevice*>(d);
        *format = device->layout.format;
        *depth = device->layout.depth;
        *pixels = device->layout.pixelsPerLine;
        *bytesPerLine = device->layout.bytesPerLine;
        *lines = device->layout.lines;
        return static_cast<int>(SANE_STATUS_GOOD);
      },
      [](void* d, uint8_t* buffer, int maximum, int* length) {
        auto* device = static_cast<FakeDevice*>(d);
        if (device->cancelled) return static_cast<int>(SANE_STATUS_CANCELLED);
        // The rewind comes before the block size is worked out, so an endless device that has data
        // does not hand out an empty block. One without bytes still gets length 0, with a good
        // status.
        if (device->endless && device->sent == device->bytes.size()) device->sent = 0;
        const size_t n = std::min({device->chunk, static_cast<size_t>(maximum), device->bytes.size() - device->sent});
        *length = static_cast<int>(n);
        if (n == 0) return static_cast<int>(device->endless ? SANE_STATUS_GOOD : SANE_STATUS_EOF);
        std::memcpy(buffer, device->bytes.data() + device->sent, n);
        device->sent += n;
        return static_cast<int>(SANE_STATUS_GOOD);
      },
      [](void* d) { static_cast<FakeDevice*>(d)->cancelled = true; }};
  return calls;
}

TEST(SaneTransferTest, LayoutsOutsideWhatAPageCanHoldAreRefused) {
  struct Case {
    TSaneLayout layout;
    int status;
  };
  // A row needs its pixels rounded up to whole bytes: 100 one-bit pixels take 13, so 12 is
  // refused, and 100 RGB pixels of 16 bits take 100 * 3 * 2 = 600. A line count of -1 means an
  // unknown height and passes; 0 and -2 do not.
  const Case cases[] = {
      {{SANE_FRAME_GRAY, 8, 100, 100, 10}, kImageOk},
      {{SANE_FRAME_GRAY, 1, 100, 13, -1}, kImageOk},
      {{SANE_FRAME_RGB, 16, 100, 600, 10}, kImageOk},
      {{SANE_FRAME_GRAY, 8, 100, 99, 10}, kImageErrBadArgument},   // rows shorter than their pixels
      {{SANE_FRAME_GRAY, 1, 100, 12, 10}, kImageErrBadArgument},
      {{SANE_FRAME_GRAY, 8, 0, 100, 10}, kImageErrBadArgument},
      {{SANE_FRAME_GRAY, 8, 100, 100, 0}, kImageErrBadArgument},
      {{SANE_FRAME_GRAY, 8, 100, 100, -2}, kImageErrBadArgument},
      {{SANE_FRAME_GRAY, 8, 100, 100, kSaneMaxRows + 1}, kImageErrBadArgument},
      {{SANE_FRAME_GRAY, 4, 100, 100, 10}, kImageErrBadArgument},
      {{SANE_FRAME_RGB, 1, 100, 100, 10}, kImageErrBadArgument},
      {{7, 8, 100, 100, 10}, kImageErrBadArgument},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckSaneLayout(c.layout), c.status)
        << c.layout.format << " " << c.layout.depth << " " << c.layout.bytesPerLine << " " << c.layout.lines;
  }
}

TEST(SaneTransferTest, SamplesBecomeBilevelOrGreyPixels) {
  // 1 bit: a set bit is black, as in the library's own records.
  const uint8_t lineArt[] = {0x80, 0xAA, 0x01, 0x00};
  // Nine pixels take two bytes a row, so the second row is 0x01 0x00 and its one set bit is pixel
  // 7. The layout leaves the height open, and the last argument supplies it.
  TImageRecPtr page = SaneRowsToImage({SANE_FRAME_GRAY, 1, 9, 2, -1}, lineArt, 2);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(ImageGetBitCount(page.get()), 1);
  EXPECT_TRUE(Bit(page.get(), 0, 0));
  EXPECT_FALSE(Bit(page.get(), 1, 0));
  EXPECT_TRUE(Bit(page.get(), 7, 1));
  // Colour is averaged; 16-bit samples keep their high byte.
  const uint8_t rgb[] = {30, 60, 90, 255, 255, 255};
  page = SaneRowsToImage({SANE_FRAME_RGB, 8, 2, 6, 1}, rgb, 1);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Grey(page.get(), 0, 0), 60);
  EXPECT_EQ(Grey(page.get(), 1, 0), 255);
  const uint16_t deep[] = {0x1234, 0xFF00};
  page = SaneRowsToImage({SANE_FRAME_GRAY, 16, 2, 4, 1}, reinterpret_cast<const uint8_t*>(deep), 1);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Grey(page.get(), 0, 0), 0x12);
  EXPECT_EQ(Grey(page.get(), 1, 0), 0xFF);
}

TEST(SaneTransferTest, BytesBeyondTheAnnouncedPageAreDropped) {
  // The page is complete after 5 * 12 = 60 of the 5060 bytes. Pixel (9, 4) is byte 57, followed by
  // two bytes of row padding.
  FakeDevice device{{SANE_FRAME_GRAY, 8, 10, 12, 5}, std::vector<uint8_t>(12 * 5 + 5000, 77)};
  const TSaneReadResult result = ReadSanePage(&device, nullptr, FakeCalls());
  ASSERT_NE(result.page, nullptr);
  EXPECT_EQ(ImageGetWidth(result.page.get()), 10);
  EXPECT_EQ(ImageGetHeight(result.page.get()), 5);
  EXPECT_EQ(Grey(result.page.get(), 9, 4), 77);
}

TEST(SaneTransferTest, ADeviceThatNeverEndsIsNotWaitedForWithoutEnd) {
  FakeDevice device{{SANE_FRAME_GRAY, 8, 10, 10, 5}, std::vector<uint8_t>(50, 3)};
  device.endless = true;
  TSaneReadResult result = ReadSanePage(&device, nullptr, FakeCalls());
  ASSERT_NE(result.page, nullptr);
  EXPECT_EQ(ImageGetHeight(result.page.get()), 5);
  EXPECT_TRUE(device.cancelled);

  // Here no row ever arrives, so the reader has to give up on empty good answers by itself and
  // reports an I/O error.
  FakeDevice silent{{SANE_FRAME_GRAY, 8, 10, 10, 5}, {}};
  silent.endless = true;  // answers "good" with no data for ever
  result = ReadSanePage(&silent, nullptr, FakeCalls());
  EXPECT_EQ(result.page, nullptr);
  EXPECT_EQ(result.status, SANE_STATUS_IO_ERROR);
}

TEST(SaneTransferTest, ADeviceWithoutAKnownHeightGrowsThePageUpToALimit) {
  FakeDevice device{{SANE_FRAME_GRAY, 8, 3, 4, -1}, std::vector<uint8_t>(4 * 1234 + 3, 9)};
  TSaneReadResult result = ReadSanePage(&device, nullptr, FakeCalls());
  ASSERT_NE(result.page, nullptr);
  EXPECT_EQ(ImageGetHeight(result.page.get()), 1234);  // the partial last row is left out

  // One byte is one row, so the data runs ten rows past the limit. The page is refused as a whole,
  // not cut at kSaneMaxRows.
  FakeDevice endless{{SANE_FRAME_GRAY, 8, 1, 1, -1}, std::vector<uint8_t>(kSaneMaxRows + 10, 9)};
  endless.chunk = 4096;
  result = ReadSanePage(&endless, nullptr, FakeCalls());
  EXPECT_EQ(result.page, nullptr);
  EXPECT_EQ(result.status, SANE_STATUS_NO_MEM);
  EXPECT_TRUE(endless.cancelled);
}

TEST(SaneTransferTest, AShortTransferGivesTheWholeRowsThatCame) {
  // 204 bytes make 20 rows of 10 with 4 left over. Without a single row there is no page, yet that
  // is not a cancel.
  FakeDevice device{{SANE_FRAME_GRAY, 8, 10, 10, 50}, std::vector<uint8_t>(10 * 20 + 4, 1)};
  TSaneReadResult result = ReadSanePage(&device, nullptr, FakeCalls());
  ASSERT_NE(result.page, nullptr);
  EXPECT_EQ(ImageGetHeight(result.page.get()), 20);
  FakeDevice nothing{{SANE_FRAME_GRAY, 8, 10, 10, 50}, {}};
  result = ReadSanePage(&nothing, nullptr, FakeCalls());
  EXPECT_EQ(result.page, nullptr);
  EXPECT_FALSE(result.cancelled);
}

}  // namespace
