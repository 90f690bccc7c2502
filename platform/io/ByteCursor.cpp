/*
 * Reads numbers and raw bytes from a span the cursor does not own, so the storage must stay alive
 * until Rebind replaces it. Non-empty reads first pass through Claim, which checks the request
 * against the bytes before the limit; the position advances by the requested length once the claim
 * is granted. A refused claim leaves the position at the limit or beyond, so further reads fail
 * until the position or limit changes.
 */
#include "platform/io/ByteCursor.h"

#include <algorithm>
#include <cstring>

void CByteCursor::Rebind(std::span<const uint8_t> bytes) {
  m_bytes = bytes;
  m_position = std::min(m_position, m_bytes.size());
}

void CByteCursor::SetLimit(std::size_t limit) {
  m_limit = limit;
}

void CByteCursor::SetError(std::size_t offset) {
  if (m_failed) return;
  m_failed = true;
  m_errorOffset = offset;
}

bool CByteCursor::Claim(std::size_t n) {
  if (n <= Remaining()) return true;
  SetError(m_position);
  // A limit set behind the position leaves it beyond Limit(); max keeps a failed read from moving
  // it backwards.
  m_position = std::max(m_position, Limit());
  return false;
}

uint32_t CByteCursor::ReadUnsigned(int n) {
  if (n < 1 || n > 4 || !Claim(static_cast<std::size_t>(n))) {
    if (n < 1 || n > 4) SetError(m_position);
    return 0;
  }
  const uint8_t* p = m_bytes.data() + m_position;
  uint32_t value = 0;
  for (int i = 0; i < n; ++i) {
    // The most significant byte is taken first: stored bytes 12 34 (hex) give 0x1234 big-endian,
    // and 0x3412 little-endian, where at runs 1, 0.
    const int at = m_order == EByteOrder::kBigEndian ? i : n - 1 - i;
    value = value << 8 | p[at];
  }
  m_position += static_cast<std::size_t>(n);
  return value;
}

uint8_t CByteCursor::ReadU8() { return static_cast<uint8_t>(ReadUnsigned(1)); }
uint16_t CByteCursor::ReadU16() { return static_cast<uint16_t>(ReadUnsigned(2)); }
uint32_t CByteCursor::ReadU32() { return ReadUnsigned(4); }

bool CByteCursor::ReadBytes(void* destination, std::size_t n) {
  if (n == 0) return true;
  if (!Claim(n)) {
    std::memset(destination, 0, n);
    return false;
  }
  std::memcpy(destination, m_bytes.data() + m_position, n);
  m_position += n;
  return true;
}

bool CByteCursor::Skip(std::size_t n) {
  if (!Claim(n)) return false;
  m_position += n;
  return true;
}

std::span<const uint8_t> CByteCursor::Peek(std::size_t n) {
  if (!Claim(n)) return {};
  return m_bytes.subspan(m_position, n);
}

std::span<const uint8_t> CByteCursor::Take(std::size_t n) {
  const std::span<const uint8_t> taken = Peek(n);
  if (taken.size() == n) m_position += n;
  return taken;
}

bool CByteCursor::Seek(std::size_t offset) {
  if (offset > Limit()) {
    SetError(offset);
    m_position = Limit();
    return false;
  }
  m_position = offset;
  return true;
}
