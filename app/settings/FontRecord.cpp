/*
 * Reads and writes the fields of a 60-byte font image, which is the only place they are kept.
 * Numbers are assembled and split by shifts, so the stored order does not depend on the machine.
 * The face name is converted between UTF-8 and code page 1252 on its way in and out.
 */
#include "app/settings/FontRecord.h"

#include <algorithm>
#include <cstring>

#include "platform/text/TextConvert.h"

TFontRecord::TFontRecord(const std::string& faceName, int32_t height) {
  SetNumber(kHeight, height);
  SetFaceName(faceName);
}

int32_t TFontRecord::GetNumber(Number which) const {
  const size_t at = 4 * static_cast<size_t>(which);
  uint32_t v = 0;
  // Lowest byte first: F4 FF FF FF gives 0xFFFFFFF4, which the cast below turns into -12.
  for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(m_image[at + i]) << (8 * i);
  return static_cast<int32_t>(v);
}

void TFontRecord::SetNumber(Number which, int32_t value) {
  const size_t at = 4 * static_cast<size_t>(which);
  const auto v = static_cast<uint32_t>(value);
  for (size_t i = 0; i < 4; ++i) m_image[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

std::string TFontRecord::GetFaceNameBytes() const {
  const char* face = reinterpret_cast<const char*>(m_image.data() + kFaceOffset);
  return std::string(face, strnlen(face, kFaceNameSize));
}

void TFontRecord::SetFaceNameBytes(const std::string& western) {
  // One byte is kept back for the terminator, so a 40-byte name keeps its first 31 bytes.
  const size_t n = std::min(western.size(), kFaceNameSize - 1);
  // Without the clearing, the tail of a longer earlier name would stay in the image and make
  // otherwise equal records compare unequal.
  std::fill(m_image.begin() + kFaceOffset, m_image.end(), 0);
  std::memcpy(m_image.data() + kFaceOffset, western.data(), n);
}

std::string TFontRecord::GetFaceName() const {
  std::string utf8;
  ConvertToUtf8(GetFaceNameBytes(), kEncodingWestern, utf8);
  return utf8;
}

void TFontRecord::SetFaceName(const std::string& utf8) {
  std::string western;
  ConvertFromUtf8(utf8, kEncodingWestern, western);
  SetFaceNameBytes(western);
}

void TFontRecord::SetImage(const uint8_t* bytes, size_t n) {
  // An empty block (a null pointer from an empty store) leaves the image as it was.
  if (n == 0) return;
  std::memcpy(m_image.data(), bytes, std::min(n, kSize));
}
