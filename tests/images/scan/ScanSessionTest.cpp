/*
 * Runs whole acquisitions against SANE's test backend, from opening the session to the finished
 * page. CSaneTestDevice sets up the backend with the options a test needs; settings and a frame
 * are then queued, and Acquire takes one page through the same entry point for each test. The
 * session state is checked along the way: 1 is nothing loaded, 3 an open manager, 4 an open
 * device. Session, chosen source, queued settings and cancel flag live outside the fixture, so
 * tests must not leave them behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "images/ImageFixtures.h"
#include "images/gear/Gear.h"
#include "images/gear/GearHandle.h"
#include "images/library/ImageFiles.h"
#include "images/scan/ScanAcquire.h"
#include "images/scan/ScanEntry.h"
#include "images/scan/TwainCapability.h"
#include "images/scan/TwainSession.h"
#include "support/SaneTestDevice.h"

using namespace fixtures;

namespace {

// Records the scanner messages instead of printing them.
class ScanSessionTest : public ::testing::Test {
 protected:
  std::vector<std::string> messages;
  // Declared after messages so that it is destroyed first: the hook's lambda writes into that
  // vector through this.
  CHookInstaller<TScanMessageHook> hook{
      ScanMessageHook(), [this](const std::string& title, const std::string& text) { messages.push_back(title + ": " + text); }};

  ~ScanSessionTest() override {
    // Runs even when an ASSERT has left a test early with the session open. Reading the cancel
    // flag clears it, so the next test starts without it.
    ScanClose();
    ScanSelectSource("");
    (void)ScanWasCancelled();
  }

  // One page through the whole acquisition; null when none arrived.
  static TImageRecPtr Acquire(bool grey) {
    TImageHandle cell = nullptr;
    const int result = GearAcquire(false, &cell, grey);
    // The page is moved out before the cell is freed, so it outlives the cell and belongs to the
    // caller.
    TImageRecPtr page = cell ? std::move(*cell) : nullptr;
    if (cell) (void)GearFree(&cell);
    EXPECT_EQ(result == 0, page != nullptr);
    return page;
  }
};

TEST_F(ScanSessionTest, WithoutADeviceTheSessionFallsBackToNothingLoaded) {
  CSaneTestDevice device("", false);
  EXPECT_EQ(ScanOpen(true), -3);
  EXPECT_EQ(Twain().state, 1);
  EXPECT_TRUE(TwainListSources().empty());
  EXPECT_EQ(Acquire(true), nullptr);
  EXPECT_FALSE(ScanWasCancelled());
}

TEST_F(ScanSessionTest, TheChosenDeviceIsOpenedByNameAndNeverAnother) {
  CSaneTestDevice device("number_of_devices 2");
  EXPECT_EQ(TwainListSources(), (std::vector<std::string>{"test:0", "test:1"}));
  ScanSelectSource("test:1");
  EXPECT_EQ(ScanOpen(true), 0);
  ScanClose();
  // A chosen name that is not present must fail, although two other devices could be opened in its
  // place.
  ScanSelectSource("test:7");
  EXPECT_EQ(ScanOpen(true), -3);
  EXPECT_EQ(Twain().state, 1);
}

TEST_F(ScanSessionTest, SettingsAreRefusedOutsideTheOpenDeviceState) {
  CSaneTestDevice device;
  // Loading and opening the manager reaches state 3, one short of the open device that settings
  // need. The way back runs in reverse, close before unload.
  ASSERT_TRUE(TwainLoadManager());
  ASSERT_TRUE(TwainOpenManager());
  EXPECT_EQ(Twain().state, 3);
  EXPECT_FALSE(TwainSetBitDepth(8));
  EXPECT_EQ(messages, std::vector<std::string>{"TWAIN Error: Attempt to set capability outside State 4."});
  EXPECT_EQ(Twain().devices, std::vector<std::string>{CSaneTestDevice::kName});
  ASSERT_TRUE(TwainCloseManager());
  ASSERT_TRUE(TwainUnloadManager());
  EXPECT_EQ(Twain().state, 1);
}

TEST_F(ScanSessionTest, NearestSettingsComeFromTheDevicesListsAndRanges) {
  CSaneTestDevice device;
  ASSERT_EQ(ScanOpen(true), 0);
  EXPECT_EQ(Twain().state, 4);
  TTwainContainer depth;
  // 10 lies 2 from 8 and 6 from 16, so 8 is taken from the list. A resolution outside the device's
  // range goes to its nearer end, 1200 or 1.
  ASSERT_EQ(TwainSetCapabilityNearest(kIcapBitDepth, 10), 0);
  ASSERT_EQ(TwainGetCapability(kIcapBitDepth, &depth), 0);
  EXPECT_EQ(depth.kind, TTwainContainer::kList);
  EXPECT_EQ(depth.items, (std::vector<double>{1, 8, 16}));
  EXPECT_EQ(depth.current, 8);
  ASSERT_EQ(TwainSetCapabilityNearest(kIcapXResolution, 5000), 0);
  EXPECT_EQ(TwainCurrentDpi(), 1200);
  ASSERT_EQ(TwainSetCapabilityNearest(kIcapXResolution, 0), 0);
  EXPECT_EQ(TwainCurrentDpi(), 1);
  // A setting the device does not have is refused quietly.
  EXPECT_NE(TwainSetCapabilityNearest(kIcapContrast, 100), 0);
  EXPECT_TRUE(messages.empty());
  ScanClose();
  EXPECT_EQ(Twain().state, 1);
}

TEST_F(ScanSessionTest, AScannedPageIsSavedAsTiffAndReadBack) {
  CSaneTestDevice device("test-picture \"Grid\"");
  ASSERT_EQ(AddScanCapability(kScanXResolution, 100), 0);
  ASSERT_EQ(AddScanCapability(kScanYResolution, 100), 0);
  ASSERT_EQ(SetScanFrame(0, 0, 5, 5), 0);  // 127 mm: a frame the device keeps
  TImageRecPtr page = Acquire(true);
  ASSERT_NE(page, nullptr);
  // The acquisition has used up the queued settings.
  EXPECT_TRUE(ScanCapList().empty());
  EXPECT_EQ(ImageGetWidth(page.get()), 500);
  EXPECT_EQ(ImageGetHeight(page.get()), 500);
  EXPECT_EQ(ImageGetBitCount(page.get()), 8);
  EXPECT_EQ(ImageGetXDpi(page.get()), 100);
  // The grid's squares are 10 mm (39 pixels) wide, alternately dark and light.
  EXPECT_NE(Grey(page.get(), 5, 5) < 128, Grey(page.get(), 60, 5) < 128);
  // At 39 pixels a square, x = 5 is in the first square, 60 in the second and 85 in the third,
  // which has the shade of the first again.
  EXPECT_EQ(Grey(page.get(), 5, 5), Grey(page.get(), 85, 5));

  TempDir dir;
  const std::string path = dir.File("scan.tif");
  ASSERT_EQ(SaveImageTiff(path.c_str(), page.get(), kFormatTiffNone), kImageOk);
  int format = 0;
  const TImageListPtr back(LoadImageFile(path.c_str(), &format));
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->count, 1);
  const TImageRec* read = ImageListGet(back.get(), 0);
  EXPECT_EQ(ImageGetWidth(read), 500);
  EXPECT_EQ(ImageGetHeight(read), 500);
  EXPECT_EQ(ImageGetXDpi(read), 100);
  EXPECT_EQ(Grey(const_cast<TImageRec*>(read), 5, 5), Grey(page.get(), 5, 5));
}

TEST_F(ScanSessionTest, AFrameTheDeviceMovesIsCutBackToTheRequest) {
  CSaneTestDevice device("test-picture \"Grid\"");
  ASSERT_EQ(AddScanCapability(kScanXResolution, 100), 0);
  ASSERT_EQ(AddScanCapability(kScanYResolution, 100), 0);
  // 25.4, 25.4, 76.2 and 101.6 mm on a device that keeps whole millimetres.
  ASSERT_EQ(SetScanFrame(1, 1, 3, 4), 0);
  TImageRecPtr page = Acquire(true);
  ASSERT_NE(page, nullptr);
  // A millimetre is about 4 pixels at 100 dpi, so a tolerance of 2 allows for rounding but not for
  // a whole extra millimetre.
  EXPECT_NEAR(ImageGetWidth(page.get()), 200, 2);
  EXPECT_NEAR(ImageGetHeight(page.get()), 300, 2);
}

TEST_F(ScanSessionTest, BilevelPagesKeepTheirPaperAsSetBits) {
  CSaneTestDevice device("test-picture \"Solid white\"");
  TImageRecPtr page = Acquire(false);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(ImageGetBitCount(page.get()), 1);
  // SaneRowsToImage yields set bits for black, while an acquired page has them for paper. Code
  // that handles both must not mix the two up.
  EXPECT_TRUE(Bit(page.get(), 0, 0));
  EXPECT_TRUE(Bit(page.get(), ImageGetWidth(page.get()) - 1, ImageGetHeight(page.get()) - 1));
}

TEST_F(ScanSessionTest, EachAcquisitionTakesOnlyItsOwnSettings) {
  CSaneTestDevice device;
  ASSERT_EQ(AddScanCapability(kScanXResolution, 100), 0);
  ASSERT_EQ(AddScanCapability(kScanYResolution, 100), 0);
  TImageRecPtr first = Acquire(true);
  ASSERT_EQ(AddScanCapability(kScanBitDepth, 8), 0);
  TImageRecPtr second = Acquire(true);
  TImageRecPtr plain = Acquire(true);
  ASSERT_TRUE(first && second && plain);
  EXPECT_EQ(ImageGetXDpi(first.get()), 100);
  // The 100 dpi queued for the first page must not carry over: with only a bit depth queued, the
  // device scans at 300 again, three times as wide.
  EXPECT_EQ(ImageGetXDpi(second.get()), 300);
  EXPECT_EQ(ImageGetXDpi(plain.get()), 300);
  EXPECT_NEAR(ImageGetWidth(second.get()), 3 * ImageGetWidth(first.get()), 3);
}

TEST_F(ScanSessionTest, AReadCancelledPartWayGivesNoPage) {
  CSaneTestDevice device("read-limit true\nread-limit-size 1000");
  ASSERT_EQ(AddScanCapability(kScanXResolution, 100), 0);
  ASSERT_EQ(AddScanCapability(kScanYResolution, 100), 0);
  ASSERT_EQ(SetScanFrame(0, 0, 1, 1), 0);
  std::vector<int64_t> seen;
  // The monitor is asked before the first block and again after each block of 1000 bytes;
  // returning false stops the read. The third call does so, which leaves 0, 1000 and 2000 in seen.
  // One square inch at 100 dpi in 8-bit grey is at least 10000 bytes, so the page is still
  // incomplete.
  CHookInstaller<TScanTransferMonitor> monitor(ScanTransferMonitor(), [&](int64_t read, int64_t expected) {
    seen.push_back(read);
    EXPECT_GE(expected, 100 * 100);  // the frame widened to whole millimetres
    return seen.size() < 3;
  });
  EXPECT_EQ(Acquire(true), nullptr);
  EXPECT_EQ(seen, (std::vector<int64_t>{0, 1000, 2000}));
  // The first call reports the cancel and clears it, so the second finds nothing.
  EXPECT_TRUE(ScanWasCancelled());
  EXPECT_FALSE(ScanWasCancelled());
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Twain().state, 1);
}

TEST_F(ScanSessionTest, ADeviceThatFailsItsReadGivesNoPageAndNoCancel) {
  CSaneTestDevice device("read-status-code \"SANE_STATUS_JAMMED\"");
  ASSERT_EQ(AddScanCapability(kScanXResolution, 100), 0);
  ASSERT_EQ(AddScanCapability(kScanYResolution, 100), 0);
  ASSERT_EQ(SetScanFrame(0, 0, 1, 1), 0);
  // A jam ends like a cancel, without a page and with the session unloaded, but must not be
  // reported as the user's doing.
  EXPECT_EQ(Acquire(true), nullptr);
  EXPECT_FALSE(ScanWasCancelled());
  EXPECT_EQ(Twain().state, 1);
}

TEST_F(ScanSessionTest, AHandScannerWithoutAKnownHeightIsReadWithinBounds) {
  CSaneTestDevice device("hand-scanner true");
  ASSERT_EQ(AddScanCapability(kScanXResolution, 100), 0);
  TImageRecPtr page = Acquire(true);
  ASSERT_NE(page, nullptr);
  EXPECT_GT(ImageGetHeight(page.get()), 0);
  // 110 mm / 25.4 * 100 dpi is 433 pixels. The height is not announced, so the test asks only for
  // some rows.
  EXPECT_NEAR(ImageGetWidth(page.get()), 433, 2);  // the hand scanner's fixed 11 cm
}

}  // namespace
