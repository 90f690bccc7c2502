#include "playback/sound/WaveSoundPlayer.h"

#include "playback/vst/WaveDevice.h"

CWaveSoundPlayer::CWaveSoundPlayer(std::unique_ptr<IWaveOutput> output)
    : m_device(std::make_unique<COutWaveDevice>(std::move(output))) {}

CWaveSoundPlayer::~CWaveSoundPlayer() { CWaveSoundPlayer::Stop(); }

bool CWaveSoundPlayer::PlayAsync(const std::string& path) {
  Stop();
  std::optional<TWaveSound> sound = ReadWaveFile(path);
  if (!sound || sound->samples.empty()) return false;
  if (!m_device->Open(sound->format, kWaveMapper, nullptr, 0, kWaveCallbackFunction)) return false;
  m_sound = std::move(*sound);
  m_header = std::make_unique<TWaveHeader>();
  m_header->data = m_sound.samples.data();
  m_header->bufferLength = static_cast<uint32_t>(m_sound.samples.size());
  if (!m_device->PrepareHeader(m_header.get()) || !m_device->Write(m_header.get())) {
    Stop();
    return false;
  }
  return true;
}

void CWaveSoundPlayer::Stop() {
  if (m_device->IsOpen()) {
    (void)m_device->Reset();  // the close below returns what is still queued as well
    (void)m_device->Close();  // a device that fails to close is not used again before it is opened anew
  }
  m_header.reset();
  m_sound = TWaveSound{};
}
