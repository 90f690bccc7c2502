/*
 * Keeps a table of instrument templates with a fixed capacity, in which the first m_count records
 * are in use. The constructor fills it from the user's file or else from the built-in table. Names
 * are stored as fixed Western code-page buffers and pass in and out as UTF-8 through CopyName and
 * NameOf. AddOrFind and MergeFrom bring in records from another table, using FindIdentical so that
 * an equal record is not added twice.
 */
#include "instruments/templates/InstrumentTemplates.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "instruments/templates/NameBanks.h"
#include "platform/strings/StringTable.h"
#include "platform/text/TextConvert.h"

namespace {

constexpr long kNewTemplateNameId = 24737;  // "Piano"

// Copies a UTF-8 text into a fixed buffer of Western code-page characters,
// cut to the buffer and always terminated.
template <size_t N>
void CopyName(char (&buffer)[N], std::string_view text) {
  std::string western;
  ConvertFromUtf8(std::string(text), kEncodingWestern, western);
  std::memset(buffer, 0, N);
  // At most N - 1 bytes are copied over the zeroed buffer, so the last byte stays zero and nothing
  // of a longer old name remains.
  std::memcpy(buffer, western.data(), std::min(western.size(), N - 1));
}

// The buffer's text in UTF-8.
template <size_t N>
std::string NameOf(const char (&buffer)[N]) {
  std::string text;
  // strnlen stops at the buffer's size, so a buffer without a terminator is not read past its end.
  ConvertToUtf8(std::string(buffer, strnlen(buffer, N)), kEncodingWestern, text);
  return text;
}

// Names are compared as text, so bytes after the terminator don't count. The index is left out
// because equal templates may stand at different places in two tables.
bool SameTemplate(const TInstrumentTemplate& a, const TInstrumentTemplate& b) {
  return NameOf(a.name) == NameOf(b.name) && NameOf(a.shortName) == NameOf(b.shortName) &&
         a.program == b.program && a.transpose == b.transpose && a.color == b.color &&
         a.percussion == b.percussion;
}

}  // namespace

CInstrumentTemplates::CInstrumentTemplates() {
  if (LoadUserFile()) return;
  // The built-in table is part of the program; it always parses.
  [[maybe_unused]] bool builtIn = LoadBuiltIn();
  // LoadBuiltIn is called outside the assert because a build with NDEBUG drops the assert's whole
  // expression.
  assert(builtIn);
}

std::string CInstrumentTemplates::GetName(int i) const {
  return IsValidIndex(i) ? NameOf(GetRecord(i).name) : std::string();
}

std::string CInstrumentTemplates::GetInstrumentShortName(int i) const {
  return IsValidIndex(i) ? NameOf(GetRecord(i).shortName) : std::string();
}

void CInstrumentTemplates::SetName(int i, std::string_view text) {
  if (TInstrumentTemplate* r = Record(i)) CopyName(r->name, text);
}

void CInstrumentTemplates::SetShortName(int i, std::string_view text) {
  if (TInstrumentTemplate* r = Record(i)) CopyName(r->shortName, text);
}

void CInstrumentTemplates::SetProgram(int i, int program) {
  if (TInstrumentTemplate* r = Record(i)) r->program = static_cast<int16_t>(program);
}

void CInstrumentTemplates::SetTranspose(int i, int transpose) {
  if (TInstrumentTemplate* r = Record(i)) r->transpose = static_cast<int16_t>(transpose);
}

void CInstrumentTemplates::SetColor(int i, uint32_t color) {
  if (TInstrumentTemplate* r = Record(i)) r->color = color;
}

void CInstrumentTemplates::SetPercussion(int i, bool percussion) {
  // Stored as exactly 0 or 1, since SameTemplate compares the field by value.
  if (TInstrumentTemplate* r = Record(i)) r->percussion = percussion ? 1 : 0;
}

std::string CInstrumentTemplates::GetProgramName(int i) const {
  return IsValidIndex(i) ? LoadInstrumentName(GetRecord(i).program, m_instrumentBank) : std::string();
}

std::string CInstrumentTemplates::GetDrumSetName(int i) const {
  // The program number that GetProgramName looks up in m_instrumentBank is here an entry of
  // m_drumBank.
  return IsValidIndex(i) ? LoadBankEntryName(GetRecord(i).program, m_drumBank) : std::string();
}

int CInstrumentTemplates::InitRecord(int i) {
  // The limit is the capacity, not m_count, so a slot can be set up whether or not it is in use
  // yet.
  if (i < 0 || i >= kCapacity) return -1;
  TInstrumentTemplate& r = m_records[static_cast<size_t>(i)];
  r.index = static_cast<int16_t>(i);
  CopyName(r.shortName, LoadString(kNewTemplateNameId));
  // Copied from the stored short name, so both names start out with the same text even if the
  // short buffer cut it.
  CopyName(r.name, NameOf(r.shortName));
  r.program = 0;
  r.transpose = 0;
  r.percussion = 0;
  return i;
}

int CInstrumentTemplates::AddRecord() {
  if (m_count >= kCapacity) return -1;
  ++m_count;
  return InitRecord(m_count - 1);
}

int CInstrumentTemplates::FindIdentical(const CInstrumentTemplates& other, int i) const {
  if (!other.IsValidIndex(i)) return -1;
  const TInstrumentTemplate& wanted = other.GetRecord(i);
  for (int k = 0; k < m_count; ++k) {
    if (SameTemplate(GetRecord(k), wanted)) return k;
  }
  return -1;
}

int CInstrumentTemplates::AddOrFind(const CInstrumentTemplates& other, int i) {
  // The search comes before the capacity test, so a full table still finds an equal record.
  // Otherwise found is -1 and is returned as the failure.
  int found = FindIdentical(other, i);
  if (found >= 0 || !other.IsValidIndex(i) || m_count >= kCapacity) return found;
  int k = m_count++;
  m_records[static_cast<size_t>(k)] = other.GetRecord(i);
  // The copy carries its index from the other table. Record 5 placed in slot 12 must become 12.
  m_records[static_cast<size_t>(k)].index = static_cast<int16_t>(k);
  return k;
}

void CInstrumentTemplates::MergeFrom(const CInstrumentTemplates& other, std::vector<int>& indices) {
  indices.assign(static_cast<size_t>(other.GetCount()), -1);
  // Entry i tells where the other table's record i now stands, or -1 if there was no room. Two
  // equal records there get the same slot, because the second finds the one just added.
  for (int i = 0; i < other.GetCount(); ++i) indices[static_cast<size_t>(i)] = AddOrFind(other, i);
}

int CInstrumentTemplates::FindByProgramAndName(std::string_view name, int program) const {
  for (int k = 0; k < m_count; ++k) {
    const TInstrumentTemplate& r = GetRecord(k);
    // The comparison is exact and uses the stored text, so a name that was cut to fit its buffer
    // is not found under its full form.
    if (r.program == program && NameOf(r.name) == name) return k;
  }
  return -1;
}
