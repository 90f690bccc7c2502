/*
 * Checks the program-wide clipboard functions against an IClipboard held in memory. The fixture
 * installs that object, the tests call the free functions, and the object's fields show what
 * reached it. Uninstalling it or setting its refuse flag covers the two ways of having no
 * clipboard to use.
 */
#include "platform/clipboard/Clipboard.h"

#include <gtest/gtest.h>

namespace {

// A clipboard in memory that can also refuse to open.
class CMemoryClipboard : public IClipboard {
 public:
  std::optional<std::string> ReadText() override { return refuse ? std::nullopt : text; }
  bool WriteText(const std::string& value) override {
    if (refuse) return false;
    text = value;
    return true;
  }
  std::optional<std::vector<uint8_t>> ReadDib() override { return refuse ? std::nullopt : dib; }
  bool WriteDib(const std::vector<uint8_t>& value, size_t header) override {
    if (refuse) return false;
    dib = value;
    headerLength = header;
    return true;
  }

  bool refuse = false;
  std::optional<std::string> text;
  std::optional<std::vector<uint8_t>> dib;
  size_t headerLength = 0;
};

class ClipboardTest : public ::testing::Test {
 protected:
  ClipboardTest() { SetProgramClipboard(&clipboard); }
  // Runs before the member clipboard is destroyed, so the installed pointer does not outlive its
  // object.
  ~ClipboardTest() override { SetProgramClipboard(nullptr); }
  CMemoryClipboard clipboard;
};

}  // namespace

TEST_F(ClipboardTest, TextGoesThroughTheInstalledClipboard) {
  EXPECT_EQ(GetClipboardText(), "");
  ASSERT_TRUE(SetClipboardText("Sonate für Klavier"));
  EXPECT_EQ(GetClipboardText(), "Sonate für Klavier");
  clipboard.refuse = true;
  EXPECT_FALSE(SetClipboardText("x"));
  // The text is still stored; a refused read comes back as an empty string, as does one with no
  // clipboard installed.
  EXPECT_EQ(GetClipboardText(), "");
  SetProgramClipboard(nullptr);
  EXPECT_FALSE(SetClipboardText("x"));
  EXPECT_EQ(GetClipboardText(), "");
}

TEST_F(ClipboardTest, BitmapIsHeaderThenPixels) {
  std::vector<uint8_t> header(40, 1);
  const uint8_t pixels[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};
  ASSERT_TRUE(SetClipboardDib(header.data(), header.size(), pixels, sizeof pixels));
  ASSERT_TRUE(clipboard.dib.has_value());
  // 40 header bytes and 16 pixel bytes in one block, so index 40 holds the first pixel byte, 9.
  EXPECT_EQ(clipboard.dib->size(), 56u);
  EXPECT_EQ(clipboard.headerLength, 40u);
  EXPECT_EQ((*clipboard.dib)[40], 9);
  EXPECT_EQ(GetClipboardDib(), clipboard.dib);
  // A header too short to be one, or pixels missing, is refused.
  EXPECT_FALSE(SetClipboardDib(header.data(), 39, pixels, sizeof pixels));
  EXPECT_FALSE(SetClipboardDib(header.data(), 40, nullptr, 4));
  EXPECT_FALSE(SetClipboardDib(nullptr, 40, pixels, 4));
}
