/*
 * Gives a text style its name access, its comparison and its conversion to and from the 132-byte
 * image. StyleToImage and StyleFromImage mirror each other and share the offsets below. Name and
 * font are copied as bytes, while the two integers pass through the little-endian helpers, so
 * their byte order does not depend on the machine.
 */
#include "formatting/styles/TextStyle.h"

#include <cstring>

namespace {

constexpr size_t kFontOffset = tagETextStyle::kNameSize;
constexpr size_t kColorOffset = kFontOffset + TFontRecord::kSize;
// With a 64-byte name and a 60-byte font the colour lies at 124 and the extra value at 128, which
// ends the image at 132.
constexpr size_t kExtraOffset = kColorOffset + 4;
static_assert(kExtraOffset + 4 == tagETextStyle::kImageSize);

void PutLittleEndian(uint8_t* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetLittleEndian(const uint8_t* in) {
  uint32_t value = 0;
  // Widened before the shift, so a top byte of 0x80 or more never reaches the sign bit of an int.
  for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(in[i]) << (8 * i);
  return value;
}

}  // namespace

std::string tagETextStyle::GetName() const { return std::string(szName, strnlen(szName, kNameSize - 1)); }

void tagETextStyle::SetName(std::string_view name) {
  std::memset(szName, 0, kNameSize);
  // A name of 64 bytes or more copies 63, and the cleared last byte stays as terminator.
  std::memcpy(szName, name.data(), name.size() < kNameSize ? name.size() : kNameSize - 1);
}

bool StylesEqual(const tagETextStyle& a, const tagETextStyle& b) {
  return a.crColor == b.crColor && a.dwExtra == b.dwExtra && a.lf.GetHeight() == b.lf.GetHeight() &&
         a.lf.GetNumber(TFontRecord::kWidth) == b.lf.GetNumber(TFontRecord::kWidth) &&
         a.lf.GetByte(TFontRecord::kItalic) == b.lf.GetByte(TFontRecord::kItalic) &&
         a.lf.GetByte(TFontRecord::kUnderline) == b.lf.GetByte(TFontRecord::kUnderline) &&
         a.GetName() == b.GetName() && a.lf.GetFaceNameBytes() == b.lf.GetFaceNameBytes();
}

void StyleToImage(const tagETextStyle& style, uint8_t (&image)[tagETextStyle::kImageSize]) {
  std::memcpy(image, style.szName, tagETextStyle::kNameSize);
  std::memcpy(image + kFontOffset, style.lf.GetImage().data(), TFontRecord::kSize);
  PutLittleEndian(image + kColorOffset, style.crColor);
  PutLittleEndian(image + kExtraOffset, static_cast<uint32_t>(style.dwExtra));
}

tagETextStyle StyleFromImage(const uint8_t (&image)[tagETextStyle::kImageSize]) {
  tagETextStyle style;
  // Copied as it comes, even without a terminator; GetName stops after 63 bytes.
  std::memcpy(style.szName, image, tagETextStyle::kNameSize);
  style.lf.SetImage(image + kFontOffset, TFontRecord::kSize);
  style.crColor = GetLittleEndian(image + kColorOffset);
  style.dwExtra = static_cast<int32_t>(GetLittleEndian(image + kExtraOffset));
  return style;
}
