#pragma once
// One plug-in's effect record with typed calls that do nothing (false, 0)
// while no record is attached, its audio buffers, and the program-wide
// registry that leads the host callback from a record back to its effect.

#include <cstdint>

#include "playback/vst/VstAudioBuffers.h"
#include "playback/vst/VstInterface.h"

class CVstEffect {
 public:
  CVstEffect() = default;
  ~CVstEffect();
  CVstEffect(const CVstEffect&) = delete;
  CVstEffect& operator=(const CVstEffect&) = delete;

  bool Attach(TVstEffectRecord* record);
  bool Detach();
  TVstEffectRecord* GetRecord() const { return m_record; }

  bool Open();
  bool Close();
  bool Resume();
  bool Suspend();
  bool SetSampleRate(float rate);
  bool SetBlockSize(int32_t frames);
  bool ProcessEvents(TVstEvents* events);
  bool Process(float** inputs, float** outputs, int32_t frames);
  bool ProcessReplacing(float** inputs, float** outputs, int32_t frames);
  bool CanReplace() const;
  bool HasEditor() const;
  bool Dispatch(int32_t opcode, int32_t index, TVstIntPtr value, void* ptr, float opt, TVstIntPtr* answer = nullptr);

  CVstAudioBuffers& GetBuffers() { return m_buffers; }
  bool IsBypassed() const { return m_bypassed; }
  void SetBypassed(bool bypassed) { m_bypassed = bypassed; }

  // The effect of a registered record; null when none (or no registry).
  static CVstEffect* Lookup(const TVstEffectRecord* record);

 private:
  TVstEffectRecord* m_record = nullptr;
  CVstAudioBuffers m_buffers;
  bool m_bypassed = false;
  int32_t m_bypassParameter = -1;
};
