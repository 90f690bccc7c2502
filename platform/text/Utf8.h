#pragma once
// Code points of UTF-8 text, for code that counts characters rather than
// bytes. A byte that starts no valid sequence stands for U+FFFD on its own.

#include <string>
#include <string_view>

std::u32string DecodeUtf8(std::string_view text);
// True when every byte belongs to a valid sequence.
bool IsValidUtf8(std::string_view text);
std::string EncodeUtf8(char32_t c);
std::string EncodeUtf8(std::u32string_view text);
