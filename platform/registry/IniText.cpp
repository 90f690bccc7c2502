/*
 * Turns settings text into ordered sections and back. ParseIniText splits the lines, trims names
 * and unescapes values; FormatIniText writes the sections in stored order with each value escaped
 * onto one line. Sections and values both sit in vectors, with a map from name to index beside
 * them, and both must grow together. FormatIniText does not check names, so callers need the two
 * IsValid functions first if the text is to read back the same.
 */
#include "platform/registry/IniText.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

void SetValue(TIniSection& section, const std::string& name, std::string value) {
  // The index offered is the one a new value would get. When the name exists, emplace inserts
  // nothing and gives the old entry: with a and b at 0 and 1, setting a again rewrites 0, and
  // setting c adds 2.
  auto [at, added] = section.positions.emplace(name, section.values.size());
  if (added) {
    section.values.emplace_back(name, std::move(value));
  } else {
    section.values[at->second].second = std::move(value);
  }
}

}  // namespace

const TIniSection* TIniSections::Find(const std::string& name) const {
  auto at = m_positions.find(name);
  return at == m_positions.end() ? nullptr : &m_list[at->second];
}

// The reference points into m_list, so adding another section may leave it dangling.
TIniSection& TIniSections::Section(const std::string& name) {
  auto [at, added] = m_positions.emplace(name, m_list.size());
  if (added) {
    m_list.emplace_back();
    m_list.back().name = name;
  }
  return m_list[at->second];
}

const std::string* FindIniValue(const TIniSections& sections, const std::string& section, const std::string& name) {
  const TIniSection* found = sections.Find(section);
  if (!found) return nullptr;
  auto at = found->positions.find(name);
  return at == found->positions.end() ? nullptr : &found->values[at->second].second;
}

void SetIniValue(TIniSections& sections, const std::string& section, const std::string& name, std::string value) {
  SetValue(sections.Section(section), name, std::move(value));
}

TIniSections ParseIniText(const std::string& text) {
  TIniSections sections;
  TIniSection* current = nullptr;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    // Accepts CRLF files. A carriage return that belongs to a value is not lost, since it is
    // stored escaped.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#') continue;
    if (trimmed.front() == '[' && trimmed.back() == ']' && trimmed.size() >= 2) {
      // A header met again goes on with the section of that name, so its values join the earlier
      // ones.
      current = &sections.Section(trimmed.substr(1, trimmed.size() - 2));
      continue;
    }
    // The first '=' splits the line: "a=b=c" is name a with value "b=c".
    size_t eq = line.find('=');
    if (eq == std::string::npos || current == nullptr) continue;
    std::string name = Trim(line.substr(0, eq));
    if (name.empty()) continue;
    // The value is taken byte for byte: strings may begin or end with blanks.
    SetValue(*current, name, UnescapeIniValue(line.substr(eq + 1)));
  }
  return sections;
}

std::string FormatIniText(const TIniSections& sections) {
  std::string out;
  for (const auto& s : sections) {
    if (!out.empty()) out += '\n';
    out += '[' + s.name + "]\n";
    for (const auto& [name, value] : s.values) out += name + '=' + EscapeIniValue(value) + '\n';
  }
  return out;
}

// The backslash itself is doubled so that a backslash followed by n in a value is not read back as
// a line break.
std::string EscapeIniValue(const std::string& value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\0': out += "\\0"; break;
      default: out += c;
    }
  }
  return out;
}

std::string UnescapeIniValue(const std::string& stored) {
  std::string out;
  out.reserve(stored.size());
  for (size_t i = 0; i < stored.size(); ++i) {
    char c = stored[i];
    // A backslash at the very end has no partner and is kept as it is.
    if (c != '\\' || i + 1 == stored.size()) {
      out += c;
      continue;
    }
    char next = stored[++i];
    switch (next) {
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case '0': out += '\0'; break;
      // Not one of ours (a hand edit): kept as written.
      default: out += c; out += next;
    }
  }
  return out;
}

namespace {

bool HasLineBreakOrNul(const std::string& s) {
  // The length 3 is given because the string would otherwise end at the NUL and leave it out of
  // the search.
  return s.find_first_of(std::string("\n\r\0", 3)) != std::string::npos;
}

// Needs a non-empty text; both callers test for that earlier in their && chain.
bool HasOuterBlank(const std::string& s) { return IsBlank(s.front()) || IsBlank(s.back()); }

}  // namespace

bool IsValidIniSectionName(const std::string& name) {
  return !name.empty() && !HasLineBreakOrNul(name) && !HasOuterBlank(name) &&
         name.find(']') == std::string::npos;
}

// ParseIniText would trim outer blanks away, split at an inner '=', and could take a leading '[',
// ';' or '#' for a header or a comment.
bool IsValidIniValueName(const std::string& name) {
  return !name.empty() && !HasLineBreakOrNul(name) && !HasOuterBlank(name) &&
         name.find('=') == std::string::npos && name[0] != '[' && name[0] != ';' && name[0] != '#';
}
