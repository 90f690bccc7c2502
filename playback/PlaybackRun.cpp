#include "playback/PlaybackRun.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

#include "midi/Midi.h"
#include "midi/ports/MidiPlaybackEngine.h"
#include "midi/ports/MidiPlayer.h"
#include "platform/hooks/ProgramHook.h"
#include "platform/strings/StringTable.h"
#include "playback/MidiPlaybackWindow.h"
#include "playback/PlaybackChannelAllocator.h"
#include "playback/PlaybackEngine.h"
#include "playback/TimerLibraryBinding.h"
#include "playback/devices/MidiDevicePorts.h"
#include "playback/timer/TimerClock.h"
#include "playback/timer/TimerLibraryExports.h"
#include "playback/vst/NativeSoundsMidiOut.h"
#include "playback/vst/NativeSoundsPlayer.h"
#include "playback/vst/RtAudioWaveOutput.h"
#include "playback/vst/WavFileWaveOutput.h"

namespace {

constexpr long kStringNoSoundCard = 44300;
constexpr uint32_t kBlockMs = 20;
constexpr uint32_t kBlockFrames = 882;
constexpr int64_t kStartMicros = 1000000;
// A play that runs longer than this is taken to hang.
constexpr uint32_t kLongestPlayMs = 6 * 3600 * 1000;

// The playback engine and its window bound to a timer library of the run's
// own, installed as the program's for the run, with "VST plugins" as the
// only output; everything goes back as it was at the end.
class CRunPath {
 public:
  CRunPath(std::shared_ptr<CBuiltInTimerModule> module, TNativeSoundsOutput output)
      : m_module(std::move(module)), m_previousProcs(GetSoftwareMidiOutProcs()) {
    SetNativeSoundsOutput(std::move(output));
    InstallNativeSoundsMidiOut();
    m_bound = m_binding.BindTimerLibrary(m_module, m_engine.GetWindow(true)->GetTimerWindow());
    if (!m_bound) return;
    // Without a registry the built-in player is the output chosen.
    m_allocator = std::make_unique<CPlaybackChannelAllocator>(m_ports, nullptr);
    m_engine.SetChannelAllocator(m_allocator.get());
  }

  ~CRunPath() {
    if (CMidiPlaybackWindow* window = m_engine.GetWindow(false)) window->Stop();
    if (m_model) {
      std::unique_ptr<CMidiPlayer> player(m_model->ReleasePlayer());
      if (player) player->DetachRoot(m_model);
      m_engine.ForgetInstrumentsOf(m_model);
    }
    m_engine.SetChannelAllocator(nullptr);
    m_allocator.reset();
    // Closing the output device closes the player and finishes its file.
    if (m_bound) m_binding.EnableSound(0);
    m_binding.UnloadTimerLibrary();
    SetSoftwareMidiOutProcs(m_previousProcs);
    SetNativeSoundsOutput({});
  }

  CRunPath(const CRunPath&) = delete;
  CRunPath& operator=(const CRunPath&) = delete;

  // The player the output device opened, or null.
  CNativeSoundsPlayer* Player() const {
    return m_bound ? dynamic_cast<CNativeSoundsPlayer*>(GetCurrentVstHost()) : nullptr;
  }
  CMidiPlaybackWindow& Window() { return *m_engine.GetWindow(true); }

  void Start(CMidi& model, const TPlaybackRunOptions& options) {
    m_model = &model;
    const bool range = options.fromBar >= 0 || options.toBar >= 0;
    model.SetWholePiece(!range);
    if (range) model.SetPlayRangeBars(std::max(options.fromBar, 0), options.toBar >= 0 ? options.toBar : INT32_MAX);
    model.StartPlayback();
  }

 private:
  std::shared_ptr<CBuiltInTimerModule> m_module;
  TSoftwareMidiOutProcs m_previousProcs;
  CTimerLibraryBinding m_binding;
  CPlaybackEngine m_engine{m_binding};
  CHookInstaller<IMidiPlaybackEngine*> m_install{MidiPlaybackEngineSlot(), &m_engine};
  CTimerLibraryDevicePorts m_ports{&m_binding};
  std::unique_ptr<CPlaybackChannelAllocator> m_allocator;
  CMidi* m_model = nullptr;
  bool m_bound = false;
};

std::string ChainToPlay(const TPlaybackRunOptions& options) {
  if (!options.chain.empty()) return options.chain;
  if (!SplitPluginChain(GetPluginChain()).empty()) return {};
  const std::string soundFont = FindDefaultPluginPath();
  return soundFont.empty() ? std::string() : soundFont + "\n";
}

bool Fail(TPlaybackRunResult& result, std::string error) {
  result.error = std::move(error);
  return false;
}

}  // namespace

bool PlayToWavFile(CMidi& model, const std::string& path, const TPlaybackRunOptions& options,
                   TPlaybackRunResult& result) {
  result = {};
  if (!model.GetDocument()) return Fail(result, "the score has no document");
  CSteppedTimerClock timerClock{kStartMicros};
  auto engineClock = std::make_shared<CSteppedEngineClock>(static_cast<uint32_t>(kStartMicros / 1000));
  TNativeSoundsOutput output{[path] { return std::make_unique<CWavFileWaveOutput>(path); }, engineClock,
                             ChainToPlay(options)};
  CRunPath run(std::make_shared<CBuiltInTimerModule>(timerClock, false), std::move(output));
  CNativeSoundsPlayer* player = run.Player();
  if (!player) {
    return Fail(result, "the \"VST plugins\" device did not open: setting 1824 names no instrument that loads, or " +
                            path + " cannot be written");
  }
  CPlayerEngine& engine = player->GetEngine();
  run.Start(model, options);
  if (!run.Window().IsPlaying()) return Fail(result, "playback did not start");

  // Each millisecond: the block that ends there is rendered first, then the
  // library plays what is due, stamped with that millisecond, so that each
  // message lands in the next block at its own time.
  uint32_t elapsed = 0;
  uint32_t tailLeft = options.tailMs;
  bool playing = true;
  while (playing || tailLeft > 0) {
    engineClock->Advance(1);
    ++elapsed;
    if (elapsed % kBlockMs == 0) {
      engine.Render(engine.GetInputTable(), kBlockFrames, 2, engineClock->Now());
      ++result.blocks;
    }
    if (playing) {
      timerClock.Advance(1000);
      run.Window().PumpMessages();
      playing = run.Window().IsPlaying();
      if (!playing) result.playMs = elapsed;
      if (elapsed > kLongestPlayMs) return Fail(result, "playback did not end");
    } else {
      --tailLeft;
    }
  }
  // The blocks of the tail are whole: the last one ends the file.
  while (elapsed % kBlockMs != 0) {
    engineClock->Advance(1);
    if (++elapsed % kBlockMs == 0) {
      engine.Render(engine.GetInputTable(), kBlockFrames, 2, engineClock->Now());
      ++result.blocks;
    }
  }
  return true;
}

bool PlayToSoundCard(CMidi& model, const TPlaybackRunOptions& options, TPlaybackRunResult& result) {
  result = {};
  if (!model.GetDocument()) return Fail(result, "the score has no document");
  if (CRtAudioWaveOutput().GetNumDevs() == 0) return Fail(result, LoadString(kStringNoSoundCard));
  CRunPath run(std::make_shared<CBuiltInTimerModule>(), TNativeSoundsOutput{{}, {}, ChainToPlay(options)});
  if (!run.Player()) return Fail(result, "the \"VST plugins\" device did not open");
  run.Start(model, options);
  if (!run.Window().IsPlaying()) return Fail(result, "playback did not start");
  const auto start = std::chrono::steady_clock::now();
  while (run.Window().IsPlaying()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    run.Window().PumpMessages();
  }
  result.playMs = static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  std::this_thread::sleep_for(std::chrono::milliseconds(options.tailMs));
  return true;
}
