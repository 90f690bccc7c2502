/*
 * Keeps a settings file in memory as TIniSections, answers reads from that copy and writes changes
 * back to disk. A lone write reads the file again and changes one value in it, so that what others
 * stored before then is kept. Between BeginUpdate and its matching EndUpdate, writes change memory
 * alone and the file is saved once at the end. When a save fails, the earlier sections are put
 * back, so that memory does not hold what the disk refused.
 */
#include "platform/registry/RegistryFile.h"

#include "platform/paths/AtomicFile.h"
#include "platform/paths/ReadFile.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace {

std::optional<int64_t> ParseNumber(const std::string& text) {
  size_t b = 0;
  size_t e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  const char* first = text.data() + b;
  const char* last = text.data() + e;
  // from_chars accepts a minus sign but no plus sign.
  if (first != last && *first == '+') ++first;
  int64_t value = 0;
  auto [ptr, ec] = std::from_chars(first, last, value);
  // Comparing ptr with last refuses trailing text, as in "12abc".
  if (ec != std::errc() || ptr != last || first == last) return std::nullopt;
  // The range joins signed and unsigned 32-bit values, -2147483648 to 4294967295, because GetInt
  // and GetDword share this parser.
  if (value < INT32_MIN || value > static_cast<int64_t>(UINT32_MAX)) return std::nullopt;
  return value;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

CRegistryFile::CRegistryFile(std::filesystem::path path) : m_path(std::move(path)) {
  // A file that exists but cannot be read leaves the store empty, and every
  // write then refuses to replace that file.
  (void)Reload();
}

TLoadResult CRegistryFile::Reload() {
  std::optional<TIniSections> read = ReadFile(m_loadResult);
  // After a failed read the sections held so far stay in use.
  if (read) m_sections = std::move(*read);
  return m_loadResult;
}

std::optional<TIniSections> CRegistryFile::ReadFile(TLoadResult& result) const {
  result = TLoadResult::Loaded();
  std::error_code ec;
  if (!std::filesystem::exists(m_path, ec)) {
    // A file that does not exist counts as an empty store read successfully, which lets the first
    // write create it. An error while looking is a failure instead.
    if (!ec) return TIniSections{};
    result = TLoadResult::CannotOpen(ec.value());
    return std::nullopt;
  }
  std::vector<uint8_t> bytes;
  result = ReadWholeFileResult(m_path.string(), bytes);
  if (!result.Ok()) return std::nullopt;
  return ParseIniText(std::string(bytes.begin(), bytes.end()));
}

const std::string* CRegistryFile::Find(const std::string& section, const std::string& name) const {
  return FindIniValue(m_sections, section, name);
}

std::optional<std::string> CRegistryFile::GetString(const std::string& section, const std::string& name) const {
  const std::string* v = Find(section, name);
  if (!v) return std::nullopt;
  return *v;
}

int32_t CRegistryFile::GetInt(const std::string& section, const std::string& name, int32_t fallback) const {
  // The round trip through uint32_t keeps the bits: a stored "-5" becomes 4294967291 and then -5
  // again. A stored "4294967295" therefore reads as -1.
  return static_cast<int32_t>(GetDword(section, name, static_cast<uint32_t>(fallback)));
}

uint32_t CRegistryFile::GetDword(const std::string& section, const std::string& name, uint32_t fallback) const {
  const std::string* v = Find(section, name);
  if (!v) return fallback;
  std::optional<int64_t> number = ParseNumber(*v);
  if (!number) return fallback;
  return static_cast<uint32_t>(*number);
}

bool CRegistryFile::GetBinary(const std::string& section, const std::string& name,
                              std::vector<uint8_t>& bytes) const {
  const std::string* v = Find(section, name);
  if (!v || v->size() % 2 != 0) return false;
  // Decoded into a buffer of its own, so bytes is unchanged when a later digit turns out bad. An
  // empty stored text is a valid value of zero bytes.
  std::vector<uint8_t> out(v->size() / 2);
  for (size_t i = 0; i < out.size(); ++i) {
    int hi = HexDigit((*v)[2 * i]);
    int lo = HexDigit((*v)[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    out[i] = static_cast<uint8_t>(hi << 4 | lo);
  }
  bytes = std::move(out);
  return true;
}

bool CRegistryFile::WriteString(const std::string& section, const std::string& name, const std::string& value) {
  return Write(section, name, value);
}

bool CRegistryFile::WriteInt(const std::string& section, const std::string& name, int32_t value) {
  return Write(section, name, std::to_string(value));
}

bool CRegistryFile::WriteDword(const std::string& section, const std::string& name, uint32_t value) {
  return Write(section, name, std::to_string(value));
}

// Two digits a byte, high half first, as GetBinary expects: 79 is written as "4f".
bool CRegistryFile::WriteBinary(const std::string& section, const std::string& name, const void* bytes, size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  const auto* in = static_cast<const uint8_t*>(bytes);
  std::string text;
  text.reserve(2 * n);
  for (size_t i = 0; i < n; ++i) {
    text += kDigits[in[i] >> 4];
    text += kDigits[in[i] & 0xF];
  }
  return Write(section, name, text);
}

bool CRegistryFile::Write(const std::string& section, const std::string& name, const std::string& text) {
  // Checked before anything changes, since a bad name could read back as another name or another
  // kind of line.
  if (!IsValidIniSectionName(section) || !IsValidIniValueName(name)) return false;
  // Here true means only that the value is in memory; whether it reached the disk is the answer of
  // the outermost EndUpdate.
  if (m_updateDepth > 0) {
    SetIniValue(m_sections, section, name, text);
    m_updatePending = true;
    return true;
  }
  // Refuse rather than overwrite a file that exists but cannot be read.
  TLoadResult read;
  std::optional<TIniSections> current = ReadFile(read);
  if (!current) return false;
  SetIniValue(*current, section, name, text);
  TIniSections previous = std::move(m_sections);
  // SaveFile formats m_sections, so the new sections must be in place before it runs; the old ones
  // are held aside for a failure.
  m_sections = std::move(*current);
  if (SaveFile()) return true;
  m_sections = std::move(previous);
  return false;
}

void CRegistryFile::BeginUpdate() {
  // Updates nest, and only the outermost one reloads and takes the snapshot. Begin, Begin, End,
  // End takes the depth through 1, 2, 1, 0, and the save comes at 0.
  if (m_updateDepth++ > 0) return;
  m_updatePending = false;
  // Remembered because EndUpdate saves without reading the file again.
  m_updateReadable = Reload().Ok();
  m_beforeUpdate = m_sections;
}

bool CRegistryFile::EndUpdate() {
  // The zero test comes first so that an EndUpdate without a BeginUpdate does not take the depth
  // below zero. An inner EndUpdate answers true before anything is saved.
  if (m_updateDepth == 0 || --m_updateDepth > 0) return true;
  TIniSections before = std::move(m_beforeUpdate);
  m_beforeUpdate = {};
  if (!m_updatePending) return true;
  m_updatePending = false;
  // A file that could not be read is not overwritten.
  if (m_updateReadable && SaveFile()) return true;
  // Undoes every write of the whole update, those of nested updates included.
  m_sections = std::move(before);
  return false;
}

bool CRegistryFile::SaveFile() const {
  std::error_code ec;
  // A bare file name has no folder to create. The error is not looked at, as the result of the
  // write below decides.
  if (m_path.has_parent_path()) std::filesystem::create_directories(m_path.parent_path(), ec);
  return WriteFileAtomically(m_path.string(), FormatIniText(m_sections));
}
