#pragma once
// The built-in player's wave output: ten buffers of 20 ms that pass from free
// to in use (handed to the output) and back (played), the conversion of float
// blocks to 16-bit samples, and an optional sink that gets a copy of what is
// played.

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "playback/vst/WaveDevice.h"

class CWaveCaptureSink;

class CVstOutWaveDevice : public COutWaveDevice {
 public:
  static constexpr int kBufferCount = 10;

  explicit CVstOutWaveDevice(std::unique_ptr<IWaveOutput> output = nullptr);
  ~CVstOutWaveDevice() override;

  [[nodiscard]] bool Open(const TWaveFormat& format, int32_t deviceId, TWaveOutProc callback, uintptr_t instance,
            uint32_t flags) override;
  bool Close() override;
  void OnDone(TWaveHeader* header) override;

  // Converts and hands over a block of two channels; false when part of it
  // found no free buffer or could not be written. An output that does not
  // keep pace (a file) is waited for, up to a second a buffer, rather than
  // losing the block.
  [[nodiscard]] bool WriteBlock(const float* left, const float* right, uint32_t frames);
  int CountQueued() const;
  int GetBufferCount() const { return static_cast<int>(m_buffers.size()); }
  // A null sink detaches the one attached; the caller then owns it.
  void AttachCaptureSink(CWaveCaptureSink* sink);

  // Buffer size in bytes and chunk size in frames for a format.
  static uint32_t BufferBytes(const TWaveFormat& format);
  static uint32_t ChunkFrames(const TWaveFormat& format);
  // One float sample as a 16-bit value, clamped to the range.
  static int16_t ToSample(float s);

 private:
  struct TBuffer {
    TWaveHeader header;
    std::vector<char> data;
  };
  bool AllocateBuffers();
  void FreeBuffers();
  TBuffer* FirstFree();
  // The first buffer the output gives back within the wait; null after it.
  TBuffer* WaitForFree();
  void WriteSample(TWaveHeader& header, uint32_t frame, uint32_t channel, int16_t value) const;

  std::vector<std::unique_ptr<TBuffer>> m_owned;
  // Ordered by header, as the free buffer is looked for in this order.
  std::map<TWaveHeader*, std::atomic<bool>> m_buffers;
  std::timed_mutex m_deviceMutex;
  std::mutex m_freeLock;
  std::condition_variable m_freed;
  CWaveCaptureSink* m_sink = nullptr;
};
