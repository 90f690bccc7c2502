#pragma once
// One plug-in's effect record with typed calls that do nothing (false, 0)
// while no record is attached, its audio buffers and editor, and the
// program-wide registry that leads the host callback from a record back to
// its effect.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "playback/vst/VstAudioBuffers.h"
#include "playback/vst/VstEditor.h"
#include "playback/vst/VstInterface.h"

class CVstEffect {
 public:
  // The sizes of the host's text buffers, the end mark included.
  static constexpr size_t kParameterNameSize = 108;
  static constexpr size_t kParameterLabelSize = 12;
  static constexpr size_t kParameterDisplaySize = 12;
  static constexpr size_t kProductTextSize = 68;

  CVstEffect() = default;
  ~CVstEffect();
  CVstEffect(const CVstEffect&) = delete;
  CVstEffect& operator=(const CVstEffect&) = delete;

  bool Attach(TVstEffectRecord* record);
  bool Detach();
  TVstEffectRecord* GetRecord() const { return m_record; }

  [[nodiscard]] bool Open();
  bool Close();
  bool Resume();
  bool Suspend();
  bool SetSampleRate(float rate);
  bool SetBlockSize(int32_t frames);
  bool ProcessEvents(TVstEvents* events);
  bool SetBypass(bool on);
  bool CanBypass();
  bool GetParameterName(int32_t index, std::string& text);
  bool GetParameterLabel(int32_t index, std::string& text);
  bool GetParameterDisplay(int32_t index, std::string& text);
  bool GetParameterProperties(int32_t index, TVstParameterProperties& properties);
  bool GetProductString(std::string& text);
  bool GetVendorString(std::string& text);
  bool SetParameter(int32_t index, float value);
  bool GetParameter(int32_t index, float& value);
  bool Process(float** inputs, float** outputs, int32_t frames);
  bool ProcessReplacing(float** inputs, float** outputs, int32_t frames);
  bool CanReplace() const;
  bool HasEditor() const;
  bool Dispatch(int32_t opcode, int32_t index, TVstIntPtr value, void* ptr, float opt, TVstIntPtr* answer = nullptr);

  CVstAudioBuffers& GetBuffers() { return m_buffers; }
  // Null for a plug-in without an editor.
  CVstEditor* GetEditor() const { return m_editor.get(); }
  bool IsBypassed() const { return m_bypassed; }
  void SetBypassed(bool bypassed) { m_bypassed = bypassed; }
  // -1 until a parameter named "bypass" has been automated.
  int32_t GetBypassParameter() const { return m_bypassParameter; }
  void SetBypassParameter(int32_t index) { m_bypassParameter = index; }

  // The effect of a registered record; null when none (or no registry).
  static CVstEffect* Lookup(const TVstEffectRecord* record);

 private:
  bool ReadText(int32_t opcode, int32_t index, size_t size, std::string& text);
  void DeleteEditor();

  TVstEffectRecord* m_record = nullptr;
  std::unique_ptr<CVstEditor> m_editor;
  CVstAudioBuffers m_buffers;
  bool m_bypassed = false;
  int32_t m_bypassParameter = -1;
};
