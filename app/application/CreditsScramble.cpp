/*
 * Mirrors the printable characters of a text one by one; a single private function serves both the
 * plain form and the form escaped for a string-table line.
 */
#include "app/application/CreditsScramble.h"

namespace {

constexpr unsigned char kFirstPrintable = 32;
constexpr unsigned char kLastPrintable = 126;

char ScrambleChar(char c) {
  const auto code = static_cast<unsigned char>(c);
  if (code < kFirstPrintable || code > kLastPrintable) return c;
  // 'A' is 65 and becomes 32 + 126 - 65 = 93, which is ']'; the same sum turns ']' back into 'A'.
  return static_cast<char>(kFirstPrintable + kLastPrintable - code);
}

}  // namespace

std::string ScrambleCreditsText(const std::string& text) {
  std::string result = text;
  for (char& c : result) c = ScrambleChar(c);
  return result;
}

std::string ScrambleForStringTable(const std::string& text) {
  std::string result;
  result.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    const char scrambled = ScrambleChar(c);
    // The escape depends on the scrambled character: a plain 'B' turns into a backslash and is
    // doubled, while a plain backslash turns into 'B' and is not.
    switch (scrambled) {
      case '\\': result += "\\\\"; break;
      case '\r': result += "\\r"; break;
      case '\n': result += "\\n"; break;
      default: result += scrambled; break;
    }
  }
  return result;
}
