#include "app/application/SystemTemplates.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

#include "platform/paths/Paths.h"
#include "platform/paths/ReadFile.h"
#include "platform/strings/StringTable.h"

namespace {

constexpr long kStringTemplatesDamaged = 9167;
// The shipped file is a few kilobytes; anything near this is not one.
constexpr size_t kMaxFileSize = 1u << 20;

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// The staff code word: six hexadecimal digits, the first the most significant.
int32_t ParseHexCode(std::string_view word) {
  if (word.size() != 6) return 0;
  int32_t value = 0;
  for (char c : word) value = value * 16 + HexDigitValue(c);
  return value;
}

// Hands out the white-space separated tokens of the text and knows the line
// and column of each.
class CTokenReader {
 public:
  explicit CTokenReader(const std::string& text) : m_text(text) {}

  // False at the end of the text.
  bool Next(std::string_view& token) {
    while (m_pos < m_text.size() && IsSpace(m_text[m_pos])) {
      if (m_text[m_pos] == '\n') {
        ++m_line;
        m_lineStart = m_pos + 1;
      }
      ++m_pos;
    }
    if (m_pos >= m_text.size()) return false;
    m_tokenLine = m_line;
    m_tokenColumn = static_cast<int64_t>(m_pos - m_lineStart) + 1;
    const size_t start = m_pos;
    while (m_pos < m_text.size() && !IsSpace(m_text[m_pos])) ++m_pos;
    token = std::string_view(m_text).substr(start, m_pos - start);
    return true;
  }

  // The place of the last token, or of the end when none is left.
  TLoadResult Damaged(const std::string& what) const {
    const bool atEnd = m_pos >= m_text.size();
    return TLoadResult::AtLine(ELoadStatus::kCorrupted, kStringTemplatesDamaged, atEnd ? m_line : m_tokenLine,
                               atEnd ? static_cast<int64_t>(m_pos - m_lineStart) + 1 : m_tokenColumn, what);
  }

  bool Word(std::string& out) {
    std::string_view token;
    if (!Next(token)) return false;
    out.assign(token);
    return true;
  }

  // A whole token that is a decimal number of 32 bits.
  bool Number(int32_t& out) {
    std::string_view token;
    if (!Next(token)) return false;
    const char* end = token.data() + token.size();
    const auto [stop, error] = std::from_chars(token.data(), end, out);
    return error == std::errc() && stop == end;
  }

 private:
  static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

  const std::string& m_text;
  size_t m_pos = 0;
  size_t m_lineStart = 0;
  int64_t m_line = 1;
  int64_t m_tokenLine = 1;
  int64_t m_tokenColumn = 1;
};

bool ReadStaff(CTokenReader& reader, TSystemTemplateStaff& staff) {
  std::string code;
  return reader.Number(staff.byteValue) && reader.Number(staff.byteValueA4) && reader.Number(staff.secondByte) &&
         reader.Number(staff.wordValue) && reader.Number(staff.wordValueA4) && reader.Word(code) &&
         (staff.code = ParseHexCode(code), true) && reader.Number(staff.staffValueA) &&
         reader.Number(staff.staffValueB);
}

}  // namespace

TSystemTemplate::TSystemTemplate() = default;
TSystemTemplate::~TSystemTemplate() = default;

TSystemLayout::TSystemLayout() = default;

CSystemTemplates::CSystemTemplates() {
  // A missing or damaged file leaves fewer kinds to choose from; the New Score
  // dialog still offers its names.
  (void)ReadFile(GetProgramFilePath(std::string("resources/") + kFileName));
}

int32_t CSystemTemplates::ParseHexWord(const std::string& text) {
  if (text.size() != 6) return 0;
  int32_t value = 0;
  for (size_t i = 2; i < 6; ++i) value = value * 16 + HexDigitValue(text[i]);
  return value;
}

TLoadResult CSystemTemplates::ReadFile(const std::string& path) {
  DestroySystemTemplateArray(*this);
  std::vector<uint8_t> bytes;
  TLoadResult result = ReadWholeFileResult(path, bytes, kMaxFileSize);
  if (!result) return result;
  return ReadText(std::string(bytes.begin(), bytes.end()));
}

TLoadResult CSystemTemplates::ReadText(const std::string& text) {
  DestroySystemTemplateArray(*this);
  CTokenReader reader(text);
  int32_t declared = 0;
  if (!reader.Number(declared)) {
    // An empty file holds no templates; anything else must start with the count.
    std::string_view ignored;
    if (!CTokenReader(text).Next(ignored)) return TLoadResult::Loaded();
    return reader.Damaged("the number of templates");
  }
  const int32_t wanted = declared < 0 ? 0 : (declared > kMaxTemplates - 1 ? kMaxTemplates : declared);
  for (int32_t i = 0; i < wanted; ++i) {
    TSystemTemplate& entry = m_templates[static_cast<size_t>(m_count)];
    std::string flagT, flagP;
    if (!reader.Word(entry.name) || !reader.Word(entry.secondName) || !reader.Number(entry.firstValue) ||
        !reader.Number(entry.firstValueA4) || !reader.Number(entry.staffCount) ||
        !reader.Number(entry.fourthValue) || !reader.Word(flagT) || !reader.Word(flagP)) {
      const TLoadResult damaged = reader.Damaged("template " + std::to_string(i + 1));
      entry = TSystemTemplate();
      return damaged;
    }
    entry.fileName = entry.name + ".zid";
    entry.tablature = flagT == "T";
    entry.percussion = flagP == "P";
    // A count the record cannot hold: the staves are read past and the template
    // left out, so the templates after it still line up.
    const bool fits = entry.staffCount >= 0 && entry.staffCount <= TSystemTemplate::kMaxStaves;
    for (int32_t s = 0; s < entry.staffCount; ++s) {
      TSystemTemplateStaff spare;
      TSystemTemplateStaff& staff = fits ? entry.staves[static_cast<size_t>(s)] : spare;
      if (!ReadStaff(reader, staff)) {
        const TLoadResult damaged =
            reader.Damaged("template " + std::to_string(i + 1) + ", staff " + std::to_string(s + 1));
        entry = TSystemTemplate();
        return damaged;
      }
    }
    if (fits) {
      ++m_count;
    } else {
      entry = TSystemTemplate();
    }
  }
  return TLoadResult::Loaded();
}

int CSystemTemplates::FindTemplateByName(const std::string& name) const {
  for (int i = 0; i < m_count; ++i) {
    if (m_templates[static_cast<size_t>(i)].name == name) return i;
  }
  return -1;
}

void DestroySystemTemplateArray(CSystemTemplates& table) {
  for (size_t i = table.m_templates.size(); i-- > 0;) table.m_templates[i] = TSystemTemplate();
  table.m_count = 0;
}

bool BuildSystemLayoutFromTemplate(TSystemLayout& layout, const CSystemTemplates& templates, int index,
                                   int paperKind) {
  if (index < 0 || index >= templates.GetCount()) return false;
  const TSystemTemplate& from = templates.GetTemplate(index);
  const bool a4 = paperKind == kPaperKindA4;
  // The reader keeps no count outside 0..32; the clamp keeps a table filled
  // some other way from reading past the record.
  const int count = from.staffCount < 0 ? 0 : std::min(from.staffCount, TSystemTemplate::kMaxStaves);
  layout.firstValue = static_cast<int16_t>(a4 ? from.firstValueA4 : from.firstValue);
  layout.staffCount = static_cast<uint16_t>(count);
  layout.thirdValue = static_cast<int16_t>(from.fourthValue);
  for (int j = 0; j < TSystemLayout::kMaxStaves; ++j) {
    TSystemLayoutStaff& staff = layout.staves[static_cast<size_t>(j)];
    if (j >= count) {
      staff = TSystemLayoutStaff();
      continue;
    }
    const TSystemTemplateStaff& source = from.staves[static_cast<size_t>(j)];
    // Wider template values keep their low bits.
    staff.a = static_cast<uint8_t>(a4 ? source.byteValueA4 : source.byteValue);
    staff.b = static_cast<uint8_t>(source.secondByte);
    staff.c = static_cast<int16_t>(a4 ? source.wordValueA4 : source.wordValue);
    staff.d = static_cast<int16_t>(source.code);
    staff.e = source.staffValueA;
    staff.f = source.staffValueB;
  }
  return true;
}

TNewScoreInfo::TNewScoreInfo() : title(LoadString(24613).substr(0, 15)) {
  part.insertClefs = 1;
  part.showTitle = 1;
  part.showComposer = 1;
}

void TNewScoreInfo::ResetStaffValues() {
  staffValuesA.fill(1);
  staffValuesB.fill(0);
}
