/*
 * Checks the text style library, a file made of an 8-byte header and 132-byte style images with no
 * count. Constructing a library loads the user's file or else the one in the program folder, and
 * destroying it saves to the user's folder, so many tests use an inner scope and look at the file
 * after it closes. A file that cannot be read as a library blocks that saving. Files are compared
 * as whole byte strings, which covers each field of a style.
 */
#include "formatting/styles/ETextStyleLib.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstring>
#include <iterator>

#include "platform/paths/Paths.h"
#include "support/ScratchUserFolders.h"

namespace fs = std::filesystem;

namespace {

// The length is given because the header contains zero bytes; without it the string would end
// after the four letters.
const std::string kHeader("STSL\x00\x00\x00\x01", 8);

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary and closes at the end of its statement, so the bytes are in the file
// before a library opens it.
void WriteWhole(const std::string& path, const std::string& bytes) {
  ASSERT_TRUE(CreateFolderPath(fs::path(path).parent_path().string()));
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ImageOf(const tagETextStyle& style) {
  uint8_t image[tagETextStyle::kImageSize];
  StyleToImage(style, image);
  return std::string(reinterpret_cast<const char*>(image), sizeof image);
}

tagETextStyle NamedStyle(const char* name, int32_t extra) {
  tagETextStyle s;
  s.SetName(name);
  s.lf.SetNumber(TFontRecord::kHeight, -20);
  s.lf.SetNumber(TFontRecord::kWeight, 700);
  s.lf.SetByte(TFontRecord::kItalic, 1);
  s.lf.SetFaceNameBytes("Liberation Sans");
  s.crColor = 0x00112233;
  s.dwExtra = extra;
  return s;
}

// Each test gets its own scratch folders, so a library saved by one is not found by the next.
class ETextStyleLibTest : public ::testing::Test {
 protected:
  ScratchUserFolders m_folders;
};

}  // namespace

// The name fills the first 64 bytes, the font record runs from 64 to 124, and colour and extra
// value take four bytes each. Negative numbers are stored in two's complement: -20 is FFFFFFEC, so
// EC comes first.
TEST(TextStyleImage, FieldsLieAtTheirOffsetsLittleEndian) {
  tagETextStyle s = NamedStyle("Lib", 0x0A0B0C0D);
  std::string image = ImageOf(s);
  ASSERT_EQ(image.size(), 132u);
  EXPECT_EQ(image.substr(0, 4), std::string("Lib\0", 4));
  EXPECT_EQ(image.substr(64, 4), "\xEC\xFF\xFF\xFF");  // height -20
  EXPECT_EQ(image.substr(80, 4), std::string("\xBC\x02\x00\x00", 4));  // weight 700
  EXPECT_EQ(image[84], 1);  // italic
  EXPECT_EQ(image.substr(92, 16), std::string("Liberation Sans\0", 16));
  EXPECT_EQ(image.substr(124, 4), std::string("\x33\x22\x11\x00", 4));
  EXPECT_EQ(image.substr(128, 4), "\x0D\x0C\x0B\x0A");
  uint8_t raw[132];
  std::memcpy(raw, image.data(), 132);
  // Reading the image and writing it again has to reproduce all 132 bytes.
  EXPECT_EQ(ImageOf(StyleFromImage(raw)), image);
}

TEST_F(ETextStyleLibTest, WithNoFileAnywhereTheLibraryIsEmptyAndAHeaderIsSaved) {
  {
    // Load reports failure when no file exists, but the library stays writable, so its end still
    // creates a file with just the header.
    CETextStyleLib lib;
    EXPECT_EQ(lib.GetSize(), 0);
    EXPECT_FALSE(lib.Load());
  }
  EXPECT_EQ(ReadWhole(CETextStyleLib::GetLibraryPath()), kHeader);
}

TEST_F(ETextStyleLibTest, LibraryRoundTrips) {
  {
    // Save is not called here; the end of the scope writes both styles.
    CETextStyleLib lib;
    lib.Add(NamedStyle("First", 1));
    lib.Add(NamedStyle("Second", -7));
  }
  std::string file = ReadWhole(CETextStyleLib::GetLibraryPath());
  EXPECT_EQ(file, kHeader + ImageOf(NamedStyle("First", 1)) + ImageOf(NamedStyle("Second", -7)));

  CETextStyleLib lib;
  ASSERT_EQ(lib.GetSize(), 2);
  EXPECT_EQ(ImageOf(lib.GetAt(1)), ImageOf(NamedStyle("Second", -7)));
  EXPECT_EQ(lib.FindByName("Second"), 1);
  // Names are compared with regard to case.
  EXPECT_EQ(lib.FindByName("second"), -1);
  EXPECT_TRUE(lib.Save());
  EXPECT_EQ(ReadWhole(CETextStyleLib::GetLibraryPath()), file);
}

TEST_F(ETextStyleLibTest, RecordsAreReadToTheEndOfTheFile) {
  std::string two = ImageOf(NamedStyle("A", 0)) + ImageOf(NamedStyle("B", 0));
  WriteWhole(CETextStyleLib::GetLibraryPath(), kHeader + two);
  {
    CETextStyleLib lib;
    EXPECT_EQ(lib.GetSize(), 2);
    // Emptied first, so that the two styles afterwards show that Load really read the file again.
    lib.RemoveAll();
    EXPECT_TRUE(lib.Load());
    EXPECT_EQ(lib.GetSize(), 2);
  }
  // 200 bytes after the header: one whole record and part of another.
  WriteWhole(CETextStyleLib::GetLibraryPath(), kHeader + two.substr(0, 200));
  CETextStyleLib lib;
  // 200 bytes are one image of 132 and 68 of the next. The whole one is kept.
  EXPECT_EQ(lib.GetSize(), 1);
  EXPECT_EQ(lib.GetAt(0).GetName(), "A");
  lib.RemoveAll();
  // Load returns false for the cut tail, although it has filled the list with the whole record.
  // The result alone does not tell whether anything was loaded.
  EXPECT_FALSE(lib.Load());
  EXPECT_EQ(lib.GetSize(), 1);
}

TEST_F(ETextStyleLibTest, FilesThatAreNotLibrariesAreRejectedAndKept) {
  const std::string record = ImageOf(NamedStyle("A", 0));
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"short magic", "STS"},
      {"magic only", "STSL"},
      {"wrong magic", "STSX" + kHeader.substr(4) + record},
      {"second word 1", std::string("STSL\x01\x00\x00\x00", 8) + record},
      {"cut inside the first record", kHeader + record.substr(0, 50)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteWhole(CETextStyleLib::GetLibraryPath(), c.bytes);
    {
      CETextStyleLib lib;
      EXPECT_EQ(lib.GetSize(), 0);
      EXPECT_FALSE(lib.IsWritable());
      // Not even a change replaces a file the library could not read.
      lib.Add(NamedStyle("New", 0));
      lib.RemoveAll();
      EXPECT_FALSE(lib.Load());
    }
    // Read after the library has ended, so saving on destruction is covered too.
    EXPECT_EQ(ReadWhole(CETextStyleLib::GetLibraryPath()), c.bytes);
  }
}

// The program folder serves only as a source. The library's end writes the same bytes to the
// user's folder and leaves the program's file unchanged.
TEST_F(ETextStyleLibTest, ProgramFolderLibraryIsReadAndSavedToTheUserFolder) {
  std::string programFile = kHeader + ImageOf(NamedStyle("Shipped", 3));
  WriteWhole(CETextStyleLib::GetProgramLibraryPath(), programFile);
  EXPECT_EQ(CETextStyleLib::GetProgramLibraryPath(), GetProgramFilePath("Varentol.tsl"));
  {
    CETextStyleLib lib;
    ASSERT_EQ(lib.GetSize(), 1);
    EXPECT_EQ(lib.GetAt(0).GetName(), "Shipped");
  }
  EXPECT_EQ(ReadWhole(CETextStyleLib::GetLibraryPath()), programFile);
  EXPECT_EQ(ReadWhole(CETextStyleLib::GetProgramLibraryPath()), programFile);
}

TEST_F(ETextStyleLibTest, SaveIntoAnUnwritablePlaceFailsQuietly) {
  // The per-user folder cannot be made: a file holds its place.
  WriteWhole((m_folders.Root() / "data" / "varentolio").string(), "not a folder");
  CETextStyleLib lib;
  lib.Add(NamedStyle("A", 0));
  // The failure is reported by the result alone. The destructor meets the same obstacle and must
  // not throw.
  EXPECT_FALSE(lib.Save());
}
