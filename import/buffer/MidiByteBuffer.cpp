/*
 * Holds bytes in one heap array and moves a single cursor, the reader's position, over them for
 * reads and writes alike. Reads ask Remains before they touch the reader, so a short one leaves
 * the cursor in place and marks where it began. Writes go through Write, which has EnsureRoom
 * lengthen the array by way of SetLength. Since SetLength may replace the array, it must rebind
 * the reader whenever place or length changes.
 */
#include "import/buffer/MidiByteBuffer.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/paths/ReadFile.h"
#include "platform/strings/StringTable.h"

CMidiByteBuffer::CMidiByteBuffer(std::string path) : m_path(std::move(path)) {}

CMidiByteBuffer::CMidiByteBuffer(int32_t count, const uint8_t* bytes) {
  SetLength(count);
  if (m_length > 0 && bytes) std::memcpy(m_data, bytes, static_cast<size_t>(m_length));
  m_reader.Reposition(0);
}

// The size is capped before the cast, so a vector beyond the int32_t range gives its first bytes
// rather than a negative count.
CMidiByteBuffer::CMidiByteBuffer(const std::vector<uint8_t>& bytes)
    : CMidiByteBuffer(static_cast<int32_t>(std::min<size_t>(bytes.size(), std::numeric_limits<int32_t>::max())),
                      bytes.data()) {}

CMidiByteBuffer::~CMidiByteBuffer() { delete[] m_data; }

bool CMidiByteBuffer::SetLength(int32_t length) {
  if (length <= 0) {
    delete[] m_data;
    m_data = nullptr;
    m_length = m_capacity = 0;
    Rebind();
    return true;
  }
  // With a capacity of 100, lengths 50 to 100 reuse the array, 49 moves to an array of exactly 49,
  // and 101 moves to one of 200. Bytes gained by a longer length have no set value until they are
  // written.
  if (length <= m_capacity && length >= m_capacity / 2) {
    m_length = length;
    Rebind();
    return true;
  }
  int32_t capacity = length;
  if (length > m_capacity) {
    const int64_t doubled = int64_t{m_capacity} * 2;
    capacity = static_cast<int32_t>(
        std::min<int64_t>(std::max<int64_t>(doubled, length), std::numeric_limits<int32_t>::max()));
  }
  auto* data = new uint8_t[static_cast<size_t>(capacity)];
  // Taken before the reader is rebound and set again afterwards, so that growth in the middle of a
  // series of writes does not lose the place.
  const int32_t offset = GetOffset();
  if (m_data) std::memcpy(data, m_data, static_cast<size_t>(std::min(m_length, length)));
  delete[] m_data;
  m_data = data;
  m_length = length;
  m_capacity = capacity;
  Rebind();
  m_reader.Reposition(static_cast<size_t>(std::min(offset, length)));
  return true;
}

// Raises the length itself, not just the capacity, to cursor plus count. With length 10 and cursor
// 8, five bytes need length 13; two bytes fit and change nothing. The sum is made in 64 bits so
// that the range check sees the true value.
bool CMidiByteBuffer::EnsureRoom(int32_t count) {
  if (count <= GetRemaining()) return true;
  const int64_t wanted = int64_t{GetOffset()} + count;
  if (wanted > std::numeric_limits<int32_t>::max()) return false;
  return SetLength(static_cast<int32_t>(wanted));
}

bool CMidiByteBuffer::Remains(int32_t count) {
  if (count <= GetRemaining()) return true;
  m_reader.SetError(m_reader.Tell());
  return false;
}

void CMidiByteBuffer::SetOffset(int32_t offset) {
  if (!m_data) return;
  m_reader.Reposition(static_cast<size_t>(std::clamp(offset, 0, m_length)));
}

bool CMidiByteBuffer::Read(int32_t count, uint8_t* destination) {
  // Remains would let a negative count pass, and the cast below would turn it into a huge size.
  if (count < 0) return false;
  // A short read keeps the destination as it was.
  if (!Remains(count)) return false;
  return m_reader.ReadBytes(destination, static_cast<size_t>(count));
}

bool CMidiByteBuffer::ReadByte(uint8_t& byte) { return Read(1, &byte); }

std::string CMidiByteBuffer::ReadString(int32_t count) {
  if (count <= 0) return {};
  if (!Remains(count)) return {};
  const std::span<const uint8_t> bytes = m_reader.Take(static_cast<size_t>(count));
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

uint32_t CMidiByteBuffer::ReadU32LE() {
  if (!Remains(4)) return 0;
  // RIFF sizes are little-endian, the chunks inside big-endian.
  m_reader.SetOrder(EByteOrder::kLittleEndian);
  const uint32_t value = m_reader.ReadU32();
  // ReadChunkHeader relies on the order the reader is left in, so big-endian must be back before
  // returning.
  m_reader.SetOrder(EByteOrder::kBigEndian);
  return value;
}

bool CMidiByteBuffer::ReadChunkHeader(uint32_t expectedId, uint32_t& length) {
  const int32_t start = GetOffset();
  if (!Remains(8)) return false;
  if (m_reader.ReadU32() != expectedId) {
    // Going back lets the caller try another id at the same place. A differing id marks no read
    // failure, unlike a header cut short, and in both cases length keeps its old value.
    SetOffset(start);
    return false;
  }
  length = m_reader.ReadU32();
  return true;
}

int32_t CMidiByteBuffer::ReadVarLen(bool* ok) {
  // Unsigned arithmetic: more than four bytes wrap instead of overflowing.
  uint32_t value = 0;
  uint8_t byte = 0;
  bool complete = false;
  while (ReadByte(byte)) {
    // The bytes 81 48 (hex) give 1 * 128 + 72 = 200; the clear top bit of the second ends the
    // quantity.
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
  // An empty buffer has no array, so a zero count must not reach the copy.
  if (count == 0) return true;
  if (!EnsureRoom(count)) return false;
  // m_data may be used only after EnsureRoom, which can free the old array; for the same reason
  // source must not point into this buffer.
  std::memcpy(m_data + GetOffset(), source, static_cast<size_t>(count));
  m_reader.Reposition(static_cast<size_t>(GetOffset() + count));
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
  // Five groups of seven bits cover the 31 bits of a non-negative value. They are filled from the
  // back, lowest group first: 200 puts 48 (hex) in the last place and 81 before it, and the write
  // starts at that 81.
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

TLoadResult CMidiByteBuffer::LoadFile() {
  std::vector<uint8_t> bytes;
  // A file that shrank meanwhile keeps only what could be read.
  TLoadResult result = ReadWholeFileResult(m_path, bytes, std::numeric_limits<int32_t>::max());
  // A failed read returns before the buffer is touched, so the earlier bytes and cursor remain.
  if (!result.Ok()) return result;
  SetLength(static_cast<int32_t>(bytes.size()));
  if (!bytes.empty()) std::memcpy(m_data, bytes.data(), bytes.size());
  m_reader.Reposition(0);
  // A short read noted on the earlier bytes says nothing about the new ones.
  m_reader.ClearError();
  return result;
}

void CMidiByteBuffer::SetError(long stringId) { m_error = LoadString(stringId); }

std::vector<uint8_t> CMidiByteBuffer::GetBytes() const {
  return m_data ? std::vector<uint8_t>(m_data, m_data + m_length) : std::vector<uint8_t>{};
}
