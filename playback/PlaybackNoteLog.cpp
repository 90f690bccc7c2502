#include "playback/PlaybackNoteLog.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "midi/Midi.h"
#include "midi/ports/MidiPlaybackEngine.h"
#include "midi/ports/MidiPlayer.h"
#include "platform/hooks/ProgramHook.h"
#include "playback/MidiPlaybackWindow.h"
#include "playback/PlaybackChannelAllocator.h"
#include "playback/PlaybackEngine.h"
#include "playback/TimerLibraryBinding.h"
#include "playback/devices/MidiDevicePorts.h"
#include "playback/timer/SoftwareMidiOut.h"
#include "playback/timer/TimerClock.h"
#include "playback/timer/TimerLibrary.h"
#include "playback/timer/TimerLibraryExports.h"

namespace {

constexpr int64_t kLogStartMicros = 1000000;
// A play that runs longer than this is taken to hang.
constexpr int64_t kLongestLogPlayMicros = int64_t{6} * 3600 * 1000000;
constexpr int kMostServeRounds = 64;

// What the logging device got since it was last emptied; the library may
// call it from its own thread.
struct TNoteLogDevice {
  std::mutex mutex;
  std::vector<uint32_t> words;
};

TNoteLogDevice& NoteLogDevice() {
  static TNoteLogDevice device;
  return device;
}

// The only output: a software device of the name the built-in player's has,
// which the channel allocator chooses without a registry.
TSoftwareMidiOutProcs NoteLogProcs() {
  TSoftwareMidiOutProcs procs;
  procs.getNumDevs = [] { return 1u; };
  procs.getDevCaps = [](uint32_t device, TMidiOutCaps* caps, uint32_t size) -> uint32_t {
    if (!caps || size != sizeof(TMidiOutCaps)) return kMmInvalidParam;
    if (device != 0) return kMmBadDeviceId;
    *caps = TMidiOutCaps{};
    std::strcpy(caps->name, "VST plugins");
    caps->technology = kMidiTechnologySoftwareSynth;
    caps->voices = 16;
    caps->notes = 1;
    caps->channelMask = 0xFFFF;
    return kMmNoError;
  };
  procs.open = [](TMidiOutHandle* handle, uint32_t device) -> uint32_t {
    if (device != 0) return kMmBadDeviceId;
    *handle = &NoteLogDevice();
    return kMmNoError;
  };
  procs.close = [](TMidiOutHandle handle) -> uint32_t { return handle ? kMmNoError : kMmInvalidHandle; };
  procs.reset = [](TMidiOutHandle) -> uint32_t { return kMmNoError; };
  procs.shortMsg = [](TMidiOutHandle handle, uint32_t message) -> uint32_t {
    if (!handle) return kMmInvalidHandle;
    std::lock_guard lock(NoteLogDevice().mutex);
    NoteLogDevice().words.push_back(message);
    return kMmNoError;
  };
  procs.getVolume = [](TMidiOutHandle, uint32_t*) -> uint32_t { return kMmNotSupported; };
  procs.setVolume = procs.getVolume;
  return procs;
}

// The playback engine and its window bound to a timer library of the run's
// own, installed as the program's for the run; everything goes back as it
// was at the end.
class CNoteLogPath {
 public:
  explicit CNoteLogPath(std::shared_ptr<CBuiltInTimerModule> module)
      : m_module(std::move(module)), m_previousProcs(GetSoftwareMidiOutProcs()) {
    SetSoftwareMidiOutProcs(NoteLogProcs());
    m_bound = m_binding.BindTimerLibrary(m_module, m_engine.GetWindow(true)->GetTimerWindow());
    if (!m_bound) return;
    m_allocator = std::make_unique<CPlaybackChannelAllocator>(m_ports, nullptr);
    m_engine.SetChannelAllocator(m_allocator.get());
  }

  ~CNoteLogPath() {
    if (CMidiPlaybackWindow* window = m_engine.GetWindow(false)) window->Stop();
    if (m_model) {
      std::unique_ptr<CMidiPlayer> player(m_model->ReleasePlayer());
      if (player) player->DetachRoot(m_model);
      m_engine.ForgetInstrumentsOf(m_model);
    }
    m_engine.SetChannelAllocator(nullptr);
    m_allocator.reset();
    if (m_bound) m_binding.EnableSound(0);
    m_binding.UnloadTimerLibrary();
    SetSoftwareMidiOutProcs(m_previousProcs);
  }

  CNoteLogPath(const CNoteLogPath&) = delete;
  CNoteLogPath& operator=(const CNoteLogPath&) = delete;

  bool IsBound() const { return m_bound; }
  CMidiPlaybackWindow& Window() { return *m_engine.GetWindow(true); }

  void Start(CMidi& model, int32_t fromTick) {
    m_model = &model;
    model.SetWholePiece(true);
    if (fromTick < 0) {
      model.StartPlayback();
    } else {
      model.StartPlaybackAt(fromTick);
    }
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

// The note-ons and program changes the device got since the last call,
// stamped with the time.
void TakeMessages(double ms, TPlaybackLog& log) {
  std::vector<uint32_t> words;
  {
    std::lock_guard lock(NoteLogDevice().mutex);
    words.swap(NoteLogDevice().words);
  }
  for (uint32_t word : words) {
    const int channel = static_cast<int>(word & 0x0F);
    if ((word & 0xF0) == 0xC0) {
      log.programChanges.push_back({ms, channel, static_cast<int>(word >> 8 & 0x7F)});
      continue;
    }
    const int velocity = static_cast<int>(word >> 16 & 0x7F);
    if ((word & 0xF0) != 0x90 || velocity == 0) continue;
    log.noteOns.push_back({ms, channel, static_cast<int>(word >> 8 & 0x7F), velocity});
  }
}

}  // namespace

bool PlayIntoNoteLog(CMidi& model, std::vector<TPlayedNoteOn>& played, std::string& error) {
  TPlaybackLog log;
  const bool ended = PlayIntoLog(model, -1, log, error);
  played = std::move(log.noteOns);
  return ended;
}

bool PlayIntoLog(CMidi& model, int32_t fromTick, TPlaybackLog& log, std::string& error) {
  log = TPlaybackLog{};
  if (!model.GetDocument()) {
    error = "the score has no document";
    return false;
  }
  {
    std::lock_guard lock(NoteLogDevice().mutex);
    NoteLogDevice().words.clear();
  }
  CSteppedTimerClock clock{kLogStartMicros};
  auto module = std::make_shared<CBuiltInTimerModule>(clock, false);
  CTimerLibrary& library = module->Library();
  CNoteLogPath run(std::move(module));
  if (!run.IsBound()) {
    error = "the timer library did not bind";
    return false;
  }
  run.Start(model, fromTick);
  CMidiPlaybackWindow& window = run.Window();
  if (!window.IsPlaying()) {
    error = "playback did not start";
    return false;
  }
  const auto ms = [&clock] { return static_cast<double>(clock.Now() - kLogStartMicros) / 1000.0; };
  // The window handles the library's notices; what it puts in reply that is
  // due already plays at this time too.
  const auto serve = [&]() {
    for (int round = 0; round < kMostServeRounds; ++round) {
      TakeMessages(ms(), log);
      window.PumpMessages();
      if (!window.IsPlaying()) return false;
      const std::optional<int64_t> due = library.NextDueMicros();
      if (!due || *due > clock.Now()) break;
      clock.Advance(0);
    }
    TakeMessages(ms(), log);
    return true;
  };
  bool playing = serve();
  while (playing) {
    const std::optional<int64_t> due = library.NextDueMicros();
    // Without a record waiting the window refills on its notices: time
    // moves on a millisecond.
    const int64_t next = due ? std::max(*due, clock.Now() + 1) : clock.Now() + 1000;
    clock.Advance(next - clock.Now());
    TakeMessages(ms(), log);
    playing = serve();
    if (clock.Now() - kLogStartMicros > kLongestLogPlayMicros) {
      error = "playback did not end";
      return false;
    }
  }
  TakeMessages(ms(), log);
  return true;
}
