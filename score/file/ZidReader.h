#pragma once
// Reader of the big-endian score-file byte stream: numbers, text fields, blocks,
// id vectors and record headers over a buffer that holds a whole file or an
// in-memory copy. The stream knows no document: what the records of one score
// share over a load travels beside it in a TZidLoadContext.
//
// Every primitive reads through a checked byte cursor over the buffer, limited
// to the record being read while the record layer has set its end. A read past
// that end reads nothing (the destination is zeroed), leaves the position at
// the end and sets the overrun flag, which keeps the offset where the failing
// read began: the record layer skips such a record, the loaders fail on a
// damaged score record and say where.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/io/ByteCursor.h"
#include "platform/io/LoadResult.h"

class CZidWriter;

// "ZID " and "ZIDF" as read from the first four bytes of a file.
constexpr uint32_t kZidMagic = 0x5A494420;   // 'ZID '
constexpr uint32_t kZidMagicF = 0x5A494446;  // 'ZIDF'
constexpr uint16_t kZidCurrentVersion = 585;

class CZidReader {
 public:
  explicit CZidReader(std::string fileName = {});
  CZidReader(const CZidReader&) = delete;
  CZidReader& operator=(const CZidReader&) = delete;

  // A reader over a copy of everything the writer holds; reads as "ZID " 585.
  void InitFromWriter(const CZidWriter& writer);
  // A reader over the given bytes (tests and in-memory sources).
  void InitFromBytes(std::vector<uint8_t> bytes);

  // Reads the whole named file; why not, when it cannot be opened or cannot be
  // read completely.
  TLoadResult LoadFile();
  std::string GetFileName() const { return m_fileName; }

  // Magic (4 bytes) and version (u16).
  void ReadHeader();

  // Reads an n-byte (1, 2 or 4) big-endian number into the low-order n bytes of
  // destination; the rest of the destination stays as it was. Returns n, or 0
  // when fewer than n bytes remain.
  int ReadNumber(void* destination, int n);
  uint8_t ReadU8();
  uint16_t ReadU16();
  uint32_t ReadU32();
  int16_t ReadI16() { return static_cast<int16_t>(ReadU16()); }
  int32_t ReadI32() { return static_cast<int32_t>(ReadU32()); }

  // n bytes in stored order.
  void ReadBytes(void* destination, int n);
  void ReadRaw(void* destination, int n) { ReadBytes(destination, n); }
  void Skip(int n);

  // A text field, converted to the wanted encoding; ends at its first NUL byte.
  std::string ReadStdString(int wantedEncoding);
  std::string ReadCString(int wantedEncoding) { return ReadStdString(wantedEncoding); }
  // Fixed-buffer form: at most size - 1 bytes and always a terminator. The
  // stored text is skipped whole whatever the buffer's size.
  void ReadString(char* buffer, int size, int wantedEncoding);

  // u16 length, then that many raw bytes.
  std::vector<uint8_t> ReadBlock();
  // u16 count, then count u32 ids. Returns the count.
  int ReadIdVector(std::vector<uint32_t>& ids);
  void ReadByteVector(std::vector<uint8_t>& bytes);

  int32_t GetPosition() const { return static_cast<int32_t>(m_cursor.Tell()); }
  // End of the record being read (set by the record layer), or the buffer's
  // length outside a record.
  int32_t GetRecordEnd() const { return m_recordEnd >= 0 ? m_recordEnd : GetLength(); }
  void SetRecordEnd(int32_t end);
  void SetPosition(int32_t position);
  int32_t GetLength() const { return static_cast<int32_t>(m_buffer.size()); }
  // Bytes left in the record being read, or in the buffer outside a record.
  int32_t Remaining() const { return GetRecordEnd() - GetPosition(); }
  bool AtEnd() const { return GetPosition() >= GetLength(); }

  uint32_t GetMagic() const { return m_magic; }
  uint16_t GetVersion() const { return m_version; }
  void SetVersion(uint16_t version) { m_version = version; }

  // True once any read wanted more bytes than remained.
  bool HasOverrun() const { return m_cursor.HasError(); }
  void ClearOverrun() { m_cursor.ClearError(); }
  // Where the first read that overran began, or what MarkDamaged marked;
  // -1 without an overrun.
  int32_t GetOverrunOffset() const {
    return m_cursor.HasError() ? static_cast<int32_t>(m_cursor.ErrorOffset()) : -1;
  }
  // Marks the bytes at an offset as damaged (a record header that cannot be)
  // unless an overrun is marked already.
  void MarkDamaged(int32_t offset) { m_cursor.SetError(static_cast<size_t>(offset < 0 ? 0 : offset)); }

  const std::vector<uint8_t>& GetBuffer() const { return m_buffer; }

 private:
  std::string ReadTextBytes(int& storedEncoding);

  std::vector<uint8_t> m_buffer;
  // Over m_buffer, its limit the record end.
  CByteCursor m_cursor;
  std::string m_fileName;
  uint32_t m_magic = 0;
  uint16_t m_version = 0;
  int32_t m_recordEnd = -1;
};
