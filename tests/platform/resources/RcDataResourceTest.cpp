// Raw data resources: read whole from their files, copied into a caller's
// block without overrunning it, and nothing when the file is missing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/resources/RcDataResource.h"

namespace {

// Fields count from 0: in "a|b|c", index 1 starts at position 2, the next separator is at 3, and
// the one character between them is "b".
std::string SplitAt(const std::string& text, char separator, size_t index) {
  size_t start = 0;
  for (size_t i = 0; i < index; ++i) start = text.find(separator, start) + 1;
  // For the last field find returns npos, and substr cuts the oversized length to what is left of
  // the text.
  return text.substr(start, text.find(separator, start) - start);
}

}  // namespace

TEST(RcDataResource, ShippedFilterListsHoldTheirEntries) {
  const std::string folder = std::string(TEST_DATA_DIR) + "/../../resources/rcdata";
  struct TCase {
    uint32_t id;
    size_t entry;
    const char* name;
    const char* patterns;
  };
  const TCase cases[] = {
      {64, 5, "All Readable Files", "*.zid;*.rmi;*.mid;*.tif;*.tiff;*.pdf;*.bmp;*.nif;*.xml"},
      {64, 3, "NIFFs", "*.nif"},
      {65, 2, "Tiff CCITT G4 (*.tif)", "*.tif"},
      {65, 3, "Bitmap (*.bmp)", "*.bmp"},
      {67, 0, "Image Files", "*.tif;*.tiff;*.pdf;*.bmp"},
      {68, 1, "Tiff CCITT G4 (*.tif)", "*.tif"},
  };
  CRcDataResource resource;
  for (const TCase& c : cases) {
    ASSERT_GT(resource.Load(c.id, nullptr, 0, folder), 0u) << c.id;
    const std::string text = resource.GetText();
    // Names and patterns alternate, so entry 5 has its name in field 10 and its patterns in field
    // 11.
    EXPECT_EQ(SplitAt(text, '|', 2 * c.entry), c.name) << c.id;
    EXPECT_EQ(SplitAt(text, '|', 2 * c.entry + 1), c.patterns) << c.id;
  }
}

TEST(RcDataResource, CopiesAtMostTheDestinationAndZeroesTheRest) {
  const auto folder = std::filesystem::temp_directory_path() / "rcdata-test";
  std::filesystem::create_directories(folder);
  // The temporary stream closes at the end of this statement, so the bytes are in the file before
  // Load reads it.
  std::ofstream(folder / "7.dat", std::ios::binary) << "abcdef";

  // Load is told of 3 bytes only, so the fourth x would show an overrun; the result is still the
  // full size, 6.
  char small[4] = {'x', 'x', 'x', 'x'};
  CRcDataResource resource;
  EXPECT_EQ(resource.Load(7, small, 3, folder.string()), 6u);
  EXPECT_EQ(std::string(small, 4), std::string("abcx"));

  char large[10];
  std::fill(std::begin(large), std::end(large), 'x');
  EXPECT_EQ(resource.Load(7, large, sizeof large, folder.string()), 6u);
  EXPECT_EQ(std::string(large, sizeof large), std::string("abcdef\0\0\0\0", 10));

  // Missing: size 0, no data, and the destination zeroed.
  EXPECT_EQ(resource.Load(8, large, sizeof large, folder.string()), 0u);
  EXPECT_EQ(resource.GetData(), nullptr);
  // The buffer still held "abcdef" from the load before, so the zeros can only come from this one.
  EXPECT_EQ(std::string(large, sizeof large), std::string(10, '\0'));

  resource.Free();
  EXPECT_EQ(resource.GetSize(), 0u);
  std::filesystem::remove_all(folder);
}
