#pragma once
// A plug-in's input and output channel tables. Each real output owns its
// buffer; a plug-in with a single output sees it on both stereo entries.
// The render loop holds the lock while the plug-in processes a block and
// while the block is read out.

#include <cstdint>
#include <mutex>
#include <vector>

struct TVstEffectRecord;

class CVstAudioBuffers {
 public:
  static constexpr int32_t kOutputFrames = 24000;

  CVstAudioBuffers() = default;
  CVstAudioBuffers(const CVstAudioBuffers&) = delete;
  CVstAudioBuffers& operator=(const CVstAudioBuffers&) = delete;

  bool Allocate(const TVstEffectRecord& effect);
  bool Free();
  bool SetInput(int32_t index, float* buffer);
  float* GetOutput(int32_t index) const;
  int32_t GetInputCount() const { return static_cast<int32_t>(m_inputs.size()); }
  int32_t GetOutputCount() const { return static_cast<int32_t>(m_outputs.size()); }
  // The buffers each real output owns (the spare entries share buffer 0).
  int32_t GetRealOutputCount() const { return static_cast<int32_t>(m_owned.size()); }
  float** GetInputTable() { return m_inputs.empty() ? nullptr : m_inputs.data(); }
  float** GetOutputTable() { return m_outputs.empty() ? nullptr : m_outputs.data(); }

  void Lock() { m_lock.lock(); }
  void Unlock() { m_lock.unlock(); }

 private:
  std::mutex m_lock;
  std::vector<float*> m_inputs;
  std::vector<float*> m_outputs;
  std::vector<std::vector<float>> m_owned;
};
