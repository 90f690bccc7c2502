/*
 * Edits and stores the lines of a text by byte position. Editing calls check their indices first,
 * and Init and Read both leave at least one line, so an editor has a line to work on.
 */
#include "notation/TextData.h"

#include <algorithm>
#include <cstdint>

#include "platform/text/TextConvert.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"

void CTextData::Init() {
  m_lines.assign(1, std::string());
  m_styleIndex = 0;
}

// True also with no lines at all; a line of spaces counts as text.
bool CTextData::IsEmpty() const {
  return std::all_of(m_lines.begin(), m_lines.end(), [](const std::string& line) { return line.empty(); });
}

void CTextData::InsertChar(int line, int position, char character) {
  if (!HasLine(line)) return;
  std::string& text = m_lines[static_cast<size_t>(line)];
  // A position equal to the length is allowed and appends; DeleteChar refuses it, as no character
  // stands there.
  if (position < 0 || static_cast<size_t>(position) > text.size()) return;
  text.insert(text.begin() + position, character);
}

void CTextData::DeleteChar(int line, int position) {
  if (!HasLine(line)) return;
  std::string& text = m_lines[static_cast<size_t>(line)];
  if (position < 0 || static_cast<size_t>(position) >= text.size()) return;
  text.erase(text.begin() + position);
}

// Takes the position before the line, unlike InsertChar. Cutting "Andante" at 3 leaves "And" and
// puts "ante" on the next line; positions beyond either end are clamped.
void CTextData::SplitLine(int position, int line) {
  if (!HasLine(line)) return;
  std::string& text = m_lines[static_cast<size_t>(line)];
  const size_t cut = std::min(text.size(), static_cast<size_t>(std::max(position, 0)));
  std::string rest = text.substr(cut);
  text.resize(cut);
  // The insertion can move the lines in memory, so the reference text must not be used after it.
  m_lines.insert(m_lines.begin() + line + 1, std::move(rest));
}

void CTextData::JoinLines(int line) {
  if (!HasLine(line) || !HasLine(line + 1)) return;
  m_lines[static_cast<size_t>(line)] += m_lines[static_cast<size_t>(line) + 1];
  m_lines.erase(m_lines.begin() + line + 1);
}

void CTextData::Write(CZidWriter& writer) const {
  // The count field has 16 bits, so at most 65535 lines are written.
  const size_t count = std::min<size_t>(m_lines.size(), 0xFFFF);
  writer.WriteU16(static_cast<uint16_t>(m_styleIndex));
  writer.WriteU16(static_cast<uint16_t>(count));
  for (size_t i = 0; i < count; ++i) writer.WriteStdString(m_lines[i], kEncodingUtf8);
}

void CTextData::Read(CZidReader& reader) {
  m_styleIndex = reader.ReadU16();
  const int count = reader.ReadU16();
  m_lines.clear();
  // A damaged count stops at the record's end.
  for (int i = 0; i < count && !reader.HasOverrun(); ++i) m_lines.push_back(reader.ReadStdString(kEncodingUtf8));
  if (m_lines.empty()) m_lines.emplace_back();
}
