// The built-in General MIDI instrument rendering a busy piece: 10 s of all 16
// channels (chords of three on fifteen instruments changing every 120 ms,
// drums every 20 ms) through the render engine to the WAV-file output, on the
// calling thread. The time is for the whole 10 s.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "playback/vst/NativeSoundsMidiOut.h"
#include "playback/vst/NativeSoundsPlayer.h"
#include "playback/vst/WavFileWaveOutput.h"

namespace {

// Feeds the player's engine a fixed pattern of MIDI messages and renders it block by block without
// waiting for real time. For each block PushBlock queues the messages, the stepped clock is moved
// on by 20 ms and Render is called with the new time. The player must be open and its timer
// started before messages are pushed.
constexpr int kBlocks = 500;  // 10 s of 20 ms blocks

// Packs a short MIDI message with the status in the lowest byte: Message(0x90, 60, 90) is
// 0x5A3C90.
uint32_t Message(uint32_t status, uint32_t data1, uint32_t data2 = 0) { return status | data1 << 8 | data2 << 16; }

void PushBlock(CPlayerEngine& engine, int block) {
  if (block % 6 == 0) {
    for (uint32_t channel = 0; channel < 16; ++channel) {
      // Channel 9, counted from 0, is the drum channel of General MIDI and gets its own notes
      // below.
      if (channel == 9) continue;
      // The highest root is 36 + 45 + 11 = 92, and its fifth is 99, within MIDI's limit of 127.
      const uint32_t root = 36 + channel * 3 + static_cast<uint32_t>(block / 6 % 12);
      for (uint32_t step : {0u, 4u, 7u}) {
        if (block > 0) engine.Push(Message(0x80 | channel, root - 1 + step));
        engine.Push(Message(0x90 | channel, root + step, 90));
      }
    }
  }
  const uint32_t drums[] = {36, 42, 38, 42};
  engine.Push(Message(0x99, drums[block % 4], 100));
}

void BM_RenderBusyGeneralMidiPiece(benchmark::State& state) {
  const std::string soundFont = FindDefaultPluginPath();
  if (soundFont.empty()) {
    state.SkipWithError("no General MIDI SoundFont installed");
    return;
  }
  IPropertiesOwner settings;
  settings.CreateSettingsSet(false);
  settings.DeclareString(1824, false, soundFont + "\n", false);
  IPropertiesOwner* previous = SetAppSettings(&settings);
  const std::string path =
      (std::filesystem::temp_directory_path() / ("varentolio-bench-" + std::to_string(getpid()) + ".wav")).string();
  auto clock = std::make_shared<CSteppedEngineClock>();
  CNativeSoundsPlayer player(std::make_unique<CVstOutWaveDevice>(std::make_unique<CWavFileWaveOutput>(path)), clock);
  if (!player.Open() || !player.GetEngine().StartTimer()) {
    state.SkipWithError("the player did not open");
    SetAppSettings(previous);
    return;
  }
  CPlayerEngine& engine = player.GetEngine();
  // Steps of eight pick the first program of each General MIDI family, from 0 up to 120 on channel
  // 15.
  for (uint32_t channel = 0; channel < 16; ++channel) engine.Push(Message(0xC0 | channel, channel * 8));
  for (auto _ : state) {
    for (int block = 0; block < kBlocks; ++block) {
      PushBlock(engine, block);
      clock->Advance(20);
      engine.Render(engine.GetInputTable(), 882, 2, clock->Now());
    }
  }
  // The 10.0 is kBlocks times 20 ms and must change along with either.
  state.counters["realtime_factor"] =
      benchmark::Counter(10.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  player.Close();
  // Restored only after Close, so the player works with the local settings for as long as it is
  // open.
  SetAppSettings(previous);
  std::filesystem::remove(path);
}

}  // namespace

BENCHMARK(BM_RenderBusyGeneralMidiPiece)->Unit(benchmark::kMillisecond)->UseRealTime();
