#pragma once
// The text form of a settings file: "[section]" lines, each followed by its
// "name=value" lines. Sections and names keep the order in which they were
// first written, so the file stays readable by hand.

#include <string>
#include <utility>
#include <vector>

struct TIniSection {
  std::string name;
  std::vector<std::pair<std::string, std::string>> values;
};

using TIniSections = std::vector<TIniSection>;

// The value of name in section, or null.
const std::string* FindIniValue(const TIniSections& sections, const std::string& section, const std::string& name);
// Replaces the value, or adds it (and its section) at the end.
void SetIniValue(TIniSections& sections, const std::string& section, const std::string& name, std::string value);

// Blank lines, comment lines (';' or '#') and lines that are neither a section
// header nor "name=value" are ignored, as are values before the first section.
// A name met twice in one section keeps its last value.
TIniSections ParseIniText(const std::string& text);
std::string FormatIniText(const TIniSections& sections);

// Values are stored on one line: backslash, line breaks and NUL are escaped.
std::string EscapeIniValue(const std::string& value);
std::string UnescapeIniValue(const std::string& stored);

// Names that the one-line form can hold unambiguously.
bool IsValidIniSectionName(const std::string& name);
bool IsValidIniValueName(const std::string& name);
