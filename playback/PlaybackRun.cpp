#include "playback/PlaybackRun.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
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
#include "playback/timer/TimerLibrary.h"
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

// The clocks of a WAV run, stepped by the run itself: the render engine's
// and the timer library's stand on the same millisecond, counted from the
// start of play. Time moves straight to the next record due or the next
// block boundary, whichever comes first, a whole millisecond at a time, so
// that a record plays at the first millisecond at or after its time, as a
// clock stepped each millisecond would play it, and no block is skipped.
class CSteppedRunClocks {
 public:
  CSteppedRunClocks(CSteppedTimerClock& timerClock, CSteppedEngineClock& engineClock, CTimerLibrary& library,
                    CMidiPlaybackWindow& window)
      : m_timerClock(timerClock), m_engineClock(engineClock), m_library(library), m_window(window) {}

  uint32_t Elapsed() const { return m_elapsed; }
  uint32_t NextBoundary() const { return (m_elapsed / kBlockMs + 1) * kBlockMs; }

  // Where the next step goes: the millisecond at which the first record
  // waiting falls due, or the next block boundary when that comes first.
  uint32_t NextStop() {
    const uint32_t boundary = NextBoundary();
    const std::optional<int64_t> due = m_library.NextDueMicros();
    if (!due) return boundary;
    const int64_t dueMs = (*due - kStartMicros + 999) / 1000;
    return static_cast<uint32_t>(std::clamp<int64_t>(dueMs, m_elapsed + 1, boundary));
  }

  // Both clocks go to the millisecond (the block that ends there rendered
  // first) and the library serves it; true when a block was rendered.
  bool Step(uint32_t to, CPlayerEngine& engine) {
    const uint32_t from = m_elapsed;
    const bool rendered = RenderTo(to, engine);
    m_timerClock.Advance(int64_t{to - from} * 1000);
    return rendered;
  }

  // The render engine's clock alone (the library's clock has stopped).
  bool RenderTo(uint32_t to, CPlayerEngine& engine) {
    m_engineClock.Advance(to - m_elapsed);
    m_elapsed = to;
    if (m_elapsed % kBlockMs != 0) return false;
    engine.Render(engine.GetInputTable(), kBlockFrames, 2, m_engineClock.Now());
    return true;
  }

  // The window handles the library's notices; what it puts in reply that is
  // due already plays at this millisecond too. False once play has ended.
  bool Serve() {
    for (int round = 0; round < kMostRounds; ++round) {
      m_window.PumpMessages();
      if (!m_window.IsPlaying()) return false;
      const std::optional<int64_t> due = m_library.NextDueMicros();
      if (!due || *due > m_timerClock.Now()) break;
      m_timerClock.Advance(0);
    }
    return true;
  }

 private:
  // Rounds of notices and replies at one millisecond before time moves on.
  static constexpr int kMostRounds = 64;

  CSteppedTimerClock& m_timerClock;
  CSteppedEngineClock& m_engineClock;
  CTimerLibrary& m_library;
  CMidiPlaybackWindow& m_window;
  uint32_t m_elapsed = 0;
};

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
                             options.chain};
  auto module = std::make_shared<CBuiltInTimerModule>(timerClock, false);
  CTimerLibrary& library = module->Library();
  CRunPath run(std::move(module), std::move(output));
  CNativeSoundsPlayer* player = run.Player();
  if (!player) {
    return Fail(result, "the \"VST plugins\" device did not open: setting 1824 names no instrument that loads, or " +
                            path + " cannot be written");
  }
  CPlayerEngine& engine = player->GetEngine();
  run.Start(model, options);
  if (!run.Window().IsPlaying()) return Fail(result, "playback did not start");

  CSteppedRunClocks clocks(timerClock, *engineClock, library, run.Window());
  bool playing = clocks.Serve();
  // The play: each step ends a block first when it reaches a block boundary,
  // then the library plays what is due, stamped with that millisecond, so
  // that each message lands in the next block at its own time.
  while (playing) {
    if (clocks.Step(clocks.NextStop(), engine)) ++result.blocks;
    playing = clocks.Serve();
    if (!playing) result.playMs = clocks.Elapsed();
    if (clocks.Elapsed() > kLongestPlayMs) return Fail(result, "playback did not end");
  }
  // The tail, in whole blocks: the last one ends the file.
  const uint32_t end = (clocks.Elapsed() + options.tailMs + kBlockMs - 1) / kBlockMs * kBlockMs;
  while (clocks.Elapsed() < end) {
    if (clocks.RenderTo(clocks.NextBoundary(), engine)) ++result.blocks;
  }
  return true;
}

bool PlayToSoundCard(CMidi& model, const TPlaybackRunOptions& options, TPlaybackRunResult& result) {
  result = {};
  if (!model.GetDocument()) return Fail(result, "the score has no document");
  if (CRtAudioWaveOutput().GetNumDevs() == 0) return Fail(result, LoadString(kStringNoSoundCard));
  CRunPath run(std::make_shared<CBuiltInTimerModule>(), TNativeSoundsOutput{{}, {}, options.chain});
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
