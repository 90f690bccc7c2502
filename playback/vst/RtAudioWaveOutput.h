#pragma once
// The sound card as a wave output, through RtAudio. Buffers play in the
// order written; the audio thread reports each one when it has been played.
// Without a sound card it lists no device and does not open.
//
// The device the output chooses for itself (the wave mapper) is the sound
// output the user chose by name, when it is listed; otherwise the default
// device of the first sound system that lists one (a sound server such as
// PulseAudio or PipeWire, JACK, or ALSA).

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "playback/vst/WaveOutput.h"

class RtAudio;

// One sound output device of one sound system, named for the user as
// "SYSTEM: DEVICE" ("PulseAudio: Built-in Audio", "ALSA: default").
struct TSoundOutput {
  std::string name;
  int api = 0;
  unsigned int device = 0;
  bool isDefault = false;
};

// A message of RtAudio as the user reads it: without the name of the
// function that failed and without a final full stop.
std::string SoundSystemWords(const std::string& text);

// Every stereo output device of every sound system the machine runs, in the
// order RtAudio ranks the systems.
std::vector<TSoundOutput> ListSoundOutputs();
// The sound output the built-in player is to play through, by its listed
// name; empty for the default. Kept for the program's run.
void SetPreferredSoundOutput(const std::string& name);
std::string GetPreferredSoundOutput();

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
  // RtAudio's reports name no stream: only one output plays at a time.
  std::string GetStreamError() const override;

 private:
  static int Callback(void* output, void* input, unsigned int frames, double time, unsigned int status, void* self);
  void Fill(char* out, size_t bytes);
  // The output devices' RtAudio numbers; none when RtAudio cannot be used.
  std::vector<unsigned int> OutputDevices();
  // The preferred output when it is listed: RtAudio made for its system and
  // the device chosen.
  bool ChoosePreferred();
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
