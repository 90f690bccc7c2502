/*
 * Load hands the whole file to ReadText, which cuts it into lines and passes each to ReadLine
 * together with the current language; a header line changes that language for the lines after it.
 * Reading appends, so a second load keeps the earlier entries. Lookups by name search all
 * languages in reading order.
 */
#include "formatting/expressions/ExpressionList.h"

#include <fstream>
#include <iterator>

#include "platform/paths/Paths.h"

namespace {

bool IsBlankChar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlankChar(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlankChar(text.back())) text.remove_suffix(1);
  return text;
}

// Folds only A to Z, whatever the locale; bytes of accented letters must match exactly.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// The language a header names; -1 for a header of none.
int HeaderLanguage(std::string_view header) {
  // The order must follow the language constants, because the index found here is returned as the
  // language.
  static constexpr const char* kHeaders[CExpressionList::kLanguageCount] = {"@italian", "@german", "@french",
                                                                            "@english"};
  for (int i = 0; i < CExpressionList::kLanguageCount; ++i) {
    if (EqualIgnoringCase(header, kHeaders[i])) return i;
  }
  return -1;
}

}  // namespace

std::string CExpressionList::GetDefaultPath() { return GetProgramFilePath(std::string("resources/") + kFileName); }

bool CExpressionList::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ReadText(text);
  return true;
}

void CExpressionList::ReadText(std::string_view text) {
  // Lines before the first header count as Italian, and each call starts there again whatever an
  // earlier text ended with.
  int language = kItalian;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline takes all that is left, which ends the loop; otherwise the
    // newline is removed with its line.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // A longer line keeps its first part; the lines after it are read as
    // usual.
    if (line.size() > kMaxLine) line = line.substr(0, kMaxLine);
    ReadLine(TrimBlanks(line), language);
  }
}

void CExpressionList::ReadLine(std::string_view line, int& language) {
  // The length is taken after trimming, so "a|b" is skipped while "a|bc" becomes an entry.
  if (line.size() <= 3) return;
  if (line.front() == '@') {
    const int named = HeaderLanguage(line);
    // An unknown header leaves the language as it was, and the line is not stored as a term either
    // way.
    if (named >= 0) language = named;
    return;
  }
  TExpressionEntry entry;
  entry.language = language;
  // Only the first bar separates: "dolce|sweet|soft" gives the name "dolce" and the definition
  // "sweet|soft". Blanks next to the bar are kept.
  const size_t bar = line.find('|');
  if (bar == std::string_view::npos) {
    entry.definition = std::string(line);
  } else {
    entry.name = std::string(line.substr(0, bar));
    entry.definition = std::string(line.substr(bar + 1));
  }
  m_entries.push_back(std::move(entry));
}

void CExpressionList::FillCombo(IExpressionCombo& combo, int language) const {
  combo.Clear();
  for (const TExpressionEntry& entry : m_entries) {
    if (entry.language == language) combo.Append(entry.name);
  }
}

const TExpressionEntry* CExpressionList::Find(const std::string& name) const {
  for (const TExpressionEntry& entry : m_entries) {
    if (EqualIgnoringCase(entry.name, name)) return &entry;
  }
  return nullptr;
}

std::string CExpressionList::FindDefinition(const std::string& name) const {
  const TExpressionEntry* entry = Find(name);
  return entry ? entry->definition : std::string();
}

int CExpressionList::FindLanguage(const std::string& name) const {
  const TExpressionEntry* entry = Find(name);
  // Italian also stands for a name that is not found, so the result alone cannot tell the two
  // cases apart.
  return entry ? entry->language : kItalian;
}
