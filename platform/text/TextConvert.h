#pragma once
// Conversion between the three text encodings that score files and user files
// carry: code page 1252 (Western), code page 932 (Shift-JIS) and UTF-8.
// Texts are byte strings in whatever encoding the caller asked for.

#include <string>

// Encoding codes as stored in score files.
enum TextEncoding : int {
  kEncodingWestern = 1,   // code page 1252
  kEncodingJapanese = 2,  // code page 932 (Shift-JIS)
  kEncodingUtf8 = 3,
};

// Code page numbers accepted by ConvertCodePage.
constexpr int kCodePageWestern = 1252;
constexpr int kCodePageJapanese = 932;
constexpr int kCodePageUtf8 = 65001;

// Converts source from one code page to another. Characters the target cannot
// hold become '?'; undecodable source bytes become '?'. Every byte of code page
// 1252 decodes: the five it leaves unassigned (81, 8D, 8F, 90, 9D) stand for
// the C1 controls of the same numbers, and encode back to themselves. An
// unsupported code page leaves result untouched and returns false.
[[nodiscard]] bool ConvertCodePage(const std::string& source, int fromCodePage, int toCodePage, std::string& result);

// 1 converts from code page 1252, 2 from 932, 3 copies; other codes leave the
// result untouched.
void ConvertToUtf8(const std::string& source, int encoding, std::string& result);
// 1 converts to code page 1252, 2 to 932, 3 copies; other codes leave the result
// untouched.
void ConvertFromUtf8(const std::string& source, int encoding, std::string& result);
// From one encoding code to another, through UTF-8 when neither side is UTF-8.
void ConvertEncoding(const std::string& source, int from, std::string& result, int to);

// Length of the longest prefix of text, at most maxBytes long, that does not end
// inside a UTF-8 multi-byte character.
std::size_t Utf8PrefixLength(const std::string& text, std::size_t maxBytes);
