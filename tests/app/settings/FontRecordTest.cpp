/*
 * Checks a font record held as a fixed 60-byte image, whose numbers, flags and face name are read
 * and written in place. The name takes the last 32 bytes, from 28 to 59, in a Western single-byte
 * encoding, while callers may use UTF-8.
 */
#include <gtest/gtest.h>

#include "app/settings/FontRecord.h"

TEST(FontRecord, FieldsLieWhereTheSixtyByteImageHasThem) {
  TFontRecord font("Arial", -13);
  font.SetNumber(TFontRecord::kWeight, 700);
  font.SetByte(TFontRecord::kItalic, 1);
  font.SetByte(TFontRecord::kCharSet, 128);
  font.SetByte(TFontRecord::kPitchAndFamily, 0x22);
  const auto& img = font.GetImage();
  // Height -13 little-endian at 0, weight 700 at 16.
  EXPECT_EQ((std::vector<uint8_t>(img.begin(), img.begin() + 4)), (std::vector<uint8_t>{0xF3, 0xFF, 0xFF, 0xFF}));
  // 700 is 0x02BC, stored low byte first.
  EXPECT_EQ(img[16], 0xBC);
  EXPECT_EQ(img[17], 0x02);
  EXPECT_EQ(img[20], 1);     // italic
  EXPECT_EQ(img[23], 128);   // character set
  EXPECT_EQ(img[27], 0x22);  // pitch and family
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(img.data() + 28)), "Arial");
  EXPECT_EQ(font.GetHeight(), -13);
  EXPECT_EQ(font.GetWeight(), 700);
  EXPECT_TRUE(font.IsItalic());
  EXPECT_FALSE(font.IsUnderline());
  EXPECT_EQ(font.GetCharSet(), 128);
}

TEST(FontRecord, FaceNameIsCutToThirtyOneBytesAndAlwaysEnds) {
  TFontRecord font;
  font.SetFaceNameBytes(std::string(40, 'x'));
  // 31 bytes from offset 28 end at 58, which leaves byte 59 for the terminator.
  EXPECT_EQ(font.GetFaceNameBytes(), std::string(31, 'x'));
  EXPECT_EQ(font.GetImage()[59], 0);
  font.SetFaceNameBytes("Short");
  EXPECT_EQ(font.GetFaceNameBytes(), "Short");
  EXPECT_EQ(font.GetImage()[28 + 6], 0);  // the old tail is cleared

  // An image from a file may fill the whole field without a terminator.
  std::array<uint8_t, 60> raw{};
  for (size_t i = 28; i < 60; ++i) raw[i] = 'y';
  TFontRecord fromFile;
  fromFile.SetImage(raw.data(), raw.size());
  // Reading stops at the end of the field, so a name without a terminator gives 32 bytes.
  EXPECT_EQ(fromFile.GetFaceNameBytes(), std::string(32, 'y'));
}

TEST(FontRecord, FaceNameIsWesternInTheImageAndUtf8Outside) {
  TFontRecord font;
  font.SetFaceName("Caf\xC3\xA9");
  // The two UTF-8 bytes C3 A9 become the single byte E9.
  EXPECT_EQ(font.GetFaceNameBytes(), "Caf\xE9");
  EXPECT_EQ(font.GetFaceName(), "Caf\xC3\xA9");
}

TEST(FontRecord, AShortImageOnlyReplacesItsOwnBytes) {
  TFontRecord font("Arial", 10);
  const uint8_t four[] = {20, 0, 0, 0};
  // Four bytes cover just the height at offset 0.
  font.SetImage(four, sizeof four);
  EXPECT_EQ(font.GetHeight(), 20);
  EXPECT_EQ(font.GetFaceName(), "Arial");
}
