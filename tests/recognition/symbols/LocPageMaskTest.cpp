#include "recognition/symbols/LocPageMask.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "images/library/ImageRec.h"
#include "recognition/page/RleImage.h"
#include "recognition/pipeline/StaveFixtures.h"
#include "recognition/symbols/LocMgrKinds.h"

namespace {

// A 1-bit page (header, palette, bottom-up rows) all ink, bound to a mask.
struct TMaskPage {
  TMaskPage(int width, int height, const TStaveTable& staves, int k = 3)
      : stride(PageBitmapStride(width)),
        bytes(sizeof(TBitmapInfoHeader) + 8 + static_cast<size_t>(stride) * height, 0) {
    TBitmapInfoHeader header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 1;
    std::memcpy(bytes.data(), &header, sizeof header);
    holder = reinterpret_cast<TBitmapInfoHeader*>(bytes.data());
    mask.Prepare(&holder, staves, k);
  }
  // The bytes of page row y.
  const uint8_t* Row(int y) const { return mask.GetPixels() + (mask.GetRows() - 1 - y) * stride; }
  int WhiteIn(int y, int x0, int x1) const {
    int white = 0;
    for (int x = x0; x < x1; ++x) white += mask.IsWhite(x, y);
    return white;
  }

  int stride;
  std::vector<uint8_t> bytes;
  TBitmapInfoHeader* holder = nullptr;
  CLocPageMask mask{nullptr};
};

TStaveTable NoStaves() { return TStaveTable{}; }

TEST(LocPageMask, SpansSetWholeBytesAndMaskedEnds) {
  TMaskPage page(40, 4, NoStaves());
  page.mask.SetSpan(1, 3, 3);
  EXPECT_EQ(page.WhiteIn(1, 0, 40), 0);
  page.mask.SetSpan(1, 0, 8);
  EXPECT_EQ(page.Row(1)[0], 0xFF);
  EXPECT_EQ(page.Row(1)[1], 0x00);
  page.mask.SetSpan(2, 5, 11);
  EXPECT_EQ(page.Row(2)[0], 0x07);
  EXPECT_EQ(page.Row(2)[1], 0xE0);
  page.mask.ClearSpan(2, 6, 10);
  EXPECT_EQ(page.Row(2)[0], 0x04);
  EXPECT_EQ(page.Row(2)[1], 0x20);
}

TEST(LocPageMask, SpansAreClippedToTheBitmap) {
  TMaskPage page(20, 4, NoStaves());
  page.mask.SetSpan(1, -5, 60);
  EXPECT_EQ(page.WhiteIn(1, 0, 20), 20);
  // Neither the padding of the row nor the rows around it change.
  EXPECT_EQ(page.Row(1)[3], 0x00);
  EXPECT_EQ(page.WhiteIn(0, 0, 20) + page.WhiteIn(2, 0, 20), 0);
  page.mask.SetSpan(-1, 0, 20);
  page.mask.SetSpan(4, 0, 20);
  page.mask.ClearSpan(4, 0, 20);
  EXPECT_EQ(page.WhiteIn(0, 0, 20) + page.WhiteIn(3, 0, 20), 0);
  page.mask.ClearSpan(1, -100, 100);
  EXPECT_EQ(page.WhiteIn(1, 0, 20), 0);
}

TEST(LocPageMask, RowSpansAreErasedWithinThePage) {
  TMaskPage page(30, 4, NoStaves());
  page.mask.EraseRowSpan(1, -40, -1);
  page.mask.EraseRowSpan(4, 0, 30);
  page.mask.EraseRowSpan(1, 30, 50);
  EXPECT_EQ(page.WhiteIn(1, 0, 30), 0);
  page.mask.EraseRowSpan(1, -5, 40);
  EXPECT_EQ(page.WhiteIn(1, 0, 30), 30);
  page.mask.EraseRect(RECT{5, 2, 5, 4});
  EXPECT_EQ(page.WhiteIn(2, 0, 30), 0);
  page.mask.EraseRect(RECT{5, 2, 9, 4});
  EXPECT_EQ(page.WhiteIn(2, 0, 30) + page.WhiteIn(3, 0, 30), 8);
}

TEST(LocPageMask, ZonesKeepTheStaffLinesInEraseModeZero) {
  TStaveTable staves{};
  staves.count = 1;
  staves.staves[0] = fixtures::MakeStave(20, 5, 10, 16, 80);  // one interval, 8 zones of 8 columns a line
  staves.staves[0].lineWeight = 20;                          // zones 2 rows above and below
  TMaskPage page(100, 80, staves);
  ASSERT_EQ(page.mask.GetZones().size(), 40u);
  EXPECT_EQ(page.mask.GetPieceWidth(), 6);
  const CLocPageMask::TZone& first = page.mask.GetZones()[0];
  EXPECT_EQ(first.left, 16);
  EXPECT_EQ(first.right, 24);
  EXPECT_EQ(first.top, 18);
  EXPECT_EQ(first.bottom, 22);
  page.mask.EraseRowSpan(20, 0, 100);
  EXPECT_EQ(page.WhiteIn(20, 16, 80), 0);
  EXPECT_EQ(page.WhiteIn(20, 0, 16) + page.WhiteIn(20, 80, 100), 36);
  page.mask.SetEraseMode(1);
  page.mask.EraseRowSpan(21, 0, 100);
  EXPECT_EQ(page.WhiteIn(21, 0, 100), 100);
  page.mask.PaintZones();
  EXPECT_EQ(page.WhiteIn(21, 16, 80), 0);
}

TEST(LocPageMask, ZoneCountsFollowTheSamples) {
  TStaveTable staves{};
  staves.count = 3;
  staves.staves[0] = fixtures::MakeStave(20, 5, 10, 0, 800);
  staves.staves[0].sampleCount = 9;
  for (int k = 0; k < 9; ++k) {
    staves.staves[0].samples[k] = staves.staves[0].samples[0];
    staves.staves[0].samples[k].x = k * 100;
  }
  // Staves of one sample and of none have no interval: no zones.
  staves.staves[1] = fixtures::MakeStave(200, 5, 10);
  staves.staves[1].sampleCount = 1;
  staves.staves[2] = fixtures::MakeStave(400, 5, 10);
  staves.staves[2].sampleCount = 0;
  TMaskPage page(900, 600, staves);
  EXPECT_EQ(page.mask.GetZones().size(), 320u);
  page.mask.ReleaseZones();
  EXPECT_FALSE(page.mask.IsPrepared());
  EXPECT_TRUE(page.mask.GetZones().empty());
}

TEST(LocPageMask, BandsSavedCopiesAndSwaps) {
  TMaskPage page(40, 20, NoStaves());
  // A flat band erases x0 to x1 - 1 on its rows.
  page.mask.EraseBand(4, 2, 6, 20, 2, 6);
  EXPECT_EQ(page.WhiteIn(2, 0, 40), 16);
  EXPECT_EQ(page.WhiteIn(5, 4, 20), 16);
  EXPECT_EQ(page.WhiteIn(6, 0, 40), 0);
  EXPECT_EQ(page.WhiteIn(1, 0, 40), 0);

  std::unique_ptr<uint8_t[]> saved = page.mask.CopyBitmap();
  page.mask.EraseRect(RECT{0, 10, 40, 12});
  EXPECT_EQ(page.WhiteIn(10, 0, 40), 40);
  page.mask.RestoreRect(RECT{8, 10, 13, 11}, saved.get());
  EXPECT_EQ(page.WhiteIn(10, 0, 40), 35);
  EXPECT_EQ(page.WhiteIn(10, 8, 13), 0);

  uint8_t* original = page.mask.SwapBitmap(saved.get());
  EXPECT_EQ(original, page.bytes.data());
  EXPECT_EQ(reinterpret_cast<uint8_t*>(page.holder), saved.get());
  EXPECT_EQ(page.WhiteIn(11, 0, 40), 0);  // the copy has row 11 black
  EXPECT_EQ(page.mask.SwapBitmap(original), saved.get());
  EXPECT_EQ(page.WhiteIn(11, 0, 40), 40);
}

TEST(LocPageMask, ManagersEraseTheirItemsAndClefsOfKindOneReachFurther) {
  TMaskPage page(40, 40, NoStaves());
  // Paper right of each clef: the clefs' ink ends with their boxes.
  for (int y = 0; y < 40; ++y) {
    page.mask.SetSpan(y, 6, 20);
    page.mask.SetSpan(y, 24, 28);
  }
  CLocMgrClef clefs(nullptr);
  clefs.AddItem(0, RECT{2, 12, 6, 18}, 0x81);  // a change inside the measure: the plain rectangle
  clefs.AddItem(0, RECT{20, 12, 24, 18}, 1);   // grown by 6 / 6 up and down
  clefs.EraseFromMask(page.mask);
  EXPECT_EQ(page.WhiteIn(11, 0, 6), 0);
  EXPECT_EQ(page.WhiteIn(11, 20, 24), 4);
  EXPECT_EQ(page.WhiteIn(12, 0, 6), 4);
  EXPECT_EQ(page.WhiteIn(12, 20, 24), 4);
  EXPECT_EQ(page.WhiteIn(18, 0, 6), 0);
  EXPECT_EQ(page.WhiteIn(18, 20, 24), 4);
  EXPECT_EQ(page.WhiteIn(19, 20, 24), 0);
  CLocMgrTrill trills(nullptr);
  trills.AddRectItem(0, RECT{30, 30, 35, 32});
  trills.EraseFromMask(page.mask);
  EXPECT_EQ(page.WhiteIn(31, 28, 40), 5);
}

// A clef's box may end before its ink does: the erase goes on over the
// columns that still hold ink, up to the first without, and leaves what
// stands after that gap (the key's first sharp).
TEST(LocPageMask, AClefIsErasedToTheEndOfItsInk) {
  TMaskPage page(40, 40, NoStaves());
  for (int y = 0; y < 40; ++y) {
    if (y < 12 || y >= 18) page.mask.SetSpan(y, 6, 8);  // the clef's ink runs on in column 6
    page.mask.SetSpan(y, 7, 9);
    page.mask.SetSpan(y, 10, 40);  // column 9: the sharp after the gap
  }
  CLocMgrClef clefs(nullptr);
  clefs.AddItem(0, RECT{2, 12, 6, 18}, 0x81);
  clefs.EraseFromMask(page.mask);
  EXPECT_EQ(page.WhiteIn(12, 2, 7), 5);
  EXPECT_EQ(page.WhiteIn(17, 2, 7), 5);
  EXPECT_EQ(page.WhiteIn(12, 9, 10), 0);
  EXPECT_EQ(page.WhiteIn(18, 0, 6), 0);
}

}  // namespace
