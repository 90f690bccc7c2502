/*
 * Cuts two-channel float blocks into chunks of about 20 ms, converts them to 8-bit or 16-bit
 * samples and passes them to the wave output in a fixed set of buffers. The map m_buffers holds an
 * in-use flag for each header: WriteBlock sets it before writing, and OnDone clears it when the
 * header comes back. m_deviceMutex is taken, with a time limit, around header calls and sink
 * changes, while m_freeLock serves the wake-up of a writer in WaitForFree.
 */
#include "playback/vst/VstOutWaveDevice.h"

#include <chrono>
#include <cmath>
#include <new>

#include "playback/vst/WaveCaptureSink.h"

namespace {
constexpr std::chrono::milliseconds kWriteWait{1000};
constexpr std::chrono::milliseconds kDoneWait{1};
constexpr uint32_t kSinkBlocks = 100;
}  // namespace

CVstOutWaveDevice::CVstOutWaveDevice(std::unique_ptr<IWaveOutput> output) : COutWaveDevice(std::move(output)) {}

CVstOutWaveDevice::~CVstOutWaveDevice() {
  // Closing has to happen here: once this destructor is done, a virtual call from the base no
  // longer reaches OnDone of this class.
  CVstOutWaveDevice::Close();
  if (m_sink) {
    m_sink->Stop();
    delete m_sink;
  }
}

uint32_t CVstOutWaveDevice::BufferBytes(const TWaveFormat& format) {
  // At 44100 Hz and 4 bytes a frame this is 4 * 4410 / 5 = 3528 bytes, the 882 frames of
  // ChunkFrames. Multiplying before the division by 5 keeps a chunk from outgrowing its buffer: at
  // 11025 Hz the buffer has 882 bytes and the chunk 220 frames, or 880 bytes.
  return format.blockAlign * ((format.samplesPerSec + 9) / 10) / 5;
}

uint32_t CVstOutWaveDevice::ChunkFrames(const TWaveFormat& format) {
  return ((format.samplesPerSec + kBufferCount - 1) / kBufferCount) / 5;
}

int16_t CVstOutWaveDevice::ToSample(float s) {
  // The clamp without branches; each step in single precision.
  const float clamped = (std::fabs(s + 1.0f) - std::fabs(s - 1.0f)) / 2.0f;
  // The scale and offset reach both ends of the range: 1.0 gives 32767, -1.0 gives -32768 and 0
  // gives 0. An input of 2.0 was clamped to (3 - 1) / 2 = 1 before.
  return static_cast<int16_t>(std::trunc(clamped * 32767.505859375f - 0.5f));
}

bool CVstOutWaveDevice::Open(const TWaveFormat& format, int32_t deviceId, TWaveOutProc callback, uintptr_t instance,
                             uint32_t flags) {
  if (!COutWaveDevice::Open(format, deviceId, callback, instance, flags)) return false;
  if (!AllocateBuffers()) {
    FreeBuffers();
    COutWaveDevice::Close();
    return false;
  }
  return true;
}

bool CVstOutWaveDevice::AllocateBuffers() {
  const uint32_t bytes = BufferBytes(*GetFormat());
  if (bytes == 0) return false;
  try {
    for (int k = 0; k < kBufferCount; ++k) {
      auto buffer = std::make_unique<TBuffer>();
      buffer->data.assign(bytes, 0);
      buffer->header.data = buffer->data.data();
      buffer->header.bufferLength = bytes;
      // The key is the header's address, which stays valid while m_owned grows because each buffer
      // is a heap object of its own.
      m_buffers.try_emplace(&buffer->header, false);
      m_owned.push_back(std::move(buffer));
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void CVstOutWaveDevice::FreeBuffers() {
  m_buffers.clear();
  m_owned.clear();
}

bool CVstOutWaveDevice::Close() {
  if (m_deviceMutex.try_lock_for(kWriteWait)) {
    if (m_sink) m_sink->Stop();
    m_deviceMutex.unlock();
  }
  // The output returns what it still holds before the buffers go.
  const bool closed = COutWaveDevice::Close();
  FreeBuffers();
  return closed;
}

void CVstOutWaveDevice::OnDone(TWaveHeader* header) {
  if (m_deviceMutex.try_lock_for(kDoneWait)) {
    UnprepareHeader(header);
    m_deviceMutex.unlock();
  }
  const auto entry = m_buffers.find(header);
  if (entry == m_buffers.end()) return;
  // The flag is set before the buffer is marked free, as WriteBlock may take the header over from
  // then on.
  header->flags |= kWaveHeaderDone;
  entry->second = false;
  // Taking the lock after clearing the flag prevents a lost wake-up: a waiter either sees the free
  // buffer in its check or is already asleep when notified.
  std::lock_guard lock(m_freeLock);
  m_freed.notify_all();
}

int CVstOutWaveDevice::CountQueued() const {
  int queued = 0;
  for (const auto& [header, inUse] : m_buffers) queued += inUse ? 1 : 0;
  return queued;
}

CVstOutWaveDevice::TBuffer* CVstOutWaveDevice::FirstFree() {
  for (auto& [header, inUse] : m_buffers) {
    // The header is the first member of its buffer.
    if (!inUse) return reinterpret_cast<TBuffer*>(header);
  }
  return nullptr;
}

CVstOutWaveDevice::TBuffer* CVstOutWaveDevice::WaitForFree() {
  TBuffer* buffer = nullptr;
  std::unique_lock lock(m_freeLock);
  m_freed.wait_for(lock, kWriteWait, [&] { return (buffer = FirstFree()) != nullptr; });
  return buffer;
}

void CVstOutWaveDevice::WriteSample(TWaveHeader& header, uint32_t frame, uint32_t channel, int16_t value) const {
  const TWaveFormat& format = *GetFormat();
  // A mono format skips channel 1, so only the left samples are heard. The 64-bit product cannot
  // wrap.
  if (channel >= format.channels || uint64_t{frame} * format.blockAlign > header.bufferLength) return;
  const uint32_t width = format.bitsPerSample / 8;
  const uint64_t at = uint64_t{frame} * format.blockAlign + uint64_t{channel} * width;
  if (width == 1 && at < header.bufferLength) {
    // 8-bit samples are unsigned around 128: 32767 becomes 255 and -32768 becomes 0.
    header.data[at] = static_cast<char>(value / 256 + 128);
  } else if (width == 2 && at + 1 < header.bufferLength) {
    header.data[at] = static_cast<char>(value & 0xFF);
    header.data[at + 1] = static_cast<char>((value >> 8) & 0xFF);
  }
}

bool CVstOutWaveDevice::WriteBlock(const float* left, const float* right, uint32_t frames) {
  if (frames == 0) return true;
  if (!GetFormat() || !left || !right) return false;
  const TWaveFormat& format = *GetFormat();
  const uint32_t chunk = ChunkFrames(format);
  const float* channels[2] = {left, right};
  uint32_t written = 0;
  while (written < frames) {
    const uint32_t k = std::min(frames - written, chunk);
    TBuffer* buffer = FirstFree();
    // An output that keeps pace is not waited for; with no free buffer the rest of the block is
    // given up at once.
    if (!buffer && !KeepsPace()) buffer = WaitForFree();
    if (!buffer) return false;
    TWaveHeader& header = buffer->header;
    // The last use cut the length to its chunk, and WriteSample checks against it, so the full
    // size is restored first.
    header.bufferLength = static_cast<uint32_t>(buffer->data.size());
    for (uint32_t i = 0; i < k; ++i) {
      for (uint32_t j = 0; j < 2; ++j) WriteSample(header, i, j, ToSample(channels[j][written + i]));
    }
    header.bufferLength = k * format.blockAlign;
    header.bytesRecorded = header.bufferLength;
    if (m_deviceMutex.try_lock_for(kWriteWait)) {
      if (m_sink && left[0] != 0.0f) m_sink->Push(header.data, header.bufferLength);
      if (!PrepareHeader(&header)) {
        m_deviceMutex.unlock();
        return false;
      }
      // Marked before Write, because OnDone may run before Write returns; marking afterwards could
      // leave a returned buffer in use for good.
      m_buffers[&header] = true;
      if (!Write(&header)) {
        m_buffers[&header] = false;
        m_deviceMutex.unlock();
        return false;
      }
      m_deviceMutex.unlock();
    }
    written += k;
  }
  return true;
}

void CVstOutWaveDevice::AttachCaptureSink(CWaveCaptureSink* sink) {
  if (sink) {
    const TWaveFormat* format = GetFormat();
    if (format) {
      sink->AddBlocks(kSinkBlocks, BufferBytes(*format));
      sink->SetFormat(format->channels, format->samplesPerSec, format->bitsPerSample, 0);
    }
  }
  if (!m_deviceMutex.try_lock_for(kWriteWait)) return;
  if (m_sink) m_sink->Stop();
  m_sink = sink;
  m_deviceMutex.unlock();
}
