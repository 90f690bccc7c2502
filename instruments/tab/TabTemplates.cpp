/*
 * Keeps named tablature tunings in a map and moves them between text files and the tuning being
 * edited. LoadTabTemplates sends two files through ReadTabTemplates and ParseTabTemplates into one
 * map, where a later template replaces an earlier one of the same key. The builtIn mark set on the
 * way in decides what FormatTabTemplates leaves out when the user's file is written.
 * MakeTabTemplate and ApplyTabTemplate convert between a tuning and a template, holding the string
 * count to 1 to 20.
 */
#include "instruments/tab/TabTemplates.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/paths/AtomicFile.h"
#include "platform/paths/Paths.h"
#include "platform/paths/ReadFile.h"

namespace {

constexpr int32_t kDefaultKeys[] = {76, 71, 67, 62, 57, 52};
constexpr int32_t kUnusedStringKey = 64;

// Whitespace-separated words of a text, never read past its end.
class CWordReader {
 public:
  explicit CWordReader(const std::string& text) : m_text(text) {}
  // False at the end of the text.
  bool Next(std::string& word) {
    while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos]))) ++m_pos;
    const std::size_t start = m_pos;
    while (m_pos < m_text.size() && !std::isspace(static_cast<unsigned char>(m_text[m_pos]))) ++m_pos;
    word.assign(m_text, start, m_pos - start);
    return !word.empty();
  }
  // False at the end or when the word is not a whole decimal number.
  bool NextInt(int64_t& value) {
    std::string word;
    if (!Next(word)) return false;
    const char* first = word.data();
    const char* last = first + word.size();
    // std::from_chars does not accept a leading plus sign, so it is stepped over. The word has at
    // least one character here, because Next returned true.
    if (*first == '+') ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    // The number must fill the whole word: "12a" is refused, and so is a value too large for 64
    // bits.
    return error == std::errc() && end == last;
  }

 private:
  const std::string& m_text;
  std::size_t m_pos = 0;
};

}  // namespace

TTabTuning::TTabTuning() : count(6) {
  // All 20 slots are filled before the first six are overwritten, so raising the count later shows
  // 64 in the new rows, not uninitialised values.
  std::fill(std::begin(keys), std::end(keys), kUnusedStringKey);
  std::copy(std::begin(kDefaultKeys), std::end(kDefaultKeys), keys);
}

std::string TemplateNameToKey(const std::string& name) {
  std::string key = name;
  std::replace(key.begin(), key.end(), '_', ' ');
  return key;
}

std::string TemplateKeyToName(const std::string& key) {
  std::string name = key;
  // The parser takes a name as one word. With "Drop D" written as it stands, "D" would be read as
  // the string count and reading would stop there.
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
}

void ParseTabTemplates(TTabTemplateMap& map, const std::string& text, int32_t builtIn) {
  CWordReader reader(text);
  TTabTemplate entry;
  while (reader.Next(entry.name)) {
    int64_t count = 0;
    // The range is tested in 64 bits before the cast, so 4294967302 is refused and not narrowed to
    // 6. A bad template ends the whole reading: line breaks count as plain blanks, so nothing
    // marks where the next one starts.
    if (!reader.NextInt(count) || count < 1 || count > TTabTuning::kMaxStrings) return;
    entry.count = static_cast<int32_t>(count);
    // The entry is reused for each template, so the previous one's keys must go first.
    entry.keys.clear();
    for (int32_t i = 0; i < entry.count; ++i) {
      int64_t key = 0;
      if (!reader.NextInt(key) || key < TTabTuning::kMinKey || key > TTabTuning::kMaxKey) return;
      entry.keys.push_back(static_cast<int32_t>(key));
    }
    entry.builtIn = builtIn;
    map[TemplateNameToKey(entry.name)] = entry;
  }
}

void ReadTabTemplates(TTabTemplateMap& map, const std::string& path, int32_t builtIn) {
  std::string text;
  if (!ReadWholeFile(path, text, kMaxTabTemplatesFileSize)) return;
  ParseTabTemplates(map, text, builtIn);
}

void LoadTabTemplates(TTabTemplateMap& map) {
  map.clear();
  ReadTabTemplates(map, GetProgramFilePath(kTabTemplatesFile), 1);
  // Read second so that the user's templates replace built-in ones of the same key. They carry
  // builtIn 0, so they are also written back.
  ReadTabTemplates(map, GetUserDataPath(kTabTemplatesFile), 0);
}

std::string FormatTabTemplates(const TTabTemplateMap& map) {
  std::string text;
  for (const auto& [key, entry] : map) {
    if (entry.builtIn) continue;
    text += entry.name;
    text += ' ';
    // The count must equal the number of keys that follow, or the parser would take a key for a
    // name. ParseTabTemplates and MakeTabTemplate both keep the two equal.
    text += std::to_string(entry.count);
    for (const int32_t k : entry.keys) {
      text += ' ';
      text += std::to_string(k);
    }
    text += "\r\n";
  }
  return text;
}

bool WriteTabTemplates(const TTabTemplateMap& map) {
  return CreateFolderPath(GetUserDataFolder()) && WriteFileAtomically(GetUserDataPath(kTabTemplatesFile), FormatTabTemplates(map));
}

std::string FindTabTemplateName(const TTabTemplateMap& map, const TTabTuning& tuning) {
  for (const auto& [key, entry] : map) {
    if (entry.count != tuning.count) continue;
    // Only the strings in use are compared, so leftover keys in the unused slots don't matter. The
    // clamp keeps the comparison inside the 20-slot array.
    const int32_t compared = std::clamp(tuning.count, 0, TTabTuning::kMaxStrings);
    if (static_cast<int32_t>(entry.keys.size()) < compared) continue;
    if (std::equal(tuning.keys, tuning.keys + compared, entry.keys.begin())) return key;
  }
  return std::string();
}

TTabTemplate MakeTabTemplate(const std::string& typedName, const TTabTuning& tuning) {
  TTabTemplate entry;
  entry.name = TemplateKeyToName(typedName);
  entry.count = std::clamp(tuning.count, 1, TTabTuning::kMaxStrings);
  entry.keys.assign(tuning.keys, tuning.keys + entry.count);
  entry.builtIn = 0;
  return entry;
}

void ApplyTabTemplate(const TTabTemplate& tabTemplate, TTabTuning& tuning) {
  tuning.count = std::clamp(tabTemplate.count, 1, TTabTuning::kMaxStrings);
  // A template with fewer keys than its count must not be read past its end: count 6 with 4 keys
  // sets the first four slots only.
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(tuning.count), tabTemplate.keys.size());
  std::copy(tabTemplate.keys.begin(), tabTemplate.keys.begin() + static_cast<std::ptrdiff_t>(n), tuning.keys);
}

int32_t ClampStringCount(int64_t count) {
  // Clamping comes before narrowing, so 4294967297 gives 20 and not 1.
  return static_cast<int32_t>(std::clamp<int64_t>(count, 1, TTabTuning::kMaxStrings));
}
