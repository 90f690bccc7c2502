#include "score/file/ZidReader.h"

#include <cstring>

#include "platform/paths/ReadFile.h"
#include "platform/text/TextConvert.h"
#include "score/file/ZidWriter.h"

namespace {

// A negative count asks for more than any buffer holds, so it overruns.
size_t Count(int n) { return n < 0 ? static_cast<size_t>(-1) : static_cast<size_t>(n); }

}  // namespace

CZidReader::CZidReader(std::string fileName) : m_fileName(std::move(fileName)) {}

void CZidReader::InitFromWriter(const CZidWriter& writer) {
  writer.CopyBufferTo(*this);
  m_fileName.clear();
  m_magic = kZidMagic;
  m_version = kZidCurrentVersion;
}

void CZidReader::InitFromBytes(std::vector<uint8_t> bytes) {
  m_buffer = std::move(bytes);
  m_cursor = CByteCursor(m_buffer, EByteOrder::kBigEndian);
  m_recordEnd = -1;
}

TLoadResult CZidReader::LoadFile() {
  std::vector<uint8_t> bytes;
  // The stream's positions are 32-bit signed.
  TLoadResult result = ReadWholeFileResult(m_fileName, bytes, INT32_MAX, true);
  if (result.Ok()) InitFromBytes(std::move(bytes));
  return result;
}

void CZidReader::ReadHeader() {
  m_magic = ReadU32();
  m_version = ReadU16();
}

void CZidReader::SetRecordEnd(int32_t end) {
  m_recordEnd = end;
  if (end < 0) {
    m_cursor.ClearLimit();
  } else {
    m_cursor.SetLimit(static_cast<size_t>(end));
  }
}

int CZidReader::ReadNumber(void* destination, int n) {
  if (n != 1 && n != 2 && n != 4) return 0;
  const bool enough = n <= Remaining();
  const uint32_t value = m_cursor.ReadUnsigned(n);
  // Low-order bytes first in memory on this little-endian platform.
  std::memcpy(destination, &value, static_cast<size_t>(n));
  return enough ? n : 0;
}

uint8_t CZidReader::ReadU8() { return m_cursor.ReadU8(); }
uint16_t CZidReader::ReadU16() { return m_cursor.ReadU16(); }
uint32_t CZidReader::ReadU32() { return m_cursor.ReadU32(); }

void CZidReader::ReadBytes(void* destination, int n) {
  if (n <= 0) return;
  // A short read zeroes the destination and sets the overrun.
  (void)m_cursor.ReadBytes(destination, static_cast<size_t>(n));
}

// A short skip sets the overrun.
void CZidReader::Skip(int n) { (void)m_cursor.Skip(Count(n)); }

void CZidReader::SetPosition(int32_t position) {
  if (position < 0) position = 0;
  if (position > GetLength()) position = GetLength();
  m_cursor.Reposition(static_cast<size_t>(position));
}

std::string CZidReader::ReadTextBytes(int& storedEncoding) {
  storedEncoding = kEncodingWestern;
  if (m_version >= 583) storedEncoding = ReadU8();
  const std::span<const uint8_t> stored = m_cursor.Take(ReadU16());
  if (stored.empty()) return {};
  const char* start = reinterpret_cast<const char*>(stored.data());
  // The text ends at its first zero byte.
  return std::string(start, strnlen(start, stored.size()));
}

std::string CZidReader::ReadStdString(int wantedEncoding) {
  int stored = 0;
  std::string text = ReadTextBytes(stored);
  if (stored == wantedEncoding) return text;
  std::string converted;
  ConvertEncoding(text, stored, converted, wantedEncoding);
  return converted;
}

void CZidReader::ReadString(char* buffer, int size, int wantedEncoding) {
  if (size <= 0) {
    int stored = 0;
    ReadTextBytes(stored);
    return;
  }
  int stored = 0;
  std::string text = ReadTextBytes(stored);
  size_t cap = static_cast<size_t>(size - 1);
  std::string copied = text.substr(0, cap);
  if (stored != wantedEncoding) {
    std::string converted;
    ConvertEncoding(copied, stored, converted, wantedEncoding);
    // The converted text replaces the copied bytes only when it fits.
    if (converted.size() < static_cast<size_t>(size)) copied = converted;
  }
  std::memcpy(buffer, copied.data(), copied.size());
  buffer[copied.size()] = '\0';
}

std::vector<uint8_t> CZidReader::ReadBlock() {
  const std::span<const uint8_t> stored = m_cursor.Take(ReadU16());
  return std::vector<uint8_t>(stored.begin(), stored.end());
}

int CZidReader::ReadIdVector(std::vector<uint32_t>& ids) {
  int n = ReadU16();
  // Checked before resizing, so a damaged count cannot ask for a huge vector.
  if (n * 4 > Remaining()) {
    Skip(n * 4);
    ids.clear();
    return 0;
  }
  ids.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) ids[static_cast<size_t>(i)] = ReadU32();
  return n;
}

void CZidReader::ReadByteVector(std::vector<uint8_t>& bytes) {
  bytes = ReadBlock();
}
