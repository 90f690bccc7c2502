#pragma once
// A growable byte array with one cursor for reading and writing: the Standard
// MIDI File reader decodes a whole file from it, and every MIDI event writes
// its file form into one. Reads go through a checked byte cursor: each stops
// at the length and reports a short read instead of looking past it, and the
// first short read's offset is kept.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/io/ByteCursor.h"
#include "platform/io/LoadResult.h"

class CMidiByteBuffer {
 public:
  explicit CMidiByteBuffer(std::string path = {});
  CMidiByteBuffer(int32_t count, const uint8_t* bytes);
  explicit CMidiByteBuffer(const std::vector<uint8_t>& bytes);
  ~CMidiByteBuffer();
  CMidiByteBuffer(const CMidiByteBuffer&) = delete;
  CMidiByteBuffer& operator=(const CMidiByteBuffer&) = delete;

  // Shrinks only below half the capacity, grows by doubling; a cursor past
  // the new length comes back to it.
  bool SetLength(int32_t length);
  bool EnsureRoom(int32_t count);

  bool Read(int32_t count, uint8_t* destination);
  bool ReadByte(uint8_t& byte);
  // Exactly count bytes, zero bytes included; empty when fewer remain.
  std::string ReadString(int32_t count);
  // 0 when fewer than four bytes remain.
  uint32_t ReadU32LE();
  // False when fewer than eight bytes remain or the id differs; the cursor
  // then stays.
  bool ReadChunkHeader(uint32_t expectedId, uint32_t& length);
  // One variable-length quantity. A quantity cut off by the end reads what
  // is there and sets ok to false; a long one wraps without overflow.
  int32_t ReadVarLen(bool* ok = nullptr);

  bool Write(int32_t count, const uint8_t* source);
  bool WriteByte(uint8_t byte);
  bool WriteString(const std::string& text);
  bool WriteU16BE(uint32_t value);
  bool WriteU32BE(uint32_t value);
  bool WriteVarLen(int32_t value);

  // Reads the whole file named by the path; the cursor stands at the start.
  TLoadResult LoadFile();
  void SetError(long stringId);
  std::string GetErrorText() const { return m_error; }
  const std::string& GetPath() const { return m_path; }

  const uint8_t* GetData() const { return m_data; }
  int32_t GetLength() const { return m_length; }
  int32_t GetCapacity() const { return m_capacity; }
  int32_t GetOffset() const { return static_cast<int32_t>(m_reader.Tell()); }
  // Clamped to the bytes in use.
  void SetOffset(int32_t offset);
  int32_t GetRemaining() const { return m_length - GetOffset(); }
  std::vector<uint8_t> GetBytes() const;
  // Where the first read that wanted more than remained began; -1 for none
  // since the last ClearReadFailure.
  int32_t GetReadFailureOffset() const {
    return m_reader.HasError() ? static_cast<int32_t>(m_reader.ErrorOffset()) : -1;
  }
  void ClearReadFailure() { m_reader.ClearError(); }

 private:
  // True when count bytes remain; else the short read is noted where the
  // cursor stands, which stays there.
  bool Remains(int32_t count);
  // The bytes in use changed place or length: the reader follows them.
  void Rebind() { m_reader.Rebind({m_data, static_cast<size_t>(m_length)}); }

  uint8_t* m_data = nullptr;
  // Over the bytes in use; its position is the buffer's cursor, for writes too.
  CByteCursor m_reader{{}, EByteOrder::kBigEndian};
  int32_t m_length = 0;
  int32_t m_capacity = 0;
  std::string m_path;
  std::string m_error;
};
