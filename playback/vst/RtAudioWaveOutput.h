#pragma once
// The sound card as a wave output, through RtAudio. Buffers play in the
// order written; the audio thread reports each one when it has been played.
// Without a sound card it lists no device and does not open.

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "playback/vst/WaveOutput.h"

class RtAudio;

class CRtAudioWaveOutput : public IWaveOutput {
 public:
  // The open error when the machine lists no sound output device.
  static constexpr const char* kNoDeviceError = "no sound output device is listed";

  CRtAudioWaveOutput();
  ~CRtAudioWaveOutput() override;

  uint32_t GetNumDevs() override;
  bool GetCaps(TWaveOutCaps& caps) override;
  [[nodiscard]] bool Open(const TWaveFormat& format, int32_t deviceId, TNotify notify) override;
  bool Close() override;
  bool Reset() override;
  [[nodiscard]] bool Write(TWaveHeader* header) override;
  uint64_t GetPosition() override;
  std::string GetOpenError() const override { return m_openError; }

 private:
  static int Callback(void* output, void* input, unsigned int frames, double time, unsigned int status, void* self);
  void Fill(char* out, size_t bytes);
  // The output devices' RtAudio numbers; none when RtAudio cannot be used.
  std::vector<unsigned int> OutputDevices();
  void ReturnQueued();

  std::unique_ptr<RtAudio> m_audio;
  TNotify m_notify;
  std::mutex m_lock;
  std::deque<TWaveHeader*> m_queue;
  size_t m_consumed = 0;  // bytes of the queue's first buffer already played
  uint64_t m_played = 0;
  unsigned int m_device = 0;
  uint16_t m_channels = 0;
  std::string m_openError;
};
