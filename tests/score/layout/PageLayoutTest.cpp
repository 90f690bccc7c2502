/*
 * Checks how a page layout picks the setup of a page from four fixed setups, a growable list and a
 * mode. The fixture installs its own settings before each test body, because a new layout reads
 * its default paper from them while it is constructed. Tests then fill the setups, choose a mode
 * and compare what comes back; the last one also sends a layout through the binary writer and
 * reader.
 */
#include "score/layout/PageLayout.h"

#include <gtest/gtest.h>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"

namespace {

class PageLayoutTest : public ::testing::Test {
 protected:
  // The earlier settings pointer is kept so that the destructor can put it back while m_app still
  // exists.
  PageLayoutTest() {
    m_app.CreatePropertySet(false);
    m_app.DeclareInt(50, false, 1);
    m_app.DeclareInt(51, false, 0);
    m_before = SetAppSettings(&m_app);
  }
  ~PageLayoutTest() override { SetAppSettings(m_before); }

  static TPageSetup Named(const char* name) {
    TPageSetup s;
    s.Name = name;
    return s;
  }

 private:
  IPropertiesOwner m_app;
  IPropertiesOwner* m_before;
};

}  // namespace

TEST_F(PageLayoutTest, NewLayoutTakesTheDefaultPaperFromTheOptions) {
  TPageLayout layout;
  EXPECT_EQ(layout.Mode, kLayoutLooseLeaf);
  EXPECT_EQ(layout.PaperKind, kPaperA4);
  EXPECT_EQ(layout.Orientation, kPortrait);
  const TPageSetup& centred = layout.GetFixedSetup(0);
  EXPECT_EQ(centred.Width, 75600);
  EXPECT_EQ(centred.Height, 106920);
  // Lengths run at 360 to the millimetre: A4 is 210 x 297 mm, hence 75600 x 106920, and 6858 is
  // 19.05 mm.
  for (int32_t m : {centred.TopMargin, centred.BottomMargin, centred.LeftMargin, centred.RightMargin}) {
    EXPECT_EQ(m, 6858);
  }
  EXPECT_EQ(centred.Name, "Default Centered");
  EXPECT_EQ(layout.GetFixedSetup(1).Name, "Default Header Page");
  // Setups 2 and 3 serve facing pages and have twice the normal margin, 2 x 6858 = 13716, on the
  // side where the pages meet.
  EXPECT_EQ(layout.GetFixedSetup(2).RightMargin, 13716);
  EXPECT_EQ(layout.GetFixedSetup(3).LeftMargin, 13716);
  EXPECT_TRUE(layout.Setups.empty());
}

TEST_F(PageLayoutTest, PaperOutsideThePresetsLeavesLetterDefaults) {
  IPropertiesOwner other;
  other.CreatePropertySet(false);
  other.DeclareInt(50, false, 7);
  other.DeclareInt(51, false, 0);
  IPropertiesOwner* before = SetAppSettings(&other);
  TPageLayout layout;
  SetAppSettings(before);
  EXPECT_EQ(layout.PaperKind, 7);
  EXPECT_EQ(layout.GetFixedSetup(0), TPageSetup());
}

TEST_F(PageLayoutTest, EachModeGivesPagesTheirSetups) {
  TPageLayout layout;
  // Fixed setups are named by digits and listed ones by letters, so a name tells where a page's
  // setup came from.
  for (int i = 0; i < 4; ++i) layout.SetFixedSetup(i, Named(std::to_string(i).c_str()));
  layout.AppendSetup(Named("a"));
  layout.AppendSetup(Named("b"));
  layout.AppendSetup(Named("c"));
  // The listed modes repeat their last setup past the end of the list. A header page takes index 0
  // and shifts the facing pair by one, so page 1 gets setup 2 there but setup 3 without a header.
  // An unknown mode such as 9 gives an unnamed setup.
  struct Case {
    int32_t mode;
    std::vector<std::string> pages;
  } cases[] = {
      {kLayoutFromRecognition, {"a", "b", "c", "c", "c", "c", "c", "c"}},
      {kLayoutLooseLeaf, {"0", "0", "0"}},
      {kLayoutLooseLeafWithHeader, {"1", "0", "0"}},
      {kLayoutFacing, {"2", "3", "2", "3"}},
      {kLayoutFacingWithHeader, {"1", "2", "3", "2"}},
      {kLayoutCenterOnPage, {"a", "b", "c", "c"}},
      {9, {"", ""}},
  };
  for (const Case& c : cases) {
    layout.Mode = c.mode;
    for (size_t n = 0; n < c.pages.size(); ++n) {
      EXPECT_EQ(layout.GetSetupForPage(static_cast<int32_t>(n)).Name, c.pages[n]) << c.mode << " page " << n;
    }
  }
  EXPECT_EQ(layout.GetFixedSetup(2).Role, kRoleLeft);

  layout.Mode = kLayoutFacing;
  layout.ResetPageCounter();
  TPageSetup page;
  layout.NextPageSetup(page);
  layout.NextPageSetup(page);
  EXPECT_EQ(page.Name, "3");
  EXPECT_EQ(layout.PageCounter, 2);
}

TEST_F(PageLayoutTest, ModesThatUseTheListFallBackToTheLooseLeafPageWhenItIsEmpty) {
  TPageLayout layout;
  for (int32_t mode : {kLayoutFromRecognition, kLayoutCenterOnPage}) {
    layout.Mode = mode;
    EXPECT_EQ(layout.GetSetupForPage(0), layout.GetFixedSetup(0)) << mode;
    EXPECT_EQ(layout.GetSetupForPage(4), layout.GetFixedSetup(0)) << mode;
  }
}

TEST_F(PageLayoutTest, CenterOnPageRecentresOnTheDefaultPaperAndAddsTheExtras) {
  TPageLayout layout;
  layout.Mode = kLayoutCenterOnPage;
  TPageSetup scanned;
  scanned.Width = 80000;
  scanned.Height = 110000;
  scanned.TopMargin = scanned.BottomMargin = scanned.LeftMargin = scanned.RightMargin = 5000;
  scanned.TopExtra = 100;
  layout.AppendSetup(scanned);
  const TPageSetup page = layout.GetSetupForPage(0);
  EXPECT_EQ(page.Width, 75600);
  EXPECT_EQ(page.Height, 106920);
  // The scanned content is 80000 - 2 x 5000 = 70000 wide, so each side gets (75600 - 70000) / 2 =
  // 2800. The height gives (106920 - 100000) / 2 = 3460, and the extra is added to the top alone.
  EXPECT_EQ(page.LeftMargin, 2800);
  EXPECT_EQ(page.TopMargin, 3460 + 100);
  EXPECT_EQ(page.BottomMargin, 3460);
  EXPECT_EQ(page.PaperKind, kPaperA4);
  EXPECT_EQ(page.Orientation, kPortrait);
  EXPECT_EQ(layout.Setups[0], scanned);
}

TEST_F(PageLayoutTest, AddExtraGrowsTheListWithCopiesOfTheLastSetup) {
  TPageLayout layout;
  EXPECT_EQ(layout.AddTopExtra(5, 100), 0);
  EXPECT_TRUE(layout.Setups.empty());

  layout.AppendSetup(Named("first"));
  layout.AppendSetup(Named("second"));
  // Index 5 needs six entries, so four copies are appended and the new size is returned; the extra
  // goes to the last copy alone.
  EXPECT_EQ(layout.AddTopExtra(5, 100), 6);
  ASSERT_EQ(layout.Setups.size(), 6u);
  for (size_t i = 2; i < 6; ++i) EXPECT_EQ(layout.Setups[i].Name, "second");
  EXPECT_EQ(layout.Setups[5].TopExtra, 100);
  EXPECT_EQ(layout.Setups[4].TopExtra, 0);
  EXPECT_EQ(layout.AddRightExtra(0, -7), 6);
  EXPECT_EQ(layout.Setups[0].RightExtra, -7);
}

TEST_F(PageLayoutTest, RecognisedPagesAreNumberedByTheirPlace) {
  TPageLayout layout;
  layout.AppendSetup(TPageSetup());
  layout.AppendSetup(TPageSetup());
  layout.AddRecognizedPage(Named("scan"));
  EXPECT_EQ(layout.Setups.back().Name, "Recognized page 3");
}

TEST_F(PageLayoutTest, RecordRoundTripAndADamagedCount) {
  TPageLayout layout;
  layout.Mode = kLayoutFacingWithHeader;
  layout.AddRecognizedPage(TPageSetup());
  layout.AddRecognizedPage(TPageSetup());
  layout.ScalePercent(90);
  CZidWriter w;
  layout.Write(w);
  CZidReader r;
  r.InitFromWriter(w);
  TPageLayout back;
  back.Read(r);
  EXPECT_TRUE(r.AtEnd());
  EXPECT_FALSE(r.HasOverrun());
  EXPECT_EQ(back, layout);

  // A count far beyond the data ends at the end of the data.
  CZidWriter damaged;
  TPageLayout empty;
  empty.Write(damaged);
  std::vector<uint8_t> bytes = damaged.GetBytes();
  // With no setups to follow it, the count is the last four bytes of the record.
  for (size_t i = bytes.size() - 4; i < bytes.size(); ++i) bytes[i] = 0xFF;
  CZidReader rd;
  rd.InitFromBytes(bytes);
  rd.SetVersion(585);
  back.Read(rd);
  EXPECT_TRUE(rd.HasOverrun());
  // The layout still held two setups from the round trip, so this bound also shows that reading
  // replaces the old list.
  EXPECT_LE(back.Setups.size(), 1u);
}
