/*
 * Checks the page record itself and what is built directly on it: its layout, resolution and type,
 * the list that holds pages, the error messages, and records made from packed bitmaps. A record
 * keeps a bitmap header, a palette and rows stored bottom first, and much of what the tests ask
 * for is worked out from these on each call rather than stored. The packed bitmaps are put
 * together byte by byte by PackedBitmap, whose header can be made to disagree with the data that
 * follows.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "images/ImageFixtures.h"
#include "images/library/ImageDib.h"
#include "images/library/ImageList.h"
#include "images/library/ImageRec.h"
#include "images/library/ImageReport.h"

using namespace fixtures;

// A row is rounded up to whole groups of 32 bits: 33 bilevel pixels need 8 bytes, and 3 colour
// pixels are 9 bytes rounded up to 12. With three rows the top one on screen lies two strides
// after bits, where the bottom one starts.
TEST(ImageRec, StrideKeepsRowsOnFourByteBoundaries) {
  struct Case {
    int width, type, stride;
  } cases[] = {{1, kPixelBilevel, 4}, {32, kPixelBilevel, 4}, {33, kPixelBilevel, 8},
               {5, kPixelGrey, 8},    {3, kPixelRgb, 12},      {3, kPixelGrey16, 4}};
  for (const Case& c : cases) {
    RecordPtr r = MakeRecord(c.width, 3, c.type);
    EXPECT_EQ(ImageGetStride(r.get()), c.stride) << c.width << " " << c.type;
    EXPECT_EQ(r->topRow, r->bits + 2 * c.stride);
    EXPECT_EQ(ImageGetRow(r.get(), 2), r->bits);
    EXPECT_EQ(ImageGetType(r.get()), c.type);
  }
}

// Every refusal must leave the record empty, so that a caller has nothing to release after an
// error. In the last case each side fits an int; just the product is too large.
TEST(ImageRec, CreateRefusesUnknownTypesAndSizesTheHeaderCannotHold) {
  TImageRec r{};
  EXPECT_EQ(ImageCreate(&r, 10, 10, 5), kImageErrBadArgument);
  EXPECT_EQ(ImageCreate(&r, 10, 10, 8), kImageErrBadArgument);
  EXPECT_EQ(ImageCreate(&r, 0, 10, kPixelBilevel), kImageErrBadArgument);
  // 2^20 x 2^20 bilevel is 128 GiB of pixels: more than biSizeImage can say.
  EXPECT_EQ(ImageCreate(&r, 1 << 20, 1 << 20, kPixelBilevel), kImageErrBadArgument);
  EXPECT_EQ(r.header, nullptr);
}

// The header holds pixels per metre, converted at 39 to the inch: 200 * 39 = 7800 and 300 * 39 =
// 11700. Zero and negative values both read as the default of 200.
TEST(ImageRec, ResolutionInWholeDotsPerInch) {
  RecordPtr r = MakeRecord(8, 8, kPixelBilevel);
  EXPECT_EQ(r->header->biXPelsPerMeter, 7800);
  EXPECT_EQ(ImageGetXDpi(r.get()), 200);
  ImageSetXDpi(r.get(), 300);
  EXPECT_EQ(r->header->biXPelsPerMeter, 11700);
  EXPECT_EQ(ImageGetXDpi(r.get()), 300);
  // Many bitmaps carry no resolution: that reads as the default, never as 0.
  ImageSetYPpm(r.get(), 0);
  EXPECT_EQ(ImageGetYDpi(r.get()), 200);
  ImageSetYPpm(r.get(), -5);
  EXPECT_EQ(ImageGetYDpi(r.get()), 200);
}

// The copy goes through whole dots per inch: 11811 / 39 is cut to 302, and 302 * 39 = 11778 is
// written back. The other fields arrive unchanged.
TEST(ImageRec, CopyCarriesEverythingButTruncatesTheResolution) {
  RecordPtr source = MakePattern(21, 9);
  ImageSetXPpm(source.get(), 11811);
  source->tag = 42;
  source->originX = 3.5;
  source->angle = 0.25;
  RecordPtr copy(ImageNew());
  ASSERT_EQ(ImageCopy(copy.get(), source.get()), kImageOk);
  EXPECT_EQ(copy->header->biXPelsPerMeter, 11778);
  EXPECT_EQ(copy->tag, 42);
  EXPECT_EQ(copy->originX, 3.5);
  EXPECT_EQ(copy->angle, 0.25);
  EXPECT_TRUE(SameBilevel(copy.get(), source.get()));
}

// Grey and palette pages both have 8 bits, and just the palette tells them apart, so changing one
// entry of 256 changes the type of an existing record.
TEST(ImageRec, EightBitTypeDependsOnTheWholePalette) {
  RecordPtr r = MakeRecord(4, 4, kPixelGrey);
  EXPECT_EQ(ImageGetType(r.get()), kPixelGrey);
  ImageGetPalette(r.get())[200].rgbGreen = 201;
  EXPECT_EQ(ImageGetType(r.get()), kPixelPalette);
  EXPECT_EQ(ImageGetType(nullptr), kPixelUnknown);
  EXPECT_EQ(ImageBitCountOf(nullptr), 0);
}

// The 128th record still fits the first allocation; the 129th makes the list grow to 256 and must
// keep its place at index 128.
TEST(ImageList, GrowsBy128AndOwnsItsRecords) {
  ListPtr list(ImageListNew());
  for (int i = 0; i < 129; ++i) {
    // The test does not release r's pixels: once added, they belong to the list.
    TImageRec r{};
    ASSERT_EQ(ImageCreate(&r, 1, 1, kPixelBilevel), kImageOk);
    r.tag = i;
    ASSERT_EQ(ImageListAdd(list.get(), &r), kImageOk);
    if (i == 127) {
      EXPECT_EQ(list->capacity, 128);
    }
  }
  EXPECT_EQ(list->count, 129);
  EXPECT_EQ(list->capacity, 256);
  EXPECT_EQ(ImageListGet(list.get(), 128)->tag, 128);
}

TEST(ImageList, TakesTheRecordItselfAndFreesOneItRefuses) {
  ListPtr list(ImageListNew());
  RecordPtr page = MakeRecord(8, 2, kPixelBilevel, 0);
  // Read before the move, which leaves page empty. The list must hold this very record, not a copy
  // of it.
  const TImageRec* taken = page.get();
  ASSERT_EQ(ImageListTake(list.get(), std::move(page)), kImageOk);
  EXPECT_EQ(list->count, 1);
  EXPECT_EQ(ImageListGet(list.get(), 0), taken);
  // A refused record goes with the call: the leak check would see it stay.
  EXPECT_EQ(ImageListTake(nullptr, MakeRecord(8, 2, kPixelBilevel, 0)), kImageErrBadArgument);
  EXPECT_EQ(ImageListTake(list.get(), nullptr), kImageErrBadArgument);
  EXPECT_EQ(list->count, 1);
}

// ReportError ends the text with a full stop and a newline. ReportMessage puts stars before the
// name and formats like printf; its message at level 1 is written and the one at level 2 is
// dropped.
TEST(ImageReport, AnErrorIsWrittenAndTheProcessGoesOn) {
  ::testing::internal::CaptureStderr();
  ReportError("AddImage", "Out of memory");
  ReportMessage("Rotate", 1, "shown %d", 1);
  ReportMessage("Rotate", 2, "not shown");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "AddImage: Out of memory.\n**** Rotate: shown 1.\n");
}

namespace {

// A packed bitmap: header, colour table, pixels.
std::vector<uint8_t> PackedBitmap(int width, int height, int bits, uint32_t clrUsed,
                                  const std::vector<TRgbQuad>& table, uint8_t fill, int ppm = 11811) {
  TBitmapInfoHeader h{};
  h.biSize = 40;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<uint16_t>(bits);
  // Written as given and not checked against table, so a test can build a header that promises
  // more entries than follow.
  h.biClrUsed = clrUsed;
  h.biXPelsPerMeter = ppm;
  h.biYPelsPerMeter = ppm;
  std::vector<uint8_t> bytes(sizeof h);
  std::memcpy(bytes.data(), &h, sizeof h);
  for (const TRgbQuad& q : table) bytes.insert(bytes.end(), {q.rgbBlue, q.rgbGreen, q.rgbRed, q.rgbReserved});
  // Widened to size_t before the multiplication, so the pixel size is not computed in int.
  bytes.resize(bytes.size() + static_cast<size_t>(ImageStrideFor(width, bits)) * height, fill);
  return bytes;
}

std::vector<TRgbQuad> GreyTable(int n) {
  std::vector<TRgbQuad> t;
  for (int i = 0; i < n; ++i) t.push_back({uint8_t(i), uint8_t(i), uint8_t(i), 0});
  return t;
}

}  // namespace

// The fill byte shows where the pixels were taken from: with the grey table left unskipped, the
// first byte would be the 0 of its entry 0 instead of 0x22.
TEST(ImageDib, PixelsStartAfterTheColourTableTheHeaderImplies) {
  // 24 bits with biClrUsed 0: no table, pixels right after the header.
  auto rgb = PackedBitmap(2, 2, 24, 0, {}, 0x11);
  RecordPtr a(ImageNewFromDibHandle(rgb.data(), rgb.size()));
  ASSERT_TRUE(a);
  EXPECT_EQ(ImageGetType(a.get()), kPixelRgb);
  EXPECT_EQ(a->bits[0], 0x11);
  EXPECT_EQ(ImageGetXDpi(a.get()), 300);  // 11811 ppm rounds to 300 dpi
  EXPECT_EQ(a->header->biXPelsPerMeter, 11700);

  // 8 bits with biClrUsed 0: 256 entries.
  auto grey = PackedBitmap(3, 1, 8, 0, GreyTable(256), 0x22);
  RecordPtr b(ImageNewFromDibHandle(grey.data(), grey.size()));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->bits[0], 0x22);

  // 16 bits are not taken from a packed bitmap.
  auto two = PackedBitmap(2, 2, 16, 0, {}, 0);
  EXPECT_EQ(ImageNewFromDibHandle(two.data(), two.size()), nullptr);
}

// In 0x0F the left four pixels are clear, which this palette makes black. Set bits must be black
// in a record, so the byte is inverted to 0xF0, both from the packed form and from separate parts.
TEST(ImageDib, BilevelWithBlackFirstArrivesWithSetBitsBlack) {
  // Entry 0 black: a clear bit is black in the source.
  auto packed = PackedBitmap(8, 1, 1, 2, {{0, 0, 0, 0}, {255, 255, 255, 0}}, 0x0F);
  RecordPtr r(ImageNewFromDibHandle(packed.data(), packed.size()));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->bits[0], 0xF0);

  TBitmapInfoHeader h;
  std::memcpy(&h, packed.data(), sizeof h);
  const TRgbQuad palette[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  // The pixels start 48 bytes in: 40 of header and two table entries of 4 bytes.
  RecordPtr viaHeader(ImageFromDib(&h, palette, packed.data() + 48));
  ASSERT_TRUE(viaHeader);
  EXPECT_EQ(viaHeader->bits[0], 0xF0);
}

// The length passed in has to cover everything the header announces; one byte too few is enough
// for a refusal, and so are 20 bytes, half a header.
TEST(ImageDib, PackedBitmapShorterThanItsHeaderSaysIsRefused) {
  auto packed = PackedBitmap(64, 64, 8, 0, GreyTable(256), 0);
  packed.resize(packed.size() - 1);
  EXPECT_EQ(ImageNewFromDibHandle(packed.data(), packed.size()), nullptr);
  // 0x40000000 entries of 4 bytes are 2^32 bytes, which is 0 in 32 bits: a size check computed
  // that narrowly would let this table through.
  auto table = PackedBitmap(4, 4, 8, 0x40000000, {}, 0);
  EXPECT_EQ(ImageNewFromDibHandle(table.data(), table.size()), nullptr);
  EXPECT_EQ(ImageNewFromDibHandle(packed.data(), 20), nullptr);
}
