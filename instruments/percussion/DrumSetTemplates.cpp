/*
 * Turns named sets of percussion maps into text and back, and keeps them in the user's data
 * folder. LoadDrumSetTemplates empties the map and passes the file through ReadDrumSetTemplates to
 * ParseDrumSetTemplates; each failure on that path adds the default set, so the map is not left
 * empty by it. WriteDrumSetTemplates saves what FormatDrumSetTemplates builds, with the same
 * header sizes that the parser demands.
 */
#include "instruments/percussion/DrumSetTemplates.h"

#include <cctype>

#include "instruments/tab/TabTemplates.h"
#include "platform/paths/AtomicFile.h"
#include "platform/paths/Paths.h"
#include "platform/paths/ReadFile.h"
#include "platform/strings/StringTable.h"

namespace {

constexpr unsigned kMapsPerTemplate = TPercussionMaps::kKinds;
constexpr unsigned kBytesPerMap = TPercussionMaps::kEntries;
constexpr std::size_t kTemplateBytes = TPercussionMaps::kKinds * TPercussionMaps::kEntries;

class CTextReader {
 public:
  explicit CTextReader(const std::string& text) : m_text(text) {}
  void SkipBlanks() {
    while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos]))) ++m_pos;
  }
  bool Word(std::string& word) {
    SkipBlanks();
    const std::size_t start = m_pos;
    while (m_pos < m_text.size() && !std::isspace(static_cast<unsigned char>(m_text[m_pos]))) ++m_pos;
    word.assign(m_text, start, m_pos - start);
    return !word.empty();
  }
  // Leaves value untouched when no digit follows the blanks, and stops at the first character that
  // is not a digit.
  bool Unsigned(unsigned& value) {
    SkipBlanks();
    if (m_pos >= m_text.size() || !std::isdigit(static_cast<unsigned char>(m_text[m_pos]))) return false;
    unsigned long long n = 0;
    while (m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos]))) {
      // The number sticks at the 32-bit maximum instead of wrapping. Otherwise 4294967301 would
      // become 5 and pass for the expected map count.
      n = std::min<unsigned long long>(n * 10 + static_cast<unsigned>(m_text[m_pos] - '0'), 0xFFFFFFFFull);
      ++m_pos;
    }
    value = static_cast<unsigned>(n);
    return true;
  }
  bool Char(uint8_t& c) {
    SkipBlanks();
    if (m_pos >= m_text.size()) return false;
    c = static_cast<uint8_t>(m_text[m_pos++]);
    return true;
  }

 private:
  // Only a reference is held, so the text must outlive the reader.
  const std::string& m_text;
  std::size_t m_pos = 0;
};

void AddDefault(TDrumSetTemplateMap& map) {
  const std::string name = LoadString(kDefaultDrumSetStringId);
  map[name] = TDrumSetTemplate{name, TPercussionMaps()};
}

}  // namespace

bool ParseDrumSetTemplates(TDrumSetTemplateMap& map, const std::string& text) {
  CTextReader reader(text);
  unsigned first = 0;
  unsigned maps = 0;
  unsigned bytes = 0;
  // The first number must be present but its value is not checked. The other two must be 5 and 25,
  // because the loop below takes a fixed 125 characters for each template.
  if (!reader.Unsigned(first) || !reader.Unsigned(maps) || !reader.Unsigned(bytes) || maps != kMapsPerTemplate ||
      bytes != kBytesPerMap) {
    AddDefault(map);
    return false;
  }
  TDrumSetTemplate entry;
  // Running out of words here is the normal end, so a header with no templates after it succeeds
  // and adds nothing.
  while (reader.Word(entry.name)) {
    for (std::size_t i = 0; i < kTemplateBytes; ++i) {
      if (!reader.Char(entry.maps.bytes[i])) {
        AddDefault(map);
        return false;
      }
    }
    // Stored only once all 125 characters are read, so a template cut short never enters the map.
    // A later template with the same key replaces the earlier one.
    map[TemplateNameToKey(entry.name)] = entry;
  }
  return true;
}

bool ReadDrumSetTemplates(TDrumSetTemplateMap& map, const std::string& path) {
  std::string text;
  if (!ReadWholeFile(path, text, kMaxDrumSetTemplatesFileSize)) {
    AddDefault(map);
    return false;
  }
  return ParseDrumSetTemplates(map, text);
}

void LoadDrumSetTemplates(TDrumSetTemplateMap& map) {
  map.clear();
  (void)ReadDrumSetTemplates(map, GetUserDataPath(kDrumSetTemplatesFile));  // a failure leaves "<default>"
}

std::string FormatDrumSetTemplates(const TDrumSetTemplateMap& map) {
  // The line break goes before each template, not after it, so an empty map gives just the three
  // header numbers.
  std::string text = "0\r\n" + std::to_string(kMapsPerTemplate) + "\r\n" + std::to_string(kBytesPerMap);
  for (const auto& [key, entry] : map) {
    text += "\r\n";
    text += entry.name;
    for (const uint8_t b : entry.maps.bytes) {
      text += ' ';
      text += static_cast<char>(b);
    }
  }
  return text;
}

bool WriteDrumSetTemplates(const TDrumSetTemplateMap& map) {
  // The folder is created first, and if that fails no write is tried.
  return CreateFolderPath(GetUserDataFolder()) &&
         WriteFileAtomically(GetUserDataPath(kDrumSetTemplatesFile), FormatDrumSetTemplates(map));
}

std::string FindDrumSetTemplateName(const TDrumSetTemplateMap& map, const TPercussionMaps& maps) {
  for (const auto& [key, entry] : map) {
    if (entry.maps.Compare(maps) == 0) return key;
  }
  return std::string();
}
