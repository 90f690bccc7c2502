#pragma once
// The credit pages are kept in the string table in a scrambled form, so that
// they do not show as plain text in the program file. The transform works on
// single characters and is its own inverse: printable ASCII (32 to 126) is
// mirrored about the middle of that range; control characters and the bytes
// of multi-byte UTF-8 characters stay as they are, so the text stays valid.

#include <string>

// Scrambles plain text, or unscrambles scrambled text.
std::string ScrambleCreditsText(const std::string& text);
// The text scrambled and written as a string-table line's text: backslash,
// carriage return and line feed become "\\", "\r" and "\n".
std::string ScrambleForStringTable(const std::string& text);
