// The "instemp.def" text form of an instrument template table.
#include <cstdio>
#include <limits>

#include "instruments/templates/DefaultTemplates.h"
#include "instruments/templates/InstrumentTemplates.h"
#include "platform/text/TextConvert.h"
#include "platform/paths/AtomicFile.h"
#include "platform/paths/Paths.h"
#include "platform/paths/ReadFile.h"

namespace {

constexpr const char* kUserTemplatesFile = "instemp.def";
constexpr size_t kLineLimit = 1023;
constexpr size_t kQuotedNameChars = TInstrumentTemplate::kNameSize + 1;         // name, "\0", dots
constexpr size_t kQuotedShortNameChars = TInstrumentTemplate::kShortNameSize + 1;

// CR LF and lone CR become LF.
std::string UnifyLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out += text[i];
    } else if (i + 1 >= text.size() || text[i + 1] != '\n') {
      out += '\n';
    }
  }
  return out;
}

// Hands out lines the way a reader with a 1023-character buffer sees them: a
// longer line comes out in pieces.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : m_text(text) {}
  bool Next(std::string_view& line) {
    if (m_position >= m_text.size()) return false;
    size_t end = m_text.find('\n', m_position);
    size_t length = (end == std::string_view::npos ? m_text.size() : end) - m_position;
    bool cut = length > kLineLimit;
    if (cut) length = kLineLimit;
    line = m_text.substr(m_position, length);
    m_position += length + (cut || end == std::string_view::npos ? 0 : 1);
    return true;
  }

 private:
  std::string_view m_text;
  size_t m_position = 0;
};

// The integer at the start of text as atoi reads it; out-of-range values are
// held at the limits of int.
int LeadingInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value <= std::numeric_limits<int>::max()) value = value * 10 + (text[i] - '0');
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

// A quoted name field starting at or after position: the text after the next
// double quote, of its first `window` characters the part before the last
// backslash. position moves past the comma after that backslash. False when
// the line has no quote or no comma after the field.
bool ReadQuotedName(std::string_view line, size_t& position, size_t window, std::string& name) {
  size_t quote = line.find('"', position);
  if (quote == std::string_view::npos) return false;
  size_t start = quote + 1;
  std::string_view field = line.substr(start, window);
  size_t backslash = field.rfind('\\');
  name = backslash == std::string_view::npos ? std::string() : std::string(field.substr(0, backslash));
  size_t after = backslash == std::string_view::npos ? start : start + backslash + 1;
  size_t comma = line.find(',', after);
  if (comma == std::string_view::npos) return false;
  position = comma + 1;
  return true;
}

// The integer at position; position moves past the comma that ends it. False
// when no comma follows.
bool ReadIntField(std::string_view line, size_t& position, int& value) {
  size_t comma = line.find(',', position);
  if (comma == std::string_view::npos) return false;
  value = LeadingInt(line.substr(position, comma - position));
  position = comma + 1;
  return true;
}

// A name cut to `limit` characters, then "\0" and dots up to `limit`, quoted.
std::string QuotedName(const std::string& name, size_t limit) {
  std::string cut = name.substr(0, limit);
  return "\"" + cut + "\\0" + std::string(limit - cut.size(), '.') + "\"";
}

std::string WesternText(const std::string& utf8) {
  std::string western;
  ConvertFromUtf8(utf8, kEncodingWestern, western);
  return western;
}

}  // namespace

bool CInstrumentTemplates::ParseRecordLine(std::string_view line, int i) {
  size_t position = 0;
  int index = 0;
  if (!ReadIntField(line, position, index) || index != i) return false;
  std::string name;
  std::string shortName;
  if (!ReadQuotedName(line, position, kQuotedNameChars, name)) return false;
  if (!ReadQuotedName(line, position, kQuotedShortNameChars, shortName)) return false;
  int program = 0;
  int transpose = 0;
  int unused = 0;
  if (!ReadIntField(line, position, program) || !ReadIntField(line, position, transpose) ||
      !ReadIntField(line, position, unused)) {
    return false;
  }
  size_t comma = line.find(',', position);
  int color = LeadingInt(line.substr(position, comma == std::string_view::npos ? line.npos : comma - position));

  if (i >= m_count) {
    ++m_count;
    InitRecord(i);
  }
  // The file is in the Western code page, as the records are.
  std::string text;
  ConvertToUtf8(name, kEncodingWestern, text);
  SetName(i, text);
  ConvertToUtf8(shortName, kEncodingWestern, text);
  SetShortName(i, text);
  TInstrumentTemplate& r = m_records[static_cast<size_t>(i)];
  r.program = static_cast<int16_t>(program);
  r.transpose = static_cast<int16_t>(transpose);
  r.color = static_cast<uint32_t>(color);
  return true;
}

bool CInstrumentTemplates::ParseText(std::string_view text) {
  // A text that fails part way leaves the table as it was.
  CInstrumentTemplates parsed(*this);
  if (!parsed.ParseTextInPlace(text)) return false;
  *this = parsed;
  return true;
}

bool CInstrumentTemplates::ParseTextInPlace(std::string_view text) {
  std::string unified = UnifyLineEnds(text);
  LineReader lines(unified);
  std::string_view header;
  if (!lines.Next(header)) return false;
  size_t first = header.find(',');
  size_t second = first == std::string_view::npos ? first : header.find(',', first + 1);
  if (second == std::string_view::npos) return false;
  int headerCount = LeadingInt(header.substr(0, first));
  int instrumentBank = LeadingInt(header.substr(first + 1, second - first - 1));
  int drumBank = LeadingInt(header.substr(second + 1));
  // A count below one cannot describe a table.
  if (headerCount <= 0) return false;

  for (int i = 0; i < headerCount; ++i) {
    if (i >= m_count && m_count >= kCapacity) return false;
    std::string_view line;
    if (!lines.Next(line) || !ParseRecordLine(line, i)) return false;
  }
  if (headerCount < m_count) m_count = static_cast<int16_t>(headerCount);
  m_instrumentBank = static_cast<int16_t>(instrumentBank);
  m_drumBank = static_cast<int16_t>(drumBank);
  return true;
}

std::string CInstrumentTemplates::FormatText() const {
  char line[256];
  std::snprintf(line, sizeof line, "%d, %d, %d,\r\n", m_count, m_instrumentBank, m_drumBank);
  std::string text = line;
  for (int i = 0; i < m_count; ++i) {
    const TInstrumentTemplate& r = GetRecord(i);
    std::string name = QuotedName(WesternText(GetName(i)), TInstrumentTemplate::kNameSize - 1);
    std::string shortName =
        QuotedName(WesternText(GetInstrumentShortName(i)), TInstrumentTemplate::kShortNameSize - 1);
    std::snprintf(line, sizeof line, "        %3d, %s, %s, %3d, %3d, 0, %3d, \"\\000\", \"\\000\", 0,\r\n", i,
                  name.c_str(), shortName.c_str(), r.program, r.transpose, static_cast<int>(r.color));
    text += line;
  }
  return text;
}

bool CInstrumentTemplates::LoadFile(const std::string& path) {
  std::string text;
  return ReadWholeFile(path, text) && ParseText(text);
}

bool CInstrumentTemplates::WriteFile(const std::string& path) const {
  return WriteFileAtomically(path, FormatText());
}

bool CInstrumentTemplates::LoadUserFile() { return LoadFile(GetUserDataPath(kUserTemplatesFile)); }

bool CInstrumentTemplates::LoadBuiltIn() { return ParseText(kBuiltInTemplatesText); }

bool LoadUserInstrumentTemplates(CInstrumentTemplates& table) {
  return table.LoadFile(GetUserDataPath(kUserTemplatesFile));
}

bool SaveUserInstrumentTemplates(const CInstrumentTemplates& table) {
  return CreateFolderPath(GetUserDataFolder()) && table.WriteFile(GetUserDataPath(kUserTemplatesFile));
}
