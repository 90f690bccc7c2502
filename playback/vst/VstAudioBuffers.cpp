/*
 * Builds the channel tables that a plug-in's process call takes. Input entries start null until
 * SetInput fills them, while output entries point into the owned buffers, so Free drops both
 * together.
 */
#include "playback/vst/VstAudioBuffers.h"

#include <algorithm>
#include <new>

#include "playback/vst/VstInterface.h"

bool CVstAudioBuffers::Allocate(const TVstEffectRecord& effect) {
  Free();
  // A negative count from the plug-in is taken as zero; cast to size_t it would ask for a huge
  // table.
  const int32_t inputs = std::max(effect.numInputs, 0);
  const int32_t outputs = std::max(effect.numOutputs, 0);
  try {
    m_inputs.assign(static_cast<size_t>(inputs), nullptr);
    m_owned.resize(static_cast<size_t>(outputs));
    for (auto& buffer : m_owned) buffer.assign(kOutputFrames, 0.0f);
    if (outputs > 0) {
      // Every entry starts on buffer 0 and the real ones are then set: one output gives two
      // entries sharing it.
      m_outputs.assign(static_cast<size_t>(std::max(outputs, 2)), m_owned.front().data());
      for (int32_t k = 0; k < outputs; ++k) m_outputs[static_cast<size_t>(k)] = m_owned[static_cast<size_t>(k)].data();
    }
  } catch (const std::bad_alloc&) {
    Free();
    return false;
  }
  return true;
}

bool CVstAudioBuffers::Free() {
  m_inputs.clear();
  m_outputs.clear();
  m_owned.clear();
  return true;
}

bool CVstAudioBuffers::SetInput(int32_t index, float* buffer) {
  if (m_inputs.empty() || index < 0 || index >= GetInputCount()) return false;
  m_inputs[static_cast<size_t>(index)] = buffer;
  return true;
}

float* CVstAudioBuffers::GetOutput(int32_t index) const {
  if (index < 0 || index >= GetOutputCount()) return nullptr;
  return m_outputs[static_cast<size_t>(index)];
}
