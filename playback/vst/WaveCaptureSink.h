#pragma once
// Receives a copy of what the built-in player plays, in blocks taken from a
// free list and appended to a filled list. Data that finds no free block
// large enough is dropped rather than waiting on the render thread.

#include <cstdint>
#include <list>
#include <mutex>
#include <vector>

class CWaveCaptureSink {
 public:
  struct TBlock {
    std::vector<char> data;  // its size is the block's capacity
    uint32_t length = 0;
  };

  void Stop();
  bool IsStopped() const;
  void SetFormat(uint16_t channels, uint32_t samplesPerSec, uint16_t bitsPerSample, uint32_t extra);
  void Push(const char* data, uint32_t length);
  void AddBlocks(uint32_t count, uint32_t size);
  // The filled blocks, oldest first; the sink keeps none of them.
  std::list<TBlock> TakeFilled();
  size_t CountFree() const;

 private:
  mutable std::mutex m_lock;
  bool m_stop = false;
  uint16_t m_channels = 0;
  uint32_t m_samplesPerSec = 0;
  uint16_t m_bitsPerSample = 0;
  uint32_t m_extra = 0;
  std::list<TBlock> m_free;
  std::list<TBlock> m_filled;
};
