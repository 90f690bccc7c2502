/*
 * Streams PCM buffers to disk behind a RIFF header whose sizes start at zero and are filled in at
 * the close. Open writes that header and starts a thread; Write puts the bytes in the file on the
 * caller's thread and queues the buffer's header, and NoticeLoop hands it back through the notify
 * callback. The queue and the stop flag pass between the threads under m_lock. Close drains and
 * joins the thread before it patches the sizes.
 */
#include "playback/vst/WavFileWaveOutput.h"

#include <cstring>
#include <limits>

namespace {

constexpr long kHeaderBytes = 44;

void PutLe(unsigned char* at, uint32_t value, int bytes) {
  // Lowest byte first, whatever the machine's own order: 44100 (0xAC44) in 4 bytes becomes 44 AC
  // 00 00.
  for (int k = 0; k < bytes; ++k) at[k] = static_cast<unsigned char>(value >> (8 * k));
}

// The RIFF header of a PCM file whose data holds dataBytes.
void MakeHeader(unsigned char* header, const TWaveFormat& format, uint32_t dataBytes) {
  std::memcpy(header, "RIFF", 4);
  // The RIFF size leaves out the header's first 8 bytes, so 1000 data bytes give 1036.
  PutLe(header + 4, 36 + dataBytes, 4);
  std::memcpy(header + 8, "WAVEfmt ", 8);
  PutLe(header + 16, 16, 4);
  PutLe(header + 20, format.formatTag, 2);
  PutLe(header + 22, format.channels, 2);
  PutLe(header + 24, format.samplesPerSec, 4);
  PutLe(header + 28, format.avgBytesPerSec, 4);
  PutLe(header + 32, format.blockAlign, 2);
  PutLe(header + 34, format.bitsPerSample, 2);
  std::memcpy(header + 36, "data", 4);
  PutLe(header + 40, dataBytes, 4);
}

}  // namespace

CWavFileWaveOutput::CWavFileWaveOutput(std::string path) : m_path(std::move(path)) {}

CWavFileWaveOutput::~CWavFileWaveOutput() { Close(); }

bool CWavFileWaveOutput::GetCaps(TWaveOutCaps& caps) {
  caps = TWaveOutCaps{};
  std::strncpy(caps.name, "WAV file", sizeof caps.name - 1);
  caps.channels = 2;
  return true;
}

bool CWavFileWaveOutput::Open(const TWaveFormat& format, int32_t, TNotify notify) {
  if (m_file || format.formatTag != kWaveFormatPcm) return false;
  m_file = std::fopen(m_path.c_str(), "wb");
  if (!m_file) return false;
  unsigned char header[kHeaderBytes];
  MakeHeader(header, format, 0);
  if (std::fwrite(header, 1, sizeof header, m_file) != sizeof header) {
    std::fclose(m_file);
    m_file = nullptr;
    return false;
  }
  // Set before the thread starts, because NoticeLoop reads it without the lock.
  m_notify = std::move(notify);
  m_written = 0;
  m_stop = false;
  m_notices = std::thread([this] { NoticeLoop(); });
  if (m_notify) m_notify(kWaveOutOpened, nullptr);
  return true;
}

bool CWavFileWaveOutput::Write(TWaveHeader* header) {
  if (!m_file || !header || !header->data) return false;
  // A bytesRecorded of zero means that the whole buffer counts.
  const uint32_t bytes = header->bytesRecorded ? header->bytesRecorded : header->bufferLength;
  // A WAV file's sizes are 32-bit.
  if (m_written + bytes > std::numeric_limits<uint32_t>::max() - kHeaderBytes) return false;
  if (std::fwrite(header->data, 1, bytes, m_file) != bytes) return false;
  std::lock_guard lock(m_lock);
  m_written += bytes;
  m_done.push_back(header);
  m_wake.notify_one();
  return true;
}

uint64_t CWavFileWaveOutput::GetPosition() {
  std::lock_guard lock(m_lock);
  return m_written;
}

void CWavFileWaveOutput::NoticeLoop() {
  std::unique_lock lock(m_lock);
  for (;;) {
    m_wake.wait(lock, [this] { return m_stop || !m_done.empty(); });
    // Woken with an empty queue means stop; while headers remain, a stop still lets them be
    // delivered.
    if (m_done.empty()) return;
    TWaveHeader* header = m_done.front();
    m_done.pop_front();
    // Released during the callback, which may itself call Write and so take m_lock.
    lock.unlock();
    if (m_notify) m_notify(kWaveOutDone, header);
    lock.lock();
  }
}

bool CWavFileWaveOutput::FinishFile() {
  unsigned char sizes[4];
  PutLe(sizes, static_cast<uint32_t>(36 + m_written), 4);
  bool ok = std::fseek(m_file, 4, SEEK_SET) == 0 && std::fwrite(sizes, 1, 4, m_file) == 4;
  PutLe(sizes, static_cast<uint32_t>(m_written), 4);
  ok = ok && std::fseek(m_file, 40, SEEK_SET) == 0 && std::fwrite(sizes, 1, 4, m_file) == 4;
  // The file is closed even when patching a size failed, and either failure makes the result
  // false.
  return std::fclose(m_file) == 0 && ok;
}

// Must not be called from the done notice: that runs on m_notices, and a thread cannot join
// itself.
bool CWavFileWaveOutput::Close() {
  if (!m_file) return true;
  {
    std::lock_guard lock(m_lock);
    m_stop = true;
    m_wake.notify_one();
  }
  // Buffers written before the close are all reported first.
  m_notices.join();
  const bool finished = FinishFile();
  m_file = nullptr;
  if (m_notify) m_notify(kWaveOutClosed, nullptr);
  m_notify = nullptr;
  return finished;
}
