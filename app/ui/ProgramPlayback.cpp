#include "app/ui/ProgramPlayback.h"

#include <wx/app.h>
#include <wx/timer.h>

#include <algorithm>
#include <optional>

#include "app/settings/PropertiesOwner.h"
#include "app/ui/MessageFilters.h"
#include "app/ui/ProgramPlaybackNotices.h"
#include "app/ui/keypad/StepRecWnd.h"
#include "midi/ports/MidiPlaybackEngine.h"
#include "platform/ui/MessageBox.h"
#include "playback/MidiPlaybackWindow.h"
#include "playback/MidiRecorder.h"
#include "playback/PlaybackChannelAllocator.h"
#include "playback/PlaybackEngine.h"
#include "playback/PlaybackOptions.h"
#include "playback/TimerLibraryBinding.h"
#include "playback/devices/MidiDevicePorts.h"

namespace {

// The note preview's end: a one-shot timer that fires only when a preview
// waits for it, so that nothing ticks while nothing sounds. The library's
// notices need no timer: each one wakes the main loop as it is posted.
class CPreviewTimer : public wxTimer {
 public:
  explicit CPreviewTimer(CPlaybackEngine& engine) : m_engine(engine) {
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      if (CMidiPlaybackWindow* window = m_engine.GetWindow(false)) window->OnTimer(CMidiPlaybackWindow::kPreviewTimer);
    });
  }
  void Follow(std::optional<int64_t> delay) {
    if (!delay) {
      Stop();
      return;
    }
    // A timer that cannot start leaves the preview sounding to the next one.
    (void)StartOnce(static_cast<int>(std::max<int64_t>(*delay, 1)));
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
  int32_t GetOptionInt(int32_t id) const override { return m_owner.GetSettingInt(id); }
  void SetOptionInt(int32_t id, int32_t value) override { (void)m_owner.SetSettingInt(id, value); }  // as for a switch
  uint32_t GetOptionDword(int32_t id) const override { return m_owner.GetSettingDword(id); }

 private:
  IPropertiesOwner& m_owner;
};

// The step-record keypad of a step recording: shown over the main window
// while it runs.
class CStepKeypadHost : public IStepKeypadHost {
 public:
  CStepRecWnd* CreateKeypad() override {
    auto* keypad = new CStepRecWnd();
    if (!keypad->GetStatic()) {
      keypad->Destroy();
      return nullptr;
    }
    keypad->Show();
    return keypad;
  }
  void DestroyKeypad(CStepRecWnd* keypad) override {
    if (keypad) keypad->Destroy();
  }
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
  m_keypadHost = std::make_unique<CStepKeypadHost>();
  (void)StepKeypadHostHook().Exchange(m_keypadHost.get());  // the program had none before
}

CProgramPlayback::~CProgramPlayback() {
  if (m_options) (void)PlaybackOptionStoreHook().Exchange(nullptr);  // it was ours
  if (StepKeypadHostHook().Get() == m_keypadHost.get()) (void)StepKeypadHostHook().Exchange(nullptr);
  if (PlaybackNoticesSlot().Get() == m_notices.get()) (void)PlaybackNoticesSlot().Exchange(nullptr);
  CTimerLibraryBinding& library = GetTimerLibraryBinding();
  if (CMidiPlaybackWindow* window = m_engine->GetWindow(false)) {
    window->SetTimerSink(nullptr);
    if (m_previewTimer) m_previewTimer->Stop();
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
  // Notices posted before the forwarding began wait in the queue.
  for (const TTimerMessage& notice : window->GetTimerWindow()->Drain()) {
    wxTheApp->QueueEvent(new CLibraryNoticeEvent(notice));
  }
  auto timer = std::make_unique<CPreviewTimer>(*m_engine);
  CPreviewTimer* preview = timer.get();
  window->SetTimerSink([preview](std::optional<int64_t> delay) { preview->Follow(delay); });
  m_previewTimer = std::move(timer);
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
