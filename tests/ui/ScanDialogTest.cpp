// The scan dialog over the scanner library's test device and over drawn
// pages: its defaults, the resolution it recommends and proposes, the crop
// rectangle's grips, the page limit, the blank preview and the options it
// writes back.

#include <wx/checkbox.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/application/StartupPlan.h"
#include "editing/undo/CommandIds.h"
#include "images/gear/GearHandle.h"
#include "images/scan/ScanAcquire.h"
#include "images/scan/SkewEstimate.h"
#include "images/library/ImageFiles.h"
#include "images/library/ImageList.h"
#include "images/ui/PreviewWnd.h"
#include "images/scan/ScannedPages.h"
#include "images/ui/ScanDlg.h"
#include "support/RunningApp.h"
#include "support/SaneTestDevice.h"

namespace {

// Setting numbers under which the dialog keeps its options. PresetOptions writes the first two
// before a dialog is opened, and the last test reads the three back after a scan.
constexpr int32_t kOptionFlags = 208;
constexpr int32_t kOptionResolution = 209;
constexpr int32_t kOptionBrightness = 210;

// A page held as scanned pages are (paper = set bits) with five-line staves of
// one-pixel lines across its width.
TImageHandle StaffPage(int spacing, int width = 850, int height = 1100, int dpi = 100, double slope = 0) {
  TImageHandle page = nullptr;
  EXPECT_EQ(GearNew(height, width, nullptr, &page), 0);
  TImageRec* record = page->get();
  // Every bit is set first, so the page starts as blank paper and the loops below only clear bits
  // for ink.
  std::fill_n(record->bits, static_cast<size_t>(record->stride) * height, 0xFF);
  // Staves start a quarter down the page and stop before three quarters. With height 1100 and
  // spacing 10 they start at rows 275, 355 and so on to 755, seven staves in all. A spacing of 0
  // leaves the page blank, and without that test in the condition the step of 8 * 0 would not
  // advance.
  for (int top = height / 4; spacing > 0 && top + 4 * spacing < height * 3 / 4; top += 8 * spacing) {
    for (int line = 0; line < 5; ++line) {
      for (int x = 20; x < width - 20; ++x) {
        // The slope lowers the line by whole rows as x grows: at 0.01, column 500 is drawn 5 rows
        // lower than it would be on a level page.
        uint8_t* row = ImageGetRow(record, top + line * spacing + static_cast<int>(std::floor(x * slope)));
        // The leftmost pixel is the highest bit of its byte: column 20 lies in byte 2 under the
        // mask 0x80 >> 4 = 0x08, and clearing that bit makes it ink.
        row[x >> 3] &= static_cast<uint8_t>(~(0x80 >> (x & 7)));
      }
    }
  }
  ImageSetXDpi(record, dpi);
  ImageSetYDpi(record, dpi);
  return page;
}

class ScanDialogTest : public RunningAppTest {
 protected:
  void SetUp() override { ASSERT_TRUE(Start("")); }
  // The capability list is reached through a free function and not through the fixture, so it is
  // cleared here to keep one test's entries out of the next.
  void TearDown() override {
    m_dialog.reset();
    ClearScanCapList();
  }

  // A second call replaces the dialog, and references returned by an earlier call are then
  // dangling. Tests that preset options do so before calling this.
  CScanDlg& Open() {
    m_dialog = std::make_unique<CScanDlg>(App().GetMainFrame(), *App().GetSettingsApp());
    return *m_dialog;
  }
  bool Checked(int id) const { return dynamic_cast<wxCheckBox*>(m_dialog->FindWindow(id))->GetValue(); }
  void Preview(int spacing) { m_dialog->AcceptPreview(StaffPage(spacing)); }
  // Fills the page slot and hands it over, so a final scan can be played without a device.
  // AcceptPage may ask a question, so the answers have to be queued before this is called. The
  // page is 1700 by 2200 pixels whatever the dpi.
  void FinalPage(int spacing, int dpi) {
    TImageHandle& slot = m_dialog->NextPageSlot();
    slot = StaffPage(spacing, 1700, 2200, dpi);
    m_dialog->AcceptPage(slot);
  }
  static void PresetOptions(uint32_t flags, int resolution) {
    CVarentolio4App& settings = *App().GetSettingsApp();
    ASSERT_TRUE(settings.SetSettingDword(kOptionFlags, flags));
    ASSERT_TRUE(settings.SetSettingInt(kOptionResolution, resolution));
  }

  std::unique_ptr<CScanDlg> m_dialog;
};

TEST_F(ScanDialogTest, DefaultOptionsScanAt350DpiAndPreviewBySelf) {
  CSaneTestDevice device("test-picture \"Solid white\"");
  CScanDlg& dialog = Open();
  EXPECT_EQ(dialog.GetResolution(), 350);
  EXPECT_EQ(dialog.GetBrightness(), -25);
  EXPECT_TRUE(Checked(kIdDeskew));
  EXPECT_TRUE(Checked(kIdCropping));
  dialog.QueueSettings(dialog.GetResolution(), {0, 0, 8.5, 11});
  ASSERT_EQ(ScanCapList().size(), 6u);
  // Brightness is queued at ten times the dialog's value, -25 becoming -250, while the resolution
  // goes in unscaled.
  EXPECT_EQ(ScanCapList()[1].value, -250);
  EXPECT_EQ(ScanCapList()[2].value, 350);
  // The entries queued by hand must be gone before the dialog scans on its own.
  ClearScanCapList();

  // Shown, it prescans by itself; the test device's white picture is blank.
  m_dialogs.answers = {wxID_CANCEL};
  dialog.Show();
  // The prescan runs from the event loop after Show returns, so the test has to pump events until
  // the message box has been recorded.
  PumpUntil([&] { return !m_dialogs.shown.empty(); });
  Settle();
  ASSERT_FALSE(m_dialogs.shown.empty());
  EXPECT_EQ(m_dialogs.shown.front().title, "No image detected");
  EXPECT_EQ(dialog.GetReturnCode(), wxID_CANCEL);
  EXPECT_FALSE(dialog.HasPreview());
}

TEST_F(ScanDialogTest, TheScanCommandOpensTheScanDialog) {
  CSaneTestDevice device("", false);
  // The scanner was chosen on an earlier run.
  ASSERT_TRUE(App().GetSettingsApp()->SetSettingBool(215, false));
  m_dialogs.answers = {wxID_CANCEL};
  PostCommand(App().GetMainFrame(), static_cast<int>(cmd::kScan));
  Settle();
  ASSERT_EQ(m_dialogs.shown.size(), 1u);
  EXPECT_EQ(m_dialogs.shown[0].title, "Scan");
}

TEST_F(ScanDialogTest, ScannedPagesAreWrittenWithTheirInkAsFilesHoldIt) {
  std::vector<TImageRecPtr> pages;
  for (int spacing : {10, 20}) {
    TImageHandle page = StaffPage(spacing);
    // The record is moved into the list first, so freeing the handle below does not take the page
    // with it.
    pages.push_back(std::move(*page));
    (void)GearFree(&page);
  }
  const std::string path = Folder("tmp") + "/scanned.tif";
  std::string error;
  ASSERT_TRUE(WriteScanFile(path, pages, kFormatTiffGroup4, &error)) << error;
  EXPECT_TRUE(pages.empty()) << "written pages are freed";
  int format = 0;
  const TImageListPtr back(LoadImageFile(path.c_str(), &format));
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->count, 2);
  // In files a set bit is ink: the staff line is set, the paper beside it clear.
  const TImageRec* first = ImageListGet(back.get(), 0);
  // The first staff line of a drawn page lies on row 1100 / 4 = 275. With spacing 10 the next one
  // is on row 285, so row 276 is paper.
  const int line = 1100 / 4;
  // Column 100 is in byte 12, where 100 & 7 = 4 and the shift is 7 - 4 = 3. In memory this bit was
  // clear for ink, so the writer must have reversed the page.
  EXPECT_TRUE((ImageGetRow(first, line)[100 >> 3] >> (7 - (100 & 7))) & 1);
  EXPECT_FALSE((ImageGetRow(first, line + 1)[100 >> 3] >> (7 - (100 & 7))) & 1);
}

TEST_F(ScanDialogTest, WithoutAScannerTheDialogSaysTheScannerIsNotReady) {
  CSaneTestDevice device("", false);
  CScanDlg& dialog = Open();
  dialog.OnPreview();
  EXPECT_EQ(MessagesShown(), std::vector<std::string>{"Scanner not ready."});
  EXPECT_FALSE(dialog.HasPreview());
  // A failed preview must leave the button usable, so that the user can try again.
  EXPECT_TRUE(dialog.FindWindow(kIdPreview)->IsEnabled());
  m_dialogs.answers = {wxID_CANCEL};
  dialog.OnFinalScan();
  ASSERT_EQ(m_dialogs.shown.size(), 2u);
  EXPECT_EQ(m_dialogs.shown[1].message, "Scanner not ready.");
  EXPECT_EQ(dialog.GetPagesScanned(), 0);
  EXPECT_TRUE(ScanCapList().empty());
}

TEST_F(ScanDialogTest, PreviewStaffSpacingRecommendsTheResolution) {
  CScanDlg& dialog = Open();
  // The page is 100 dpi, and the figures agree with a target of about 23 pixels between staff
  // lines: 100 * 23 / 10 = 230 and 100 * 23 / 5 = 460. Spacings 3 and 20 would give 766 and 115,
  // and are expected at 600 and 150 instead.
  for (const auto& [spacing, dpi] : {std::pair{10, 230}, {5, 460}, {3, 600}, {20, 150}}) {
    Preview(spacing);
    EXPECT_TRUE(dialog.HasPreview());
    EXPECT_EQ(dialog.GetRecommendedResolution(), dpi) << spacing;
    EXPECT_EQ(dialog.GetResolution(), dpi) << "automatic resolution takes it";
  }
  // With cropping on, the printed area of the preview is proposed.
  EXPECT_FALSE(dialog.GetCropRect().IsEmpty());
  EXPECT_TRUE(m_dialogs.shown.empty());
}

TEST_F(ScanDialogTest, AFinalScanFarFromTheBestSpacingProposesAResolution) {
  PresetOptions(kScanDeskew | kScanCropping, 300);
  CScanDlg& dialog = Open();
  m_dialogs.answers = {wxID_NO};  // Ignore
  FinalPage(30, 300);
  ASSERT_EQ(m_dialogs.shown.size(), 1u);
  EXPECT_EQ(m_dialogs.shown[0].title, "Scanning");
  EXPECT_NE(m_dialogs.shown[0].message.find("scanned at 230 dpi"), std::string::npos);
  EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
  std::vector<TImageRecPtr> pages = dialog.TakePages();
  ASSERT_EQ(pages.size(), 1u);
  int xDpi = 0, yDpi = 0;
  (void)GearGetDpi(&xDpi, &yDpi, &pages[0]);
  // Ignoring the proposal keeps the page as it was scanned, at 300 dpi.
  EXPECT_EQ(xDpi, 300);

  // Lines 25 pixels apart at 250 dpi are near enough: nothing is asked.
  m_dialogs.shown.clear();
  PresetOptions(kScanDeskew, 250);
  CScanDlg& second = Open();
  FinalPage(25, 250);
  EXPECT_TRUE(m_dialogs.shown.empty());
  EXPECT_EQ(second.GetPagesScanned(), 1);
}

TEST_F(ScanDialogTest, AfterTwoResetAnswersTheThirdProposalIsNotShown) {
  PresetOptions(kScanDeskew, 300);
  CScanDlg& dialog = Open();
  m_dialogs.answers = {wxID_YES, wxID_YES};
  FinalPage(30, 300);
  EXPECT_EQ(dialog.GetResolution(), 230);
  EXPECT_EQ(dialog.GetPagesScanned(), 0) << "the page is scanned anew";
  // The repeated page is again 30 pixels a space, now at 230 dpi: 230 * 23 / 30 is about 176, and
  // 170 is proposed.
  FinalPage(30, 230);
  EXPECT_EQ(dialog.GetResolution(), 170);
  FinalPage(30, 170);
  // The third page is as far off as the others, yet it is taken without a question, and the count
  // of resets returns to 0 with it.
  EXPECT_EQ(m_dialogs.shown.size(), 2u);
  EXPECT_EQ(dialog.GetPagesScanned(), 1);
  EXPECT_EQ(dialog.GetResets(), 0);
}

TEST_F(ScanDialogTest, PagesAreStraightenedByTheSkewOfThePreview) {
  PresetOptions(kScanDeskew, 300);
  CScanDlg& dialog = Open();
  dialog.AcceptPreview(StaffPage(10, 850, 1100, 100, 0.01));
  // A slope of 0.01 is atan(0.01) = 0.573 degrees. Lines that fall to the right give a negative
  // angle.
  EXPECT_NEAR(dialog.GetSkewAngle(), -0.573, 0.05);
  TImageHandle& slot = dialog.NextPageSlot();
  slot = StaffPage(25, 1700, 2200, 300, 0.01);
  dialog.AcceptPage(slot);
  std::vector<TImageRecPtr> pages = dialog.TakePages();
  ASSERT_EQ(pages.size(), 1u);
  int spacing = 0;
  // The page was drawn with the same slope as the preview, so turning it by the preview's angle
  // must leave next to no skew. The spacing of 25 shows that its scale is unchanged.
  EXPECT_NEAR(EstimateSkew(&pages[0], 1, &spacing, 300), 0, 0.1);
  EXPECT_EQ(spacing, 25);
}

TEST_F(ScanDialogTest, CropEdgesAreDraggedWithinTheirGrips) {
  CScanDlg& dialog = Open();
  Preview(10);
  CPreviewWnd* preview = dialog.GetPreviewWindow();
  const wxPoint origin = preview->GetOrigin();
  // Positions are given relative to the preview picture, so its origin in the window is added. The
  // events go straight to the window's handlers, without the real pointer.
  const auto mouse = [&](wxEventType type, int x, int y) {
    wxMouseEvent event(type);
    event.SetPosition(origin + wxPoint(x, y));
    event.SetEventObject(preview);
    preview->ProcessWindowEvent(event);
  };
  const auto drag = [&](int fromX, int toX, int y) {
    mouse(wxEVT_LEFT_DOWN, fromX, y);
    mouse(wxEVT_MOTION, toX, y);
    mouse(wxEVT_LEFT_UP, toX, y);
  };
  // The crop rectangles below have to fit on the preview picture.
  ASSERT_GE(preview->GetPreviewWidth(), 205);
  ASSERT_GE(preview->GetPreviewHeight(), 270);
  dialog.SetCropRect({30, 20, 200, 270});
  drag(22, 10, 100);  // 8 pixels off the left edge: the edge moves
  EXPECT_EQ(dialog.GetCropRect().left, 10);
  EXPECT_EQ(dialog.GetCropRect().right, 200);
  dialog.SetCropRect({30, 20, 50, 270});
  // The grip depends on the rectangle's width: 8 pixels still catch the edge when it is 170 wide,
  // but 6 miss it when it is 20 wide. The new rectangle runs from 24 back to 10 and is stored with
  // its left below its right.
  drag(24, 10, 100);  // 6 pixels off a 20-pixel-wide rectangle: a new one
  EXPECT_EQ(dialog.GetCropRect().left, 10);
  EXPECT_EQ(dialog.GetCropRect().right, 24);
  EXPECT_EQ(dialog.GetCropRect().bottom, 100);
  dialog.SetCropRect({30, 20, 50, 270});
  drag(25, 12, 100);  // 5 pixels off: the edge
  EXPECT_EQ(dialog.GetCropRect().left, 12);
  EXPECT_EQ(dialog.GetCropRect().right, 50);
  TScanFrame frame;
  EXPECT_EQ(dialog.GetScanFrame(&frame), 1);
  // The crop is 50 - 12 = 38 preview pixels wide, which the preview's factor converts to the unit
  // of the scan frame.
  EXPECT_NEAR(frame.right - frame.left, 38.0 * preview->GetFactor() / 100, 0.01);
}

TEST_F(ScanDialogTest, WithThirtyTwoPagesHeldNoFurtherPageIsScanned) {
  PresetOptions(kScanContinuous, 300);
  CScanDlg& dialog = Open();
  // Spacing 0 gives pages without staves. In continuous mode each accepted page brings up one box,
  // which is why as many boxes as pages are counted below.
  for (int i = 0; i < kScanMaxPages; ++i) FinalPage(0, 300);
  EXPECT_EQ(dialog.GetPagesScanned(), kScanMaxPages);
  EXPECT_EQ(m_dialogs.shown.size(), static_cast<size_t>(kScanMaxPages));
  EXPECT_EQ(m_dialogs.shown.back().title, "Scan");
  // With the limit reached the scan ends before any capability is queued, and without another box.
  dialog.OnFinalScan();
  EXPECT_EQ(dialog.GetPagesScanned(), kScanMaxPages);
  EXPECT_TRUE(ScanCapList().empty());
  EXPECT_EQ(m_dialogs.shown.size(), static_cast<size_t>(kScanMaxPages));
}

TEST_F(ScanDialogTest, APageScannedAtAnotherResolutionThanAskedKeepsItsOwn) {
  // The device refused 300 dpi and scanned at 250: lines 25 pixels apart are
  // near the best spacing at what was scanned, and the page says 250.
  PresetOptions(kScanDeskew, 300);
  CScanDlg& dialog = Open();
  FinalPage(25, 250);
  EXPECT_TRUE(m_dialogs.shown.empty());
  std::vector<TImageRecPtr> pages = dialog.TakePages();
  ASSERT_EQ(pages.size(), 1u);
  int xDpi = 0, yDpi = 0;
  (void)GearGetDpi(&xDpi, &yDpi, &pages[0]);
  EXPECT_EQ(xDpi, 250);
  EXPECT_EQ(yDpi, 250);
}

TEST_F(ScanDialogTest, AFinalScanFromTheTestDeviceClosesWithThePageAndWritesTheOptions) {
  CSaneTestDevice device("test-picture \"Grid\"");
  // The bare 1 is a flag with no check box touched here; it must come back unchanged when the
  // options are written.
  PresetOptions(kScanPreview | kScanInvert | kScanAutoResolution | 1, 150);
  CScanDlg& dialog = Open();
  dynamic_cast<wxCheckBox*>(dialog.FindWindow(kIdDeskew))->SetValue(true);
  dynamic_cast<wxCheckBox*>(dialog.FindWindow(kIdInvert))->SetValue(false);
  dialog.OnFinalScan();
  EXPECT_EQ(MessagesShown(), std::vector<std::string>{});
  ASSERT_EQ(dialog.GetReturnCode(), wxID_OK);
  std::vector<TImageRecPtr> pages = dialog.TakePages();
  ASSERT_EQ(pages.size(), 1u);
  // Without a preview the whole 200 mm bed of the device, at 150 dpi.
  EXPECT_NEAR(ImageGetWidth(pages[0].get()), 1181, 2);
  EXPECT_EQ(ImageGetBitCount(pages[0].get()), 8);
  int xDpi = 0, yDpi = 0;
  (void)GearGetDpi(&xDpi, &yDpi, &pages[0]);
  EXPECT_EQ(xDpi, 150);
  CVarentolio4App& settings = *App().GetSettingsApp();
  // Deskew was ticked and Invert unticked after opening, so the boxes decide those two flags and
  // the others are carried over.
  EXPECT_EQ(settings.GetSettingDword(kOptionFlags), uint32_t{kScanDeskew | kScanPreview | kScanAutoResolution | 1});
  EXPECT_EQ(settings.GetSettingInt(kOptionResolution), 150);
  EXPECT_EQ(settings.GetSettingInt(kOptionBrightness), -25);
}

}  // namespace
