#pragma once
// A font description in the 60-byte record form that score files, the settings
// file and the text-style library store: five 32-bit numbers (height, width,
// escapement, orientation, weight) in little-endian order, eight bytes
// (italic, underline, strike-out, character set, output precision, clip
// precision, quality, pitch and family) and a 32-byte face name in code page
// 1252. The record keeps the image byte for byte, so what was read is written
// back unchanged.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class TFontRecord {
 public:
  static constexpr size_t kSize = 60;
  static constexpr size_t kFaceNameSize = 32;

  // The five numbers, in record order.
  enum Number : int { kHeight, kWidth, kEscapement, kOrientation, kWeight, kNumberCount };
  // The eight bytes, in record order.
  enum Byte : int {
    kItalic, kUnderline, kStrikeOut, kCharSet, kOutPrecision, kClipPrecision, kQuality, kPitchAndFamily,
    kByteCount
  };

  // Every byte zero.
  TFontRecord() = default;
  // The given face name (UTF-8) and height; everything else zero.
  TFontRecord(const std::string& faceName, int32_t height);

  int32_t GetNumber(Number which) const;
  void SetNumber(Number which, int32_t value);
  uint8_t GetByte(Byte which) const { return m_image[kByteOffset + static_cast<size_t>(which)]; }
  void SetByte(Byte which, uint8_t value) { m_image[kByteOffset + static_cast<size_t>(which)] = value; }

  int32_t GetHeight() const { return GetNumber(kHeight); }
  int32_t GetWeight() const { return GetNumber(kWeight); }
  bool IsItalic() const { return GetByte(kItalic) != 0; }
  bool IsUnderline() const { return GetByte(kUnderline) != 0; }
  uint8_t GetCharSet() const { return GetByte(kCharSet); }

  // The face name up to its terminator (at most 32 bytes, also when an image
  // read from a file has none), in code page 1252 as stored.
  std::string GetFaceNameBytes() const;
  // Cut to 31 bytes and terminated; the rest of the field is cleared.
  void SetFaceNameBytes(const std::string& western);
  // The same in UTF-8; characters code page 1252 lacks become '?'.
  std::string GetFaceName() const;
  void SetFaceName(const std::string& utf8);

  const std::array<uint8_t, kSize>& GetImage() const { return m_image; }
  // Copies the first min(n, 60) bytes over the image; the rest stays.
  void SetImage(const uint8_t* bytes, size_t n);

  bool operator==(const TFontRecord& other) const = default;

 private:
  static constexpr size_t kByteOffset = 4 * kNumberCount;
  static constexpr size_t kFaceOffset = kByteOffset + kByteCount;
  static_assert(kFaceOffset + kFaceNameSize == kSize);

  std::array<uint8_t, kSize> m_image{};
};
