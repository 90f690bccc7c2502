#pragma once
// Plays a WAV file through the wave output device: the whole sound is
// queued as one buffer, and the device stays open until the sound is
// stopped, another one starts, or the player goes.

#include <memory>
#include <string>

#include "playback/sound/SoundPlayer.h"
#include "playback/sound/WaveFile.h"

class COutWaveDevice;
class IWaveOutput;

class CWaveSoundPlayer : public ISoundPlayer {
 public:
  // Plays through the sound card when no output is given.
  explicit CWaveSoundPlayer(std::unique_ptr<IWaveOutput> output = nullptr);
  ~CWaveSoundPlayer() override;
  CWaveSoundPlayer(const CWaveSoundPlayer&) = delete;
  CWaveSoundPlayer& operator=(const CWaveSoundPlayer&) = delete;

  bool PlayAsync(const std::string& path) override;
  void Stop() override;

 private:
  std::unique_ptr<COutWaveDevice> m_device;
  // The sound being played and its buffer header, kept until the device
  // has closed.
  TWaveSound m_sound;
  std::unique_ptr<TWaveHeader> m_header;
};
