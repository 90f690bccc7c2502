#pragma once
// The text form of a settings file: "[section]" lines, each followed by its
// "name=value" lines. Sections and names keep the order in which they were
// first written, so the file stays readable by hand.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Names are found through a map, so that a large file parses in linear time;
// the functions below keep the map and the ordered values together.
struct TIniSection {
  std::string name;
  std::vector<std::pair<std::string, std::string>> values;
  std::unordered_map<std::string, std::size_t> positions;
};

class TIniSections {
 public:
  std::size_t size() const { return m_list.size(); }
  bool empty() const { return m_list.empty(); }
  const TIniSection& operator[](std::size_t i) const { return m_list[i]; }
  auto begin() const { return m_list.begin(); }
  auto end() const { return m_list.end(); }

  const TIniSection* Find(const std::string& name) const;
  // The section of that name, appended when there is none.
  TIniSection& Section(const std::string& name);

 private:
  std::vector<TIniSection> m_list;
  std::unordered_map<std::string, std::size_t> m_positions;
};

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
