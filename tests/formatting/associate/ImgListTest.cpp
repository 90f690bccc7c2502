/*
 * Checks a list of page images and the text made for each entry. Items come one at a time through
 * AddItem or for a whole part through AddPartImages, and the list owns them while handing out
 * pointers by index. An entry's text is built from its item's path, page and page count.
 */
#include "formatting/associate/ImgList.h"

#include <gtest/gtest.h>

#include "score/layout/PageImageList.h"

namespace {

TEST(ImgList, EntryTextNamesTheFileAndThePageOfSeveral) {
  struct Case {
    const char* path;
    int page;
    int pageCount;
    std::optional<std::string> text;
  };
  // Backslashes part the folders as slashes do, a single page gets no page number, and an empty
  // path gives no text at all.
  const Case cases[] = {
      {"/scans/one.tif", 1, 1, "one.tif"},
      {"/scans/five.tif", 3, 5, "five.tif, p. 3"},
      {"C:\\Scans\\old.tif", 2, 4, "old.tif, p. 2"},
      {"", 0, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    CImgList list;
    const CImgItem* item = list.AddItem(c.path, c.page, c.pageCount, 7, 0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->part, 7);
    EXPECT_EQ(ImgItemEntryText(*item), c.text) << c.path;
  }
}

TEST(ImgList, ItemsKeepSlotOrderAndClearingEmptiesTheList) {
  CImgList list;
  (void)list.AddItem("/a.tif", 1, 1, 2, 0);
  (void)list.AddItem("", 0, 0, 2, 1);
  (void)list.AddItem("/b.tif", 2, 3, 2, 2);
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetItem(2)->path, "/b.tif");
  EXPECT_EQ(list.GetItem(1)->slot, 1);
  // Indexes run from 0 to 2 here, so 3 is past the end and gives null.
  EXPECT_EQ(list.GetItem(3), nullptr);
  list.ClearItems();
  EXPECT_EQ(list.GetCount(), 0);
  // A list destroyed with items frees them (the leak checker sees the rest).
  (void)list.AddItem("/c.tif", 1, 1, 0, 0);
}

TEST(ImgList, PartImagesGiveOneItemPerSlotWithEmptySlotsEmpty) {
  TPageImageList images;
  (void)images.SetImage(2, "/nowhere/page.tif", 1);
  CImgList list;
  list.AddPartImages(images, 4);
  // The highest slot in use is 2, so slots 0 to 2 each give an item.
  ASSERT_EQ(list.GetCount(), 3);
  for (int slot = 0; slot < 2; ++slot) {
    const CImgItem* empty = list.GetItem(slot);
    EXPECT_TRUE(empty->path.empty());
    EXPECT_EQ(empty->page, 0);
    EXPECT_EQ(empty->slot, slot);
    EXPECT_EQ(empty->part, 4);
    EXPECT_FALSE(ImgItemEntryText(*empty).has_value());
  }
  EXPECT_EQ(list.GetItem(2)->path, "/nowhere/page.tif");
  EXPECT_EQ(list.GetItem(2)->page, 2);
  EXPECT_EQ(list.GetItem(2)->slot, 2);
}

}  // namespace
