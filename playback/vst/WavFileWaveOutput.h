#pragma once
// A wave output that writes what it is given to a WAV file: each buffer is
// done as soon as it is written, and its notice comes from the output's own
// thread, as a sound card's would. Serves exporting and testing without a
// sound card.

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "playback/vst/WaveOutput.h"

class CWavFileWaveOutput : public IWaveOutput {
 public:
  explicit CWavFileWaveOutput(std::string path);
  ~CWavFileWaveOutput() override;

  uint32_t GetNumDevs() override { return 1; }
  bool GetCaps(TWaveOutCaps& caps) override;
  [[nodiscard]] bool Open(const TWaveFormat& format, int32_t deviceId, TNotify notify) override;
  bool Close() override;
  bool Reset() override { return true; }
  [[nodiscard]] bool Write(TWaveHeader* header) override;
  uint64_t GetPosition() override;
  bool KeepsPace() const override { return false; }

 private:
  void NoticeLoop();
  bool FinishFile();

  std::string m_path;
  std::FILE* m_file = nullptr;
  TNotify m_notify;
  uint64_t m_written = 0;
  std::mutex m_lock;
  std::condition_variable m_wake;
  std::deque<TWaveHeader*> m_done;
  bool m_stop = false;
  std::thread m_notices;
};
