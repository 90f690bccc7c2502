/*
 * Lets one thread push audio while another collects it, each method holding m_lock for its short
 * work. AddBlocks has to supply blocks before Push can keep anything, and blocks handed out by
 * TakeFilled do not return to the free list.
 */
#include "playback/vst/WaveCaptureSink.h"

#include <cstring>
#include <utility>

void CWaveCaptureSink::Stop() {
  std::lock_guard lock(m_lock);
  m_stop = true;
}

bool CWaveCaptureSink::IsStopped() const {
  std::lock_guard lock(m_lock);
  return m_stop;
}

void CWaveCaptureSink::SetFormat(uint16_t channels, uint32_t samplesPerSec, uint16_t bitsPerSample, uint32_t extra) {
  std::lock_guard lock(m_lock);
  m_channels = channels;
  m_samplesPerSec = samplesPerSec;
  m_bitsPerSample = bitsPerSample;
  m_extra = extra;
}

void CWaveCaptureSink::Push(const char* data, uint32_t length) {
  std::lock_guard lock(m_lock);
  if (m_free.empty() || !data) return;
  auto block = m_free.begin();
  if (block->data.size() >= length) {
    std::memcpy(block->data.data(), data, length);
    block->length = length;
    // Splicing relinks the list node, so the pushing thread allocates nothing here.
    m_filled.splice(m_filled.end(), m_free, block);
  } else {
    // A block that is too small goes to the back, so that the next Push tries the one behind it.
    m_free.splice(m_free.end(), m_free, block);
  }
}

void CWaveCaptureSink::AddBlocks(uint32_t count, uint32_t size) {
  std::lock_guard lock(m_lock);
  for (uint32_t k = 0; k < count; ++k) m_free.push_back(TBlock{std::vector<char>(size), 0});
}

std::list<CWaveCaptureSink::TBlock> CWaveCaptureSink::TakeFilled() {
  std::lock_guard lock(m_lock);
  return std::exchange(m_filled, {});
}

size_t CWaveCaptureSink::CountFree() const {
  std::lock_guard lock(m_lock);
  return m_free.size();
}
