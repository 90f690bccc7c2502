#include "app/ui/ProgramPlayback.h"

#include <wx/app.h>
#include <wx/timer.h>

#include "app/settings/PropertiesOwner.h"
#include "app/ui/MessageFilters.h"
#include "app/ui/ProgramPlaybackNotices.h"
#include "midi/ports/MidiPlaybackEngine.h"
#include "platform/ui/MessageBox.h"
#include "playback/MidiPlaybackWindow.h"
#include "playback/PlaybackChannelAllocator.h"
#include "playback/PlaybackEngine.h"
#include "playback/PlaybackOptions.h"
#include "playback/TimerLibraryBinding.h"
#include "playback/devices/MidiDevicePorts.h"

namespace {

// Short enough that a note sounds on time: the library's buffer holds only
// what the feeder put ahead of the clock.
constexpr int kPumpMs = 10;

// Its ticks are timer events, which the program's filters keep from
// starting idle processing again.
class CNoticePump : public wxTimer {
 public:
  explicit CNoticePump(CPlaybackEngine& engine) : m_engine(engine) {
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      if (CMidiPlaybackWindow* window = m_engine.GetWindow(false)) (void)window->PumpMessages();  // the count is not needed
    });
  }

 private:
  CPlaybackEngine& m_engine;
};

}  // namespace

namespace {

class CPropertiesOptionStore : public IPlaybackOptionStore {
 public:
  explicit CPropertiesOptionStore(IPropertiesOwner& owner) : m_owner(owner) {}
  bool GetOptionBool(int32_t id) const override { return m_owner.GetSettingBool(id); }
  void SetOptionBool(int32_t id, bool value) override {
    // An option the store refuses keeps its value; the menu shows which.
    (void)m_owner.SetSettingBool(id, value);
  }

 private:
  IPropertiesOwner& m_owner;
};

}  // namespace

void CProgramPlayback::KeepOptionsIn(IPropertiesOwner& owner) {
  m_options = std::make_unique<CPropertiesOptionStore>(owner);
  (void)PlaybackOptionStoreHook().Exchange(m_options.get());  // the program had none before
}

CProgramPlayback::CProgramPlayback()
    : m_engine(std::make_unique<CPlaybackEngine>(GetTimerLibraryBinding())),
      m_ports(std::make_unique<CTimerLibraryDevicePorts>()) {
  GetTimerLibraryBinding().SetMessageBox(
      [](const std::string& text) { (void)ShowMessage(text, EMessageIcon::kExclamation); });  // OK is the only answer
  (void)SetMidiPlaybackEngine(m_engine.get());  // the program has one engine at a time
  m_notices = std::make_unique<CProgramPlaybackNotices>();
  (void)PlaybackNoticesSlot().Exchange(m_notices.get());  // the program had none before
}

CProgramPlayback::~CProgramPlayback() {
  if (m_options) (void)PlaybackOptionStoreHook().Exchange(nullptr);  // it was ours
  if (PlaybackNoticesSlot().Get() == m_notices.get()) (void)PlaybackNoticesSlot().Exchange(nullptr);
  if (m_pump) m_pump->Stop();
  CTimerLibraryBinding& library = GetTimerLibraryBinding();
  if (CMidiPlaybackWindow* window = m_engine->GetWindow(false)) {
    ForwardLibraryNotices(*window->GetTimerWindow(), nullptr);
    window->Stop();
    (void)window->StopEcho();  // echo that never started stops as well
  }
  // The library stays loaded to the end of the process; it must post no
  // notice to the window that goes now.
  if (library.IsLoaded()) (void)library.RegisterTimerLibraryCallbacks(nullptr);  // no window: nothing to fail
  m_engine->SetChannelAllocator(nullptr);
  m_allocator.reset();
  if (GetMidiPlaybackEngine() == m_engine.get()) (void)SetMidiPlaybackEngine(nullptr);  // nothing was installed after
  library.SetMessageBox({});
}

CMidiPlaybackWindow* CProgramPlayback::GetWindow() const { return m_engine->GetWindow(false); }

bool CProgramPlayback::CreatePlaybackWindow() {
  CMidiPlaybackWindow* window = m_engine->GetWindow(true);
  CTimerLibraryBinding& library = GetTimerLibraryBinding();
  // Loaded by an earlier start in this process, the library is told its new
  // window instead.
  const bool bound = library.IsLoaded() ? library.RegisterTimerLibraryCallbacks(window->GetTimerWindow()) == 1
                                        : window->LoadTimerLibrary();
  // The notices reach the window through the program's filters.
  ForwardLibraryNotices(*window->GetTimerWindow(), wxTheApp);
  m_pump = std::make_unique<CNoticePump>(*m_engine);
  (void)m_pump->Start(kPumpMs);  // a timer that cannot start leaves notices for the next one
  return bound;
}

void CProgramPlayback::CreateChannelAllocator(const CRegistryFile* registry) {
  m_allocator = std::make_unique<CPlaybackChannelAllocator>(*m_ports, registry);
  m_engine->SetChannelAllocator(m_allocator.get());
}

bool CProgramPlayback::StartEchoIfEnabled() {
  CMidiPlaybackWindow* window = m_engine->GetWindow(true);
  return window->StartEchoIfEnabled();
}

IMidiDevicePorts* CProgramPlayback::GetDevicePorts() const { return m_ports.get(); }
