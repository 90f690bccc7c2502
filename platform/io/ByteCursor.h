#pragma once
// A checked reader over bytes that came from outside: numbers of a fixed byte
// order, raw bytes and skips, each checked against what remains before the
// limit (the end of the bytes, or of the record being read). A read that
// wants more than remains reads nothing (numbers come back 0, a destination
// is zeroed), moves the position to the limit and sets the error, which stays
// set and keeps the offset where the first failing read began: a reader may
// read a whole header and check once, and still say where the damage is.

#include <cstddef>
#include <cstdint>
#include <span>

enum class EByteOrder { kLittleEndian, kBigEndian };

class CByteCursor {
 public:
  CByteCursor() = default;
  CByteCursor(std::span<const uint8_t> bytes, EByteOrder order) : m_bytes(bytes), m_order(order) {}

  // Points the cursor at other storage holding the same bytes (a buffer that
  // grew); the position, limit and error stay, clamped to the new length.
  void Rebind(std::span<const uint8_t> bytes);

  uint8_t ReadU8();
  uint16_t ReadU16();
  uint32_t ReadU32();
  int16_t ReadI16() { return static_cast<int16_t>(ReadU16()); }
  int32_t ReadI32() { return static_cast<int32_t>(ReadU32()); }
  // A number of n bytes (1 to 4) in the cursor's byte order.
  uint32_t ReadUnsigned(int n);
  // n bytes in stored order; false when fewer remain.
  [[nodiscard]] bool ReadBytes(void* destination, std::size_t n);
  [[nodiscard]] bool Skip(std::size_t n);
  // The next n bytes without moving, or an empty span (and the error) when
  // fewer remain.
  std::span<const uint8_t> Peek(std::size_t n);
  // Takes n bytes, answering them as Peek does.
  std::span<const uint8_t> Take(std::size_t n);

  std::size_t Tell() const { return m_position; }
  // Moves to an offset; one beyond the limit is an error and stops at it.
  [[nodiscard]] bool Seek(std::size_t offset);
  // Moves to an offset the caller chose itself (a record's end that its
  // header gave), clamped to the bytes; no error.
  void Reposition(std::size_t offset) { m_position = offset < m_bytes.size() ? offset : m_bytes.size(); }
  std::size_t Size() const { return m_bytes.size(); }
  // Bytes before the limit.
  std::size_t Remaining() const { return m_position < Limit() ? Limit() - m_position : 0; }
  bool AtEnd() const { return m_position >= Limit(); }
  std::span<const uint8_t> Bytes() const { return m_bytes; }

  // Reads stop at limit (clamped to the bytes) until ClearLimit; the position
  // stays where it is.
  void SetLimit(std::size_t limit);
  void ClearLimit() { m_limit = kNoLimit; }
  std::size_t Limit() const { return m_limit < m_bytes.size() ? m_limit : m_bytes.size(); }

  EByteOrder Order() const { return m_order; }
  void SetOrder(EByteOrder order) { m_order = order; }

  bool HasError() const { return m_failed; }
  // Where the first failing read began; meaningful while HasError.
  std::size_t ErrorOffset() const { return m_errorOffset; }
  // Marks the bytes at offset as damaged for a reason the caller found (a
  // count or a tag that cannot be); the first mark stays.
  void SetError(std::size_t offset);
  void ClearError() { m_failed = false; }

 private:
  static constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);
  // True when n bytes remain; else the error at the position, which moves to
  // the limit.
  bool Claim(std::size_t n);

  std::span<const uint8_t> m_bytes;
  EByteOrder m_order = EByteOrder::kLittleEndian;
  std::size_t m_position = 0;
  std::size_t m_limit = kNoLimit;
  std::size_t m_errorOffset = 0;
  bool m_failed = false;
};
