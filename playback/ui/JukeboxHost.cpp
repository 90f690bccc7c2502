/*
 * Connects the jukebox to the main loop, the playback window and the score documents. One host,
 * kept in ProgramJukeboxHost, owns the jukebox and passes itself to it, so that the jukebox's
 * requests return here as calls on the host. GetProgramJukebox makes the pair on demand and
 * installs the jukebox in JukeboxHook; DeleteProgramJukebox takes it out of the hook before
 * deleting it.
 */
#include "playback/ui/JukeboxHost.h"

#include <filesystem>
#include <system_error>

#include "app/application/ProgramGlobals.h"
#include "app/application/Varentolio4App.h"
#include "app/progress/ProgressTask.h"
#include "app/ui/ScoreDocument.h"
#include "midi/ports/MidiPlaybackEngine.h"
#include "playback/PlaybackEngine.h"

namespace {

// A document of the jukebox's own: closed and deleted when it goes.
class CJukeboxScoreDocument : public IJukeboxDocument {
 public:
  explicit CJukeboxScoreDocument(std::unique_ptr<CScoreDocument> document) : m_document(std::move(document)) {}
  // The body runs before the member is destroyed, so the document is closed while still whole and
  // deleted right after.
  ~CJukeboxScoreDocument() override { (void)m_document->OnCloseDocument(); }  // it goes either way
  void StartPlaybackUnlessJukebox() override { m_document->StartPlaybackUnlessJukebox(); }
  void OnPlay() override { m_document->OnPlay(); }
  void OnStop() override { m_document->OnStop(); }

 private:
  std::unique_ptr<CScoreDocument> m_document;
};

// Null when there is no engine or it is not a CPlaybackEngine; each caller checks for that.
CMidiPlaybackWindow* ProgramPlaybackWindow() {
  auto* engine = dynamic_cast<CPlaybackEngine*>(GetMidiPlaybackEngine());
  return engine ? engine->GetWindow(true) : nullptr;
}

std::unique_ptr<CJukeboxHost>& ProgramJukeboxHost() {
  static std::unique_ptr<CJukeboxHost> host;
  return host;
}

}  // namespace

// The timer is declared before the jukebox and so exists when the jukebox's constructor receives
// the host. Being the timer's owner, the host gets its events.
CJukeboxHost::CJukeboxHost() : m_pauseTimer(this), m_jukebox(std::make_unique<CJukebox>(*this)) {
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { m_jukebox->OnTimer(CJukebox::kPauseTimer); });
}

CJukeboxHost::~CJukeboxHost() {
  // The jukebox goes while the host and its timer are still whole, so that calls it may make on
  // its way out find a working host.
  m_jukebox.reset();
  m_pauseTimer.Stop();
}

std::unique_ptr<IJukeboxDocument> CJukeboxHost::OpenDocument(const std::string& path) {
  // A file that is gone is passed over without a word; the readers would
  // say that they cannot open it.
  std::error_code error;
  if (!std::filesystem::is_regular_file(std::filesystem::path(path), error)) return nullptr;
  // The request flags and the inline setting are shared by the whole program. Both are saved,
  // changed for this one load and put back before the result is looked at, so a failed load
  // restores them too.
  const uint32_t flags = g_pApp ? g_pApp->m_nDocRequestFlags : 0;
  const bool runInline = CProgressTask::GetRunInline();
  if (g_pApp) g_pApp->m_nDocRequestFlags |= CScoreDocument::kRequestJukebox;
  CProgressTask::SetRunInline(true);
  auto document = std::make_unique<CScoreDocument>();
  const bool opened = document->OnOpenDocument(wxString::FromUTF8(path));
  CProgressTask::SetRunInline(runInline);
  // The saved value goes back whole; clearing only the jukebox bit would lose it for a caller that
  // had set it already.
  if (g_pApp) g_pApp->m_nDocRequestFlags = flags;
  if (!opened) {
    (void)document->OnCloseDocument();  // what failed to open goes either way
    return nullptr;
  }
  return std::make_unique<CJukeboxScoreDocument>(std::move(document));
}

// Only queues: the jukebox gets the message from the main loop, not inside its own call. Calls
// still queued when the host goes are discarded with it.
void CJukeboxHost::PostToJukebox(uint32_t message, uint32_t wParam) {
  CallAfter([this, message, wParam] { m_jukebox->OnMessage(message, wParam); });
}

// Ids other than the pause timer's are ignored. Starting a running timer begins its wait again.
void CJukeboxHost::SetTimer(uint32_t id, uint32_t milliseconds) {
  if (id == CJukebox::kPauseTimer) (void)m_pauseTimer.StartOnce(static_cast<int>(milliseconds));  // a timer that cannot start leaves the wait to the next press
}

void CJukeboxHost::KillTimer(uint32_t id) {
  if (id == CJukebox::kPauseTimer) m_pauseTimer.Stop();
}

// Without a playback window the request is dropped, and nothing adds the listener later.
void CJukeboxHost::AddPlaybackListener(IPlaybackListener* listener) {
  if (CMidiPlaybackWindow* window = ProgramPlaybackWindow()) window->AddListener(listener);
}

void CJukeboxHost::RemovePlaybackListener(IPlaybackListener* listener) {
  if (CMidiPlaybackWindow* window = ProgramPlaybackWindow()) window->RemoveListener(listener);
}

bool CJukeboxHost::IsPlaybackPlaying() {
  const CMidiPlaybackWindow* window = ProgramPlaybackWindow();
  return window && window->IsPlaying();
}

// With create false this only looks, so callers such as the floating window's OnPause do not bring
// a jukebox to life.
CJukebox* GetProgramJukebox(bool create) {
  std::unique_ptr<CJukeboxHost>& host = ProgramJukeboxHost();
  if (!host && create) {
    host = std::make_unique<CJukeboxHost>();
    (void)JukeboxHook().Exchange(&host->GetJukebox());  // the program had none
  }
  return host ? &host->GetJukebox() : nullptr;
}

void DeleteProgramJukebox() {
  std::unique_ptr<CJukeboxHost>& host = ProgramJukeboxHost();
  if (!host) return;
  // The hook is cleared only while it still holds this jukebox, so another one installed there
  // stays. It comes before the reset, or the hook would point to a deleted object.
  if (JukeboxHook().Get() == &host->GetJukebox()) (void)JukeboxHook().Exchange(nullptr);
  host.reset();
}
