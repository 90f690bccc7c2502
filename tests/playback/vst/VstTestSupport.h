#pragma once
// Plug-ins, hosts and wave outputs for testing the built-in player without a
// sound card: an instrument that records the events of each block and plays
// a constant level, a host whose chain is such instruments, an output that
// keeps what it is given, and reading back the WAV files the player writes.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "playback/vst/NativeSoundsPlayer.h"
#include "playback/vst/WaveOutput.h"

struct TTestInstrument {
  TVstEffectRecord record;
  float level = 0.5f;
  std::mutex lock;
  // The MIDI events of each processed block.
  std::vector<std::vector<TVstMidiEvent>> blocks;
  // Runs while a block is processed, on the render thread.
  std::function<void()> during;

  static TTestInstrument* Of(TVstEffectRecord* effect) { return static_cast<TTestInstrument*>(effect->object); }

  static TVstIntPtr Dispatcher(TVstEffectRecord* effect, int32_t opcode, int32_t, TVstIntPtr, void* ptr, float) {
    TTestInstrument* me = Of(effect);
    if (opcode == kEffClose) {
      delete me;
    } else if (opcode == kEffProcessEvents) {
      const auto* events = static_cast<const TVstEvents*>(ptr);
      std::vector<TVstMidiEvent> block;
      TVstEvent* const* table = events->events;
      for (int32_t k = 0; k < events->numEvents; ++k) block.push_back(*reinterpret_cast<TVstMidiEvent*>(table[k]));
      std::lock_guard guard(me->lock);
      me->blocks.push_back(std::move(block));
    }
    return 0;
  }

  static void Replace(TVstEffectRecord* effect, float**, float** outputs, int32_t frames) {
    TTestInstrument* me = Of(effect);
    if (me->during) me->during();
    for (int32_t i = 0; i < frames; ++i) outputs[0][i] = outputs[1][i] = me->level;
  }

  static TVstEffectRecord* Create(TVstHostCallback) {
    auto* me = new TTestInstrument;
    me->record.magic = kVstMagic;
    me->record.dispatcher = Dispatcher;
    me->record.processReplacing = Replace;
    me->record.numOutputs = 2;
    me->record.flags = kVstFlagCanReplacing;
    me->record.object = me;
    return &me->record;
  }

  std::vector<std::vector<TVstMidiEvent>> Blocks() {
    std::lock_guard guard(lock);
    return blocks;
  }
};

class CTestHost : public CNativeSoundsPlayer {
 public:
  CTestHost(int instruments, std::unique_ptr<IWaveOutput> output, std::shared_ptr<IPlayerEngineClock> clock)
      : CNativeSoundsPlayer(std::make_unique<CVstOutWaveDevice>(std::move(output)), std::move(clock)),
        m_instruments(instruments) {}

  bool LoadPlugins() override {
    for (int k = 0; k < m_instruments; ++k) AddPlugin()->LoadBuiltIn(TTestInstrument::Create);
    return true;
  }

  TTestInstrument& Instrument(size_t k) { return *TTestInstrument::Of(GetPlugins()[k]->GetEffect().GetRecord()); }

  // Waits until the render thread has finished its block.
  void WaitIdle() {
    for (int k = 0; k < 5000 && GetEngine().GetThread().IsBusy(); ++k) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

 private:
  int m_instruments;
};

// Keeps the buffers written and reports none played until told to.
class CHoldingWaveOutput : public IWaveOutput {
 public:
  struct TLog {
    std::vector<std::vector<char>> written;
  };
  explicit CHoldingWaveOutput(std::shared_ptr<TLog> log) : m_log(std::move(log)) {}
  uint32_t GetNumDevs() override { return 1; }
  bool GetCaps(TWaveOutCaps& caps) override {
    caps = TWaveOutCaps{};
    return true;
  }
  bool Open(const TWaveFormat&, int32_t, TNotify) override { return true; }
  bool Close() override { return true; }
  bool Reset() override { return true; }
  bool Write(TWaveHeader* header) override {
    m_log->written.emplace_back(header->data, header->data + header->bufferLength);
    return true;
  }
  uint64_t GetPosition() override { return 0; }

 private:
  std::shared_ptr<TLog> m_log;
};

// A file name in a fresh folder of the test's own.
inline std::string TestWavPath(const std::string& name) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("varentolio-" + std::string(info->test_suite_name()) + "-" +
                                                info->name() + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  return (folder / name).string();
}

struct TWavFile {
  uint16_t channels = 0;
  uint32_t rate = 0;
  std::vector<int16_t> samples;  // interleaved
};

inline TWavFile ReadWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TWavFile wav;
  if (bytes.size() < 44 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF") return wav;
  wav.channels = static_cast<uint16_t>(bytes[22] | bytes[23] << 8);
  wav.rate = bytes[24] | bytes[25] << 8 | bytes[26] << 16 | static_cast<uint32_t>(bytes[27]) << 24;
  const uint32_t data = bytes[40] | bytes[41] << 8 | bytes[42] << 16 | static_cast<uint32_t>(bytes[43]) << 24;
  for (size_t at = 44; at + 1 < bytes.size() && at < 44 + size_t{data}; at += 2) {
    wav.samples.push_back(static_cast<int16_t>(bytes[at] | bytes[at + 1] << 8));
  }
  return wav;
}

// The strongest frequency between 100 Hz and 2 kHz, in steps of 1 Hz.
inline double StrongestFrequency(const std::vector<double>& signal, double rate) {
  double best = 0, bestPower = -1;
  for (double f = 100; f <= 2000; f += 1) {
    // Goertzel's recurrence for one frequency.
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * f / rate);
    double s1 = 0, s2 = 0;
    for (double x : signal) {
      const double s = x + coefficient * s1 - s2;
      s2 = s1;
      s1 = s;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    if (power > bestPower) {
      bestPower = power;
      best = f;
    }
  }
  return best;
}
