/*
 * Converts between UTF-8 bytes and code points. Decoding and validation step through the text with
 * the same sequence reader, so they agree on what is valid; they differ only in that one replaces
 * a bad byte and the other stops at it.
 */
#include "platform/text/Utf8.h"

namespace {

// The length of the sequence that starts at i and its code point; 0 when the
// bytes there are no valid sequence.
size_t ReadSequence(std::string_view text, size_t i, char32_t& c) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  size_t length = 0;
  char32_t min = 0;
  if (b0 < 0x80) {
    c = b0;
    return 1;
  }
  if ((b0 & 0xe0) == 0xc0) {
    // min is the smallest code point that needs this many bytes. It exposes overlong forms: C0 80
    // decodes to 0, which is below 0x80.
    length = 2, c = b0 & 0x1f, min = 0x80;
  } else if ((b0 & 0xf0) == 0xe0) {
    length = 3, c = b0 & 0x0f, min = 0x800;
  } else if ((b0 & 0xf8) == 0xf0) {
    length = 4, c = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // Keeps the loop below from reading past the end when the text is cut inside a character.
  // Callers pass i below the size, so the subtraction cannot wrap.
  if (text.size() - i < length) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xc0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    c = (c << 6) | (byte(i + k) & 0x3f);
  }
  // Surrogates are no characters of their own in UTF-8, so they are refused like values beyond the
  // Unicode range.
  if (c < min || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) return 0;
  return length;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t c = 0;
    size_t length = ReadSequence(text, i, c);
    if (length == 0) {
      result.push_back(U'\xfffd');
      // Skipping just one byte lets a valid character right behind the bad byte still be found.
      ++i;
    } else {
      result.push_back(c);
      i += length;
    }
  }
  return result;
}

bool IsValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    char32_t c = 0;
    const size_t length = ReadSequence(text, i, c);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string EncodeUtf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    s.push_back(static_cast<char>(0xc0 | (c >> 6)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3f)));
  } else if (c < 0x10000) {
    s.push_back(static_cast<char>(0xe0 | (c >> 12)));
    s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3f)));
  } else if (c <= 0x10ffff) {
    s.push_back(static_cast<char>(0xf0 | (c >> 18)));
    s.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3f)));
    s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3f)));
  } else {
    s = "\xef\xbf\xbd";
  }
  return s;
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string s;
  for (char32_t c : text) s += EncodeUtf8(c);
  return s;
}
