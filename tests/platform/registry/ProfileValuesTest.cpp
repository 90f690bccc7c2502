/*
 * Checks settings that are reached through a resource number instead of a section and entry name.
 * The number's descriptor is split into section, entry and default text, and the value is then
 * read from or written to a registry file in a temporary folder. Integers, rectangles and raw
 * bytes take this path, and the window rectangle functions build on the rectangle form.
 */
#include "platform/registry/ProfileValues.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/registry/RegistryFile.h"
#include "platform/registry/TestTempFolder.h"

namespace {

class ProfileValuesTest : public ::testing::Test {
 protected:
  TestTempFolder folder;
  // Must be declared after the folder, since its path is made from it.
  CRegistryFile registry{folder / "app.ini"};
};

}  // namespace

TEST_F(ProfileValuesTest, DescriptorsSplitIntoSectionEntryAndDefault) {
  std::string section, entry, fallback;
  ASSERT_TRUE(SplitResourceString(kProfileZoomWndFlags, section, entry, fallback));
  EXPECT_EQ(section, "Settings");
  EXPECT_EQ(entry, "ZoomWndFlags");
  EXPECT_EQ(fallback, "65796");
  ASSERT_TRUE(SplitResourceString(184, section, entry, fallback));
  EXPECT_EQ(section, "ControlBars\\DefaultToolBar");
  EXPECT_EQ(entry, "");
  EXPECT_FALSE(SplitResourceString(999999, section, entry, fallback));
}

TEST_F(ProfileValuesTest, IntegersFallBackToTheDefaultAndAreStored) {
  EXPECT_EQ(GetProfileIntByResource(registry, kProfileZoomWndFlags), 65796);
  ASSERT_TRUE(WriteProfileIntByResource(registry, kProfileZoomWndFlags, -12));
  // A second store over the same file proves that the value was written to disk and not just held
  // in memory.
  EXPECT_EQ(CRegistryFile(folder / "app.ini").GetInt("Settings", "ZoomWndFlags", 0), -12);
  EXPECT_EQ(GetProfileIntByResource(registry, kProfileZoomWndFlags), -12);
  EXPECT_FALSE(WriteProfileIntByResource(registry, 999999, 1));
}

TEST_F(ProfileValuesTest, RectanglesAreFourSixteenBitValues) {
  TGfxRect rect;
  EXPECT_FALSE(GetProfileRectByResource(registry, kProfileWindowRect, rect));
  ASSERT_TRUE(WriteProfileRectByResource(registry, kProfileWindowRect, {-20, 10, 1900, 70000}));
  ASSERT_TRUE(GetProfileRectByResource(registry, kProfileWindowRect, rect));
  // Only the low 16 bits of each edge are stored: 70000 - 65536 = 4464, while -20 survives because
  // the values are signed.
  EXPECT_EQ(rect, (TGfxRect{-20, 10, 1900, static_cast<int16_t>(70000 & 0xFFFF)}));

  // A longer stored value is read as its first 8 bytes; a shorter one is none.
  std::vector<uint8_t> sixteen = {1, 0, 2, 0, 3, 0, 4, 0, 9, 9, 9, 9, 9, 9, 9, 9};
  ASSERT_TRUE(registry.WriteBinary("Settings", "ZoomWndRect", sixteen.data(), sixteen.size()));
  ASSERT_TRUE(GetProfileRectByResource(registry, kProfileZoomWndRect, rect));
  EXPECT_EQ(rect, (TGfxRect{1, 2, 3, 4}));
  // Six bytes hold three values only, one short of a rectangle.
  ASSERT_TRUE(registry.WriteBinary("Settings", "ZoomWndRect", sixteen.data(), 6));
  EXPECT_FALSE(GetProfileRectByResource(registry, kProfileZoomWndRect, rect));

  uint8_t palettes[4] = {7, 7, 7, 7};
  size_t copied = 0;
  // The stored value is now the six bytes 1 0 2 0 3 0. The buffer takes the first four, so its
  // last byte changes from 7 to 0.
  ASSERT_TRUE(GetProfileBinaryByResource(registry, kProfileZoomWndRect, palettes, sizeof palettes, &copied));
  EXPECT_EQ(copied, 4u);
  EXPECT_EQ(palettes[3], 0);
}

TEST_F(ProfileValuesTest, OnlyANormalWindowSavesItsRectangle) {
  const TGfxRect normal{10, 20, 810, 620};
  ASSERT_TRUE(SaveWindowRect(registry, kProfileWindowRect, {normal, false, false}));
  // Either flag being set is enough to refuse the save, and the normal rectangle stored above must
  // remain.
  EXPECT_FALSE(SaveWindowRect(registry, kProfileWindowRect, {{0, 0, 1920, 1080}, true, false}));
  EXPECT_FALSE(SaveWindowRect(registry, kProfileWindowRect, {{0, 0, 10, 10}, false, true}));
  TGfxRect rect;
  ASSERT_TRUE(RestoreWindowRect(registry, kProfileWindowRect, {0, 0, 1920, 1080}, rect));
  EXPECT_EQ(rect, normal);
  // Cut to a smaller work area; none when nothing of it is left.
  ASSERT_TRUE(RestoreWindowRect(registry, kProfileWindowRect, {0, 30, 400, 300}, rect));
  // The saved 10, 20, 810, 620 loses its top 10 rows and everything beyond 400 and 300.
  EXPECT_EQ(rect, (TGfxRect{10, 30, 400, 300}));
  // The work area starts at 900, to the right of the saved right edge at 810.
  EXPECT_FALSE(RestoreWindowRect(registry, kProfileWindowRect, {900, 0, 1920, 1080}, rect));
}
