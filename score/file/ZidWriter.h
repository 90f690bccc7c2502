#pragma once
// Writer of the big-endian score-file byte stream: appends numbers, text fields,
// blocks and records to a growable buffer that is saved in one piece, or
// streamed to the file a record at a time.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CAtomicFile;
class CZidReader;

// What a name that shares its record with other fields may take once it is
// UTF-8: a name read in a one-byte code page can grow up to three times when
// converted, and the record must still fit its 16-bit length.
constexpr size_t kZidNameLimit = 16384;
// The bar columns a part may have and still be saved: the part's record lists
// every column's id beside its name and staves, within its 16-bit length.
constexpr int32_t kZidMaxPartColumns = 10000;

class CZidWriter {
 public:
  static constexpr size_t kInitialCapacity = 102400;

  explicit CZidWriter(std::string fileName = {});
  CZidWriter(const CZidWriter&) = delete;
  CZidWriter& operator=(const CZidWriter&) = delete;
  ~CZidWriter();

  // Appends the n-byte (1, 2 or 4) value at source, most significant byte first.
  int Write(const void* source, int n);
  // A score writes its numbers by the million: those that fit go straight
  // in, the rest through Write, which grows the buffer.
  void WriteU8(uint8_t v) {
    if (m_length + 1 >= m_capacity) {
      Write(&v, 1);
      return;
    }
    m_buffer[m_length++] = v;
  }
  void WriteU16(uint16_t v) {
    if (m_length + 2 >= m_capacity) {
      Write(&v, 2);
      return;
    }
    m_buffer[m_length] = static_cast<uint8_t>(v >> 8);
    m_buffer[m_length + 1] = static_cast<uint8_t>(v);
    m_length += 2;
  }
  void WriteU32(uint32_t v) {
    if (m_length + 4 >= m_capacity) {
      Write(&v, 4);
      return;
    }
    m_buffer[m_length] = static_cast<uint8_t>(v >> 24);
    m_buffer[m_length + 1] = static_cast<uint8_t>(v >> 16);
    m_buffer[m_length + 2] = static_cast<uint8_t>(v >> 8);
    m_buffer[m_length + 3] = static_cast<uint8_t>(v);
    m_length += 4;
  }
  void WriteI16(int16_t v) { WriteU16(static_cast<uint16_t>(v)); }
  void WriteI32(int32_t v) { WriteU32(static_cast<uint32_t>(v)); }
  // Raw bytes in the given order.
  void WriteBytes(const void* bytes, size_t n);

  // Records never nest: one open record at a time.
  void BeginRecord(uint32_t tag, uint32_t id);
  // Patches the open record's length; returns the index of the patched field,
  // or -1 when no record was open.
  int EndRecord();
  // The most a record may hold, its header included: its length is 16 bits.
  static constexpr size_t kMaxRecordLength = 0xFFFF;
  // Bytes of the open record so far, its header included; 0 when none is open.
  size_t GetOpenRecordLength() const {
    return m_recordStart < 0 ? 0 : m_length - static_cast<size_t>(m_recordStart);
  }
  // True once a record grew past what its 16-bit length field can hold.
  bool HasOverlongRecord() const { return m_overlongRecord; }
  void ForgetOverlongRecord() {
    m_overlongRecord = false;
    m_overlong = {};
  }
  // The first record that grew too long since the last ForgetOverlongRecord:
  // its tag, id and length; all 0 when none did.
  struct TOverlongRecord {
    uint32_t tag = 0;
    uint32_t id = 0;
    size_t length = 0;
  };
  const TOverlongRecord& GetOverlongRecord() const { return m_overlong; }

  // Encoding byte, u16 length, bytes. Longer texts are cut to 65535 bytes at a
  // UTF-8 character boundary when the encoding is UTF-8.
  void WriteText(const char* bytes, size_t n, int encoding);
  // Always stored as UTF-8 (code 3), converted from the given encoding; cut
  // at a character boundary to at most `limit` bytes.
  void WriteStdString(const std::string& text, int encoding, size_t limit = 0xFFFF);
  void WriteCString(const std::string& text, int encoding) { WriteStdString(text, encoding); }
  // u16 length, then the bytes (cut to 65535).
  void WriteBlock(const void* bytes, size_t n);
  void WriteIdVector(const std::vector<uint32_t>& ids);

  // Writes the buffer to a temporary file beside the target and renames it over
  // the target only after a complete write, so a failed save keeps the old file.
  [[nodiscard]] bool SaveFile();
  // Opens the temporary file of the save now: from here on the bytes before
  // each new record go on to it, so that a large save keeps about one record
  // in memory instead of the whole file (and its copies while the buffer
  // grows). The bytes then are no longer all in the buffer. False when no
  // temporary file could be made beside the target.
  [[nodiscard]] bool StreamToFile();

  // Hands the reader a copy of the written bytes; returns their count.
  int CopyBufferTo(CZidReader& reader) const;

  // Every byte written, those already streamed to the file included.
  size_t GetLength() const { return m_streamed + m_length; }
  size_t GetCapacity() const { return m_capacity; }
  const uint8_t* GetData() const { return m_buffer.get(); }
  std::vector<uint8_t> GetBytes() const { return {m_buffer.get(), m_buffer.get() + m_length}; }
  const std::string& GetFileName() const { return m_fileName; }
  void SetFileName(std::string name) { m_fileName = std::move(name); }

 private:
  // Makes room for n more bytes, doubling the capacity as often as needed.
  void Reserve(size_t n);
  // Stores the n bytes of the value at index in reversed machine order.
  void PutReversed(const void* source, size_t index, int n);
  // Hands the buffer's bytes to the streamed file and empties it.
  void StreamBuffer();

  // Left unset beyond the bytes written: a writer that captures one small
  // object for an undo step touches only what it writes.
  std::unique_ptr<uint8_t[]> m_buffer;
  size_t m_capacity = kInitialCapacity;
  size_t m_length = 0;
  long m_recordStart = -1;
  bool m_overlongRecord = false;
  TOverlongRecord m_overlong;
  std::string m_fileName;
  std::unique_ptr<CAtomicFile> m_file;
  size_t m_streamed = 0;
  bool m_streamFailed = false;
};
