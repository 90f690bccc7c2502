#pragma once
// One text style: the 132-byte record that texts of a score are drawn with.
// Names are code page 1252 bytes, as the record's byte image holds them; the
// font is the shared 60-byte font record.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/settings/FontRecord.h"

struct tagETextStyle {
  static constexpr size_t kNameSize = 64;   // at most 63 bytes and a terminator
  static constexpr size_t kImageSize = 132;

  char szName[kNameSize] = {};
  TFontRecord lf;
  uint32_t crColor = 0;  // 0x00BBGGRR
  // Carried with the style unchanged; this program gives it no meaning.
  int32_t dwExtra = 0;

  // The name up to its terminator (at most 63 bytes, also when a record read
  // from a file has none).
  std::string GetName() const;
  // Cut to 63 bytes; the rest of the field is cleared.
  void SetName(std::string_view name);
};

static_assert(sizeof(tagETextStyle) == tagETextStyle::kImageSize);

// Equal colour, extra value, height, width, italic, underline, name and face
// (names compared byte for byte). Weight and the other font fields do not count.
bool StylesEqual(const tagETextStyle& a, const tagETextStyle& b);

// The little-endian byte image of the style library file.
void StyleToImage(const tagETextStyle& style, uint8_t (&image)[tagETextStyle::kImageSize]);
tagETextStyle StyleFromImage(const uint8_t (&image)[tagETextStyle::kImageSize]);
