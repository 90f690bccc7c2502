#include "score/file/ZidReader.h"

#include <cstdio>
#include <cstring>

#include "platform/text/TextConvert.h"
#include "score/file/ZidWriter.h"

CZidReader::CZidReader(std::string fileName) : m_fileName(std::move(fileName)) {}

void CZidReader::InitFromWriter(const CZidWriter& writer) {
  writer.CopyBufferTo(*this);
  m_fileName.clear();
  m_magic = kZidMagic;
  m_version = kZidCurrentVersion;
}

void CZidReader::InitFromBytes(std::vector<uint8_t> bytes) {
  m_buffer = std::move(bytes);
  m_position = 0;
  m_overrun = false;
}

bool CZidReader::LoadFile() {
  std::FILE* f = std::fopen(m_fileName.c_str(), "rb");
  if (!f) return false;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  long size = ok ? std::ftell(f) : -1;
  // The stream's positions are 32-bit signed.
  ok = ok && size >= 0 && size <= INT32_MAX && std::fseek(f, 0, SEEK_SET) == 0;
  std::vector<uint8_t> bytes;
  if (ok) {
    bytes.resize(static_cast<size_t>(size));
    ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
  }
  std::fclose(f);
  if (!ok) return false;
  InitFromBytes(std::move(bytes));
  return true;
}

void CZidReader::ReadHeader() {
  m_magic = ReadU32();
  m_version = ReadU16();
}

bool CZidReader::Take(int n) {
  if (n < 0 || n > Remaining()) {
    m_position = GetRecordEnd();
    m_overrun = true;
    return false;
  }
  return true;
}

int CZidReader::ReadNumber(void* destination, int n) {
  if (n != 1 && n != 2 && n != 4) return 0;
  if (!Take(n)) {
    std::memset(destination, 0, static_cast<size_t>(n));
    return 0;
  }
  auto* out = static_cast<uint8_t*>(destination);
  // Low-order bytes first in memory on this little-endian platform.
  for (int i = 0; i < n; ++i) out[i] = m_buffer[static_cast<size_t>(m_position + n - 1 - i)];
  m_position += n;
  return n;
}

uint8_t CZidReader::ReadU8() {
  uint8_t v = 0;
  ReadNumber(&v, 1);
  return v;
}

uint16_t CZidReader::ReadU16() {
  uint16_t v = 0;
  ReadNumber(&v, 2);
  return v;
}

uint32_t CZidReader::ReadU32() {
  uint32_t v = 0;
  ReadNumber(&v, 4);
  return v;
}

void CZidReader::ReadBytes(void* destination, int n) {
  if (n <= 0) return;
  if (!Take(n)) {
    std::memset(destination, 0, static_cast<size_t>(n));
    return;
  }
  std::memcpy(destination, m_buffer.data() + m_position, static_cast<size_t>(n));
  m_position += n;
}

void CZidReader::Skip(int n) {
  if (Take(n)) m_position += n;
}

void CZidReader::SetPosition(int32_t position) {
  if (position < 0) position = 0;
  if (position > GetLength()) position = GetLength();
  m_position = position;
}

std::string CZidReader::ReadTextBytes(int& storedEncoding) {
  storedEncoding = kEncodingWestern;
  if (m_version >= 583) storedEncoding = ReadU8();
  int n = ReadU16();
  if (!Take(n)) return {};
  const char* start = reinterpret_cast<const char*>(m_buffer.data() + m_position);
  m_position += n;
  // The text ends at its first zero byte.
  size_t len = strnlen(start, static_cast<size_t>(n));
  return std::string(start, len);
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
  int n = ReadU16();
  std::vector<uint8_t> out;
  if (!Take(n)) return out;
  out.assign(m_buffer.begin() + m_position, m_buffer.begin() + m_position + n);
  m_position += n;
  return out;
}

int CZidReader::ReadIdVector(std::vector<uint32_t>& ids) {
  int n = ReadU16();
  // Checked before resizing, so a damaged count cannot ask for a huge vector.
  if (n * 4 > Remaining()) {
    Take(n * 4);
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
