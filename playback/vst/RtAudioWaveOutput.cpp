/*
 * Plays queued wave buffers through an RtAudio stream. Open picks a device, stores the notify call
 * and starts the stream; RtAudio then calls Callback, and Fill copies bytes out of the buffers
 * that Write queued and reports the used-up ones as done. m_lock guards the queue, the consumed
 * offset and the played count, and it is released before notices go out. The preferred output name
 * and the first stream error are shared by the whole program, each under its own lock.
 */
#include "playback/vst/RtAudioWaveOutput.h"

#include <alsa/asoundlib.h>
#include <rtaudio/RtAudio.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

std::mutex g_preferredLock;
std::string g_preferred;

// The failure RtAudio reported while the stream played; cleared when an
// output opens.
std::mutex g_streamErrorLock;
std::string g_streamError;

void RememberStreamError(RtAudioError::Type type, const std::string& text) {
  if (type == RtAudioError::DEBUG_WARNING) return;
  std::lock_guard lock(g_streamErrorLock);
  // The first report stays until the next Open clears it. An empty text is given words because an
  // empty string here means no failure, and Callback would play on.
  if (g_streamError.empty()) g_streamError = text.empty() ? "the sound output stopped" : SoundSystemWords(text);
}

std::string StreamError() {
  std::lock_guard lock(g_streamErrorLock);
  return g_streamError;
}

void ClearStreamError() {
  std::lock_guard lock(g_streamErrorLock);
  g_streamError.clear();
}

// The sound systems' own devices, without the stand-in that plays nothing.
std::vector<RtAudio::Api> SoundSystems() {
  std::vector<RtAudio::Api> apis;
  RtAudio::getCompiledApi(apis);
  std::erase(apis, RtAudio::RTAUDIO_DUMMY);
  return apis;
}

}  // namespace

std::string SoundSystemWords(const std::string& text) {
  // "RtApiPulse::probeDeviceOpen: error connecting ..." names RtAudio's
  // function first: the user reads what follows.
  std::string words = text;
  // The search wants a colon followed by a space, so the double colon inside the function's name
  // does not match: "RtApiAlsa::open: device busy." becomes "device busy".
  if (words.starts_with("RtApi")) {
    const size_t colon = words.find(": ");
    if (colon != std::string::npos) words.erase(0, colon + 2);
  }
  while (!words.empty() && (words.back() == '.' || words.back() == ' ' || words.back() == '\n')) words.pop_back();
  return words;
}

std::vector<TSoundOutput> ListSoundOutputs() {
  std::vector<TSoundOutput> outputs;
  snd_lib_error_set_handler(IgnoreAlsaError);
  for (const RtAudio::Api api : SoundSystems()) {
    try {
      RtAudio audio(api);
      audio.showWarnings(false);
      const unsigned int count = audio.getDeviceCount();
      for (unsigned int k = 0; k < count; ++k) {
        const RtAudio::DeviceInfo info = audio.getDeviceInfo(k);
        if (!info.probed || info.outputChannels < 2) continue;
        // k counts the skipped devices too, as RtAudio's own numbering does: behind one mono
        // device, the first stereo device is listed with number 1.
        outputs.push_back({RtAudio::getApiDisplayName(api) + ": " + info.name, static_cast<int>(api), k,
                           info.isDefaultOutput});
      }
    } catch (const std::exception&) {
      // A sound system that cannot be asked lists nothing.
    }
  }
  return outputs;
}

// A playing stream is not moved; the name is looked up when Open is next called with the wave
// mapper.
void SetPreferredSoundOutput(const std::string& name) {
  std::lock_guard lock(g_preferredLock);
  g_preferred = name;
}

std::string GetPreferredSoundOutput() {
  std::lock_guard lock(g_preferredLock);
  return g_preferred;
}

CRtAudioWaveOutput::CRtAudioWaveOutput() = default;

CRtAudioWaveOutput::~CRtAudioWaveOutput() { Close(); }

std::vector<unsigned int> CRtAudioWaveOutput::OutputDevices() {
  std::vector<unsigned int> devices;
  try {
    if (!m_audio) {
      // Probing a machine without a sound card makes ALSA print its failures;
      // here they only mean that no device is listed.
      snd_lib_error_set_handler(IgnoreAlsaError);
      m_audio = std::make_unique<RtAudio>();
      m_audio->showWarnings(false);
    }
    const unsigned int count = m_audio->getDeviceCount();
    for (unsigned int k = 0; k < count; ++k) {
      const RtAudio::DeviceInfo info = m_audio->getDeviceInfo(k);
      if (info.probed && info.outputChannels >= 2) devices.push_back(k);
    }
  } catch (const std::exception&) {
    // A failure halfway drops the devices found so far, so a caller gets the full list or none.
    devices.clear();
  }
  return devices;
}

bool CRtAudioWaveOutput::ChoosePreferred() {
  const std::string name = GetPreferredSoundOutput();
  if (name.empty()) return false;
  for (const TSoundOutput& output : ListSoundOutputs()) {
    if (output.name != name) continue;
    try {
      auto audio = std::make_unique<RtAudio>(static_cast<RtAudio::Api>(output.api));
      audio->showWarnings(false);
      // The devices may have changed since the listing. m_audio and m_device are replaced together
      // and only after this check, so a false result leaves both as they were and Open goes on to
      // the default device.
      if (output.device >= audio->getDeviceCount()) return false;
      m_audio = std::move(audio);
      m_device = output.device;
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
  return false;
}

uint32_t CRtAudioWaveOutput::GetNumDevs() { return static_cast<uint32_t>(OutputDevices().size()); }

// Describes the device in m_device, and needs an RtAudio that GetNumDevs or Open has made before.
bool CRtAudioWaveOutput::GetCaps(TWaveOutCaps& caps) {
  if (!m_audio) return false;
  try {
    const RtAudio::DeviceInfo info = m_audio->getDeviceInfo(m_device);
    caps = TWaveOutCaps{};
    std::strncpy(caps.name, info.name.c_str(), sizeof caps.name - 1);
    caps.channels = static_cast<uint16_t>(std::min(info.outputChannels, 0xFFFFu));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool CRtAudioWaveOutput::Open(const TWaveFormat& format, int32_t deviceId, TNotify notify) {
  // Only 16-bit samples are taken, because the stream is opened as such and Callback counts two
  // bytes a sample.
  if (format.formatTag != kWaveFormatPcm || format.bitsPerSample != 16 || format.channels == 0) return false;
  m_openError.clear();
  const std::vector<unsigned int> devices = OutputDevices();
  if (devices.empty()) {
    m_openError = kNoDeviceError;
    return false;
  }
  if (deviceId == kWaveMapper && ChoosePreferred()) {
    // m_audio and m_device name the user's choice.
  } else if (deviceId == kWaveMapper) {
    const unsigned int preferred = m_audio->getDefaultOutputDevice();
    // The system's default is used only when it is among the stereo devices; otherwise the first
    // of those is.
    m_device = std::find(devices.begin(), devices.end(), preferred) != devices.end() ? preferred : devices.front();
  } else if (deviceId >= 0 && static_cast<size_t>(deviceId) < devices.size()) {
    // The id is a place in the filtered list, not RtAudio's number: with devices 0, 2 and 3
    // listed, id 1 opens device 2.
    m_device = devices[static_cast<size_t>(deviceId)];
  } else {
    return false;
  }
  // Set before the stream starts, since the audio thread may call Callback at once and reads these
  // members.
  m_notify = std::move(notify);
  m_channels = format.channels;
  m_played = 0;
  RtAudio::StreamParameters parameters;
  parameters.deviceId = m_device;
  parameters.nChannels = format.channels;
  // A fiftieth of a second: 882 frames at 44100. RtAudio may write back another size, so Callback
  // goes by the count it is passed.
  unsigned int frames = format.samplesPerSec / 50;
  // A failure left from an earlier stream would make the first Callback stop the new one.
  ClearStreamError();
  try {
    m_audio->openStream(&parameters, nullptr, RTAUDIO_SINT16, format.samplesPerSec, &frames, Callback, this, nullptr,
                        RememberStreamError);
    m_audio->startStream();
  } catch (const std::exception& error) {
    // The sound system's own words: a refused connection, a busy device.
    m_openError = SoundSystemWords(error.what());
    try {
      // The stream is open here when openStream succeeded and startStream failed.
      if (m_audio->isStreamOpen()) m_audio->closeStream();
    } catch (const std::exception&) {
    }
    return false;
  }
  if (m_notify) m_notify(kWaveOutOpened, nullptr);
  return true;
}

bool CRtAudioWaveOutput::Close() {
  // Closing when nothing is open succeeds and sends no notice.
  if (!m_audio || !m_audio->isStreamOpen()) return true;
  bool closed = true;
  try {
    m_audio->abortStream();
  } catch (const std::exception&) {
  }
  try {
    m_audio->closeStream();
  } catch (const std::exception&) {
    closed = false;
  }
  // Comes after the stream has been ended, so that the audio thread is not copying from a buffer
  // while it is handed back. The closed notice follows the last done notice.
  ReturnQueued();
  if (m_notify) m_notify(kWaveOutClosed, nullptr);
  m_notify = nullptr;
  return closed;
}

// Hands back the waiting buffers but leaves the stream running, which plays silence until the next
// Write. The played count is kept.
bool CRtAudioWaveOutput::Reset() {
  ReturnQueued();
  return true;
}

void CRtAudioWaveOutput::ReturnQueued() {
  // The queue is emptied under the lock and reported outside it: a notify that calls Write takes
  // m_lock again, which would deadlock if it were still held.
  std::deque<TWaveHeader*> queued;
  {
    std::lock_guard lock(m_lock);
    queued.swap(m_queue);
    m_consumed = 0;
  }
  for (TWaveHeader* header : queued) {
    if (m_notify) m_notify(kWaveOutDone, header);
  }
}

bool CRtAudioWaveOutput::Write(TWaveHeader* header) {
  if (!m_audio || !m_audio->isStreamOpen() || !header) return false;
  std::lock_guard lock(m_lock);
  // Only the pointer is kept, so the header and its data must stay valid until the done notice.
  m_queue.push_back(header);
  return true;
}

uint64_t CRtAudioWaveOutput::GetPosition() {
  std::lock_guard lock(m_lock);
  return m_played;
}

void CRtAudioWaveOutput::Fill(char* out, size_t bytes) {
  std::vector<TWaveHeader*> played;
  {
    std::lock_guard lock(m_lock);
    size_t filled = 0;
    while (filled < bytes && !m_queue.empty()) {
      TWaveHeader* header = m_queue.front();
      // A bytesRecorded of zero means the whole buffer; otherwise the smaller of the two lengths
      // counts.
      const size_t length = std::min<size_t>(header->bufferLength, header->bytesRecorded ? header->bytesRecorded
                                                                                         : header->bufferLength);
      // For 3528 bytes from two buffers of 2000, the first gives 2000 and is done, the second
      // gives 1528 and keeps 472 for the next call. The inner minimum keeps the subtraction from
      // wrapping below zero.
      const size_t take = std::min(bytes - filled, length - std::min(m_consumed, length));
      std::memcpy(out + filled, header->data + m_consumed, take);
      filled += take;
      m_consumed += take;
      // Also true at once for a buffer of length zero, which would otherwise keep the loop from
      // ending.
      if (m_consumed >= length) {
        played.push_back(header);
        m_queue.pop_front();
        m_consumed = 0;
      }
    }
    // Silence is not counted, so the position stands still while the queue is empty.
    m_played += filled;
    std::memset(out + filled, 0, bytes - filled);
  }
  for (TWaveHeader* header : played) {
    if (m_notify) m_notify(kWaveOutDone, header);
  }
}

int CRtAudioWaveOutput::Callback(void* output, void*, unsigned int frames, double, unsigned int, void* self) {
  auto* me = static_cast<CRtAudioWaveOutput*>(self);
  // 882 stereo frames make 882 * 2 * 2 = 3528 bytes.
  me->Fill(static_cast<char*>(output), size_t{frames} * me->m_channels * 2);
  // A stream whose sound server went away would spin on its failing writes:
  // it stops, and the next play opens the output again.
  return StreamError().empty() ? 0 : 2;
}

std::string CRtAudioWaveOutput::GetStreamError() const {
  // A failure is reported only while its stream is still open; after Close the answer is empty.
  if (!m_audio || !m_audio->isStreamOpen()) return {};
  return StreamError();
}
