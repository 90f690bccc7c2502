#include "import/buffer/MidiByteBuffer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/strings/StringTable.h"

CMidiByteBuffer::CMidiByteBuffer(std::string path) : m_path(std::move(path)) {}

CMidiByteBuffer::CMidiByteBuffer(int32_t count, const uint8_t* bytes) {
  SetLength(count);
  if (m_length > 0 && bytes) std::memcpy(m_data, bytes, static_cast<size_t>(m_length));
  m_cursor = m_data;
}

CMidiByteBuffer::CMidiByteBuffer(const std::vector<uint8_t>& bytes)
    : CMidiByteBuffer(static_cast<int32_t>(std::min<size_t>(bytes.size(), std::numeric_limits<int32_t>::max())),
                      bytes.data()) {}

CMidiByteBuffer::~CMidiByteBuffer() { delete[] m_data; }

bool CMidiByteBuffer::SetLength(int32_t length) {
  if (length <= 0) {
    delete[] m_data;
    m_data = m_cursor = nullptr;
    m_length = m_capacity = 0;
    return true;
  }
  if (length <= m_capacity && length >= m_capacity / 2) {
    m_length = length;
    if (GetOffset() > m_length) m_cursor = m_data + m_length;
    return true;
  }
  int32_t capacity = length;
  if (length > m_capacity) {
    const int64_t doubled = int64_t{m_capacity} * 2;
    capacity = static_cast<int32_t>(
        std::min<int64_t>(std::max<int64_t>(doubled, length), std::numeric_limits<int32_t>::max()));
  }
  auto* data = new uint8_t[static_cast<size_t>(capacity)];
  const int32_t offset = GetOffset();
  if (m_data) std::memcpy(data, m_data, static_cast<size_t>(std::min(m_length, length)));
  delete[] m_data;
  m_data = data;
  m_length = length;
  m_capacity = capacity;
  m_cursor = m_data + std::min(offset, length);
  return true;
}

bool CMidiByteBuffer::EnsureRoom(int32_t count) {
  if (count <= GetRemaining()) return true;
  const int64_t wanted = int64_t{GetOffset()} + count;
  if (wanted > std::numeric_limits<int32_t>::max()) return false;
  return SetLength(static_cast<int32_t>(wanted));
}

void CMidiByteBuffer::SetOffset(int32_t offset) {
  if (!m_data) return;
  m_cursor = m_data + std::clamp(offset, 0, m_length);
}

bool CMidiByteBuffer::Read(int32_t count, uint8_t* destination) {
  if (count < 0 || GetRemaining() < count) return false;
  if (count > 0) {
    std::memcpy(destination, m_cursor, static_cast<size_t>(count));
    m_cursor += count;
  }
  return true;
}

bool CMidiByteBuffer::ReadByte(uint8_t& byte) { return Read(1, &byte); }

std::string CMidiByteBuffer::ReadString(int32_t count) {
  if (count <= 0 || GetRemaining() < count) return {};
  std::string text(reinterpret_cast<const char*>(m_cursor), static_cast<size_t>(count));
  m_cursor += count;
  return text;
}

uint32_t CMidiByteBuffer::ReadU32LE() {
  uint8_t bytes[4];
  if (!Read(4, bytes)) return 0;
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

bool CMidiByteBuffer::ReadChunkHeader(uint32_t expectedId, uint32_t& length) {
  uint8_t bytes[8];
  const int32_t start = GetOffset();
  if (!Read(8, bytes)) return false;
  const auto bigEndian = [](const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
  };
  if (bigEndian(bytes) != expectedId) {
    SetOffset(start);
    return false;
  }
  length = bigEndian(bytes + 4);
  return true;
}

int32_t CMidiByteBuffer::ReadVarLen(bool* ok) {
  // Unsigned arithmetic: more than four bytes wrap instead of overflowing.
  uint32_t value = 0;
  uint8_t byte = 0;
  bool complete = false;
  while (ReadByte(byte)) {
    value = value * 128u + (byte & 0x7Fu);
    if (!(byte & 0x80)) {
      complete = true;
      break;
    }
  }
  if (ok) *ok = complete;
  return static_cast<int32_t>(value);
}

bool CMidiByteBuffer::Write(int32_t count, const uint8_t* source) {
  if (count < 0) return false;
  if (count == 0) return true;
  if (!EnsureRoom(count)) return false;
  std::memcpy(m_cursor, source, static_cast<size_t>(count));
  m_cursor += count;
  return true;
}

bool CMidiByteBuffer::WriteByte(uint8_t byte) { return Write(1, &byte); }

bool CMidiByteBuffer::WriteString(const std::string& text) {
  if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return false;
  return Write(static_cast<int32_t>(text.size()), reinterpret_cast<const uint8_t*>(text.data()));
}

bool CMidiByteBuffer::WriteU16BE(uint32_t value) {
  const uint8_t bytes[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  return Write(2, bytes);
}

bool CMidiByteBuffer::WriteU32BE(uint32_t value) { return WriteU16BE(value >> 16) && WriteU16BE(value & 0xFFFF); }

bool CMidiByteBuffer::WriteVarLen(int32_t value) {
  if (value < 0) return WriteByte(static_cast<uint8_t>(value & 0x7F));
  uint8_t bytes[5];
  int count = 0;
  auto rest = static_cast<uint32_t>(value);
  bytes[4] = static_cast<uint8_t>(rest & 0x7F);
  count = 1;
  rest >>= 7;
  while (rest) {
    bytes[4 - count] = static_cast<uint8_t>(0x80 | (rest & 0x7F));
    ++count;
    rest >>= 7;
  }
  return Write(count, bytes + 5 - count);
}

bool CMidiByteBuffer::LoadFile() {
  std::FILE* file = std::fopen(m_path.c_str(), "rb");
  if (!file) return false;
  long size = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  if (size < 0 || size > std::numeric_limits<int32_t>::max() || std::fseek(file, 0, SEEK_SET) != 0) {
    std::fclose(file);
    return false;
  }
  SetLength(static_cast<int32_t>(size));
  // A file that shrank meanwhile keeps only what could be read.
  const size_t read = m_data ? std::fread(m_data, 1, static_cast<size_t>(size), file) : 0;
  std::fclose(file);
  SetLength(static_cast<int32_t>(read));
  m_cursor = m_data;
  return true;
}

void CMidiByteBuffer::SetError(long stringId) { m_error = LoadString(stringId); }

std::vector<uint8_t> CMidiByteBuffer::GetBytes() const {
  return m_data ? std::vector<uint8_t>(m_data, m_data + m_length) : std::vector<uint8_t>{};
}
