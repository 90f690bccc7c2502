/*
 * Builds the score-file byte stream in a growable buffer, then saves it whole or passes it to a
 * temporary file in pieces. BeginRecord writes a header with a length of 0, the write calls append
 * the payload, and EndRecord patches the length in place, so an open record has to stay in the
 * buffer until it is closed. Once StreamToFile has succeeded, BeginRecord empties a half-full
 * buffer into the file, and SaveFile sends the rest and commits. A failed streamed write is
 * remembered and reported by SaveFile.
 */
#include "score/file/ZidWriter.h"

#include <cstring>

#include "platform/paths/AtomicFile.h"
#include "platform/text/TextConvert.h"
#include "score/file/ZidReader.h"

namespace {

// A writer without a file mostly captures one object's records (an undo
// step, a copy): it starts small and doubles as a file's writer does.
constexpr size_t kInMemoryCapacity = 1024;

uint32_t ZidWriterHeaderWord(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
         static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

}  // namespace

// m_capacity is declared before m_fileName and so is initialised first, while fileName still holds
// its text. Swapping the members would test a name already moved from.
CZidWriter::CZidWriter(std::string fileName)
    : m_capacity(fileName.empty() ? kInMemoryCapacity : kInitialCapacity), m_fileName(std::move(fileName)) {
  m_buffer.reset(new uint8_t[m_capacity]);
}

// Defined here because the unique_ptr needs the complete CAtomicFile, which the header only
// declares.
CZidWriter::~CZidWriter() = default;

// Grows already when the bytes would fill the buffer exactly, the same bound the inline writers
// use. With 1000 of 1024 bytes taken, 23 more fit, while 24 double the capacity to 2048.
void CZidWriter::Reserve(size_t n) {
  size_t capacity = m_capacity;
  if (m_length + n < capacity) return;
  while (m_length + n >= capacity) capacity *= 2;
  std::unique_ptr<uint8_t[]> grown(new uint8_t[capacity]);
  std::memcpy(grown.get(), m_buffer.get(), m_length);
  m_buffer = std::move(grown);
  m_capacity = capacity;
}

// Writes over whatever is at index and leaves m_length alone, so it serves both appending and
// patching; the room must be there already. On a little-endian machine 0x1234 lies as 34 12 and is
// stored as 12 34.
void CZidWriter::PutReversed(const void* source, size_t index, int n) {
  const auto* in = static_cast<const uint8_t*>(source);
  for (int i = 0; i < n; ++i) m_buffer[index + static_cast<size_t>(i)] = in[n - 1 - i];
}

int CZidWriter::Write(const void* source, int n) {
  if (n != 1 && n != 2 && n != 4) return 0;
  Reserve(static_cast<size_t>(n));
  PutReversed(source, m_length, n);
  m_length += static_cast<size_t>(n);
  return n;
}

void CZidWriter::WriteBytes(const void* bytes, size_t n) {
  if (n == 0) return;
  Reserve(n);
  std::memcpy(m_buffer.get() + m_length, bytes, n);
  m_length += n;
}

void CZidWriter::BeginRecord(uint32_t tag, uint32_t id) {
  // Only the open record is patched later: what lies before it is final.
  if (m_file && m_length >= kInitialCapacity / 2) StreamBuffer();
  // Taken after the streaming, which sets m_length back to 0. It is an index into the buffer, not
  // an offset in the file.
  m_recordStart = static_cast<long>(m_length);
  WriteU32(tag);
  WriteU16(0);
  WriteU32(id);
}

int CZidWriter::EndRecord() {
  if (m_recordStart < 0) return -1;
  size_t field = static_cast<size_t>(m_recordStart) + 4;
  const size_t recordLength = m_length - static_cast<size_t>(m_recordStart);
  // Only the first overlong record is kept, for HasOverlongRecord to report. The field patched
  // below holds just the low 16 bits: 65540 bytes would be stored as 4.
  if (recordLength > kMaxRecordLength && !m_overlongRecord) {
    m_overlongRecord = true;
    m_overlong.length = recordLength;
    const uint8_t* header = m_buffer.get() + m_recordStart;
    m_overlong.tag = ZidWriterHeaderWord(header);
    // The id follows the 4-byte tag and the 2-byte length.
    m_overlong.id = ZidWriterHeaderWord(header + 6);
  }
  uint16_t length = static_cast<uint16_t>(recordLength);
  PutReversed(&length, field, 2);
  m_recordStart = -1;
  return static_cast<int>(field);
}

void CZidWriter::WriteText(const char* bytes, size_t n, int encoding) {
  if (n > 0xFFFF) {
    n = encoding == kEncodingUtf8 ? Utf8PrefixLength(std::string(bytes, n), 0xFFFF) : 0xFFFF;
  }
  WriteU8(static_cast<uint8_t>(encoding));
  WriteU16(static_cast<uint16_t>(n));
  WriteBytes(bytes, n);
}

void CZidWriter::WriteStdString(const std::string& text, int encoding, size_t limit) {
  std::string utf8;
  if (encoding == kEncodingUtf8) {
    utf8 = text;
  } else {
    ConvertToUtf8(text, encoding, utf8);
  }
  // The limit counts UTF-8 bytes, so the cut has to follow the conversion, which can lengthen the
  // text.
  if (utf8.size() > limit) utf8.resize(Utf8PrefixLength(utf8, limit));
  WriteText(utf8.data(), utf8.size(), kEncodingUtf8);
}

void CZidWriter::WriteBlock(const void* bytes, size_t n) {
  if (n > 0xFFFF) n = 0xFFFF;
  WriteU16(static_cast<uint16_t>(n));
  WriteBytes(bytes, n);
}

void CZidWriter::WriteIdVector(const std::vector<uint32_t>& ids) {
  // This keeps the count within 16 bits. A record reaches its own limit sooner: with nothing else
  // in it, 16380 ids fit beside the 10 header bytes and the count.
  size_t n = ids.size() > 0xFFFF ? 0xFFFF : ids.size();
  WriteU16(static_cast<uint16_t>(n));
  for (size_t i = 0; i < n; ++i) WriteU32(ids[i]);
}

bool CZidWriter::SaveFile() {
  if (m_fileName.empty()) return false;
  if (!m_file) return WriteFileAtomically(m_fileName, m_buffer.get(), m_length);
  StreamBuffer();
  const std::unique_ptr<CAtomicFile> file = std::move(m_file);
  // After a failed streamed write the file is incomplete, so it is not committed over the target.
  return !m_streamFailed && file->Commit();
}

bool CZidWriter::StreamToFile() {
  if (m_fileName.empty()) return false;
  if (m_file) return true;
  auto file = std::make_unique<CAtomicFile>(m_fileName);
  if (!file->IsOpen()) return false;
  // Set only once the file is open; after a failure the writer goes on buffering and SaveFile
  // still writes in one piece.
  m_file = std::move(file);
  return true;
}

void CZidWriter::StreamBuffer() {
  if (!m_file || m_length == 0) return;
  if (!m_file->Write(m_buffer.get(), m_length)) m_streamFailed = true;
  m_streamed += m_length;
  m_length = 0;
  // The old start would point into bytes that have left the buffer.
  m_recordStart = -1;
}

int CZidWriter::CopyBufferTo(CZidReader& reader) const {
  reader.InitFromBytes(GetBytes());
  return static_cast<int>(m_length);
}
