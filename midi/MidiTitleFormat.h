#pragma once
// Titles of parts and tracks from the string table's formats.

#include <cstdio>
#include <string>

#include "platform/strings/StringTable.h"

// The string-table format of the id filled with the arguments; the formats
// are the program's own.
template <class... Args>
std::string FormatTableText(long id, Args... args) {
  const std::string format = LoadString(id);
  const int size = std::snprintf(nullptr, 0, format.c_str(), args...);
  if (size <= 0) return std::string();
  std::string text(static_cast<size_t>(size) + 1, '\0');
  std::snprintf(text.data(), text.size(), format.c_str(), args...);
  text.resize(static_cast<size_t>(size));
  return text;
}
