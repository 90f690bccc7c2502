/*
 * Runs the play list as a small state machine fed by posted messages and one timer. Start plays
 * the first file that opens; the started notice has OnPlaybackStarted open the following one into
 * m_next, and the stopped notice drops m_current and lets Advance move m_next into its place.
 * m_pauseFlag decides whether Advance may go on: empty is no pause, 1 is a hold by the user or the
 * timed wait, 0 is a wait that has run out.
 */
#include "playback/Jukebox.h"

#include <algorithm>

CProgramHook<CJukebox*>& JukeboxHook() {
  static CProgramHook<CJukebox*> jukebox;
  return jukebox;
}

CJukebox::CJukebox(IJukeboxHost& host) : m_host(host) {}

CJukebox::~CJukebox() { Stop(); }

bool CJukebox::IsPlaying() const { return m_current && m_host.IsPlaybackPlaying(); }

std::string CJukebox::GetFileName(size_t index) const {
  if (index >= m_playList.size()) return {};
  const std::string& path = m_playList[index];
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Listener pointers are held, not owned, so a window must remove itself before it goes. A null or
// already listed listener is not added, yet the start is posted all the same.
void CJukebox::AddListenerAndStart(IJukeboxListener* listener) {
  if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end()) {
    m_listeners.push_back(listener);
  }
  m_host.PostToJukebox(WM_JUKEBOX_START, 0);
}

void CJukebox::RemoveListenerAndStop(IJukeboxListener* listener) {
  if (listener) std::erase(m_listeners, listener);
  m_host.PostToJukebox(WM_JUKEBOX_STOP, 0);
}

bool CJukebox::TogglePause() {
  const bool pauseBegins = !m_pauseFlag.has_value();
  m_host.PostToJukebox(WM_JUKEBOX_PAUSE, 0);
  return pauseBegins;
}

void CJukebox::OnPlaybackNotice(uint32_t message, uint32_t wParam, int32_t lParam) {
  (void)lParam;
  // The notice comes from inside the player's own call; a document closed
  // there would pull the player from under it.
  m_host.PostToJukebox(message, wParam);
}

void CJukebox::OnMessage(uint32_t message, uint32_t wParam) {
  switch (message) {
    case WM_PLAYBACK_STARTED:
      // A notice still on its way when the list was stopped is old news.
      if (m_running) OnPlaybackStarted(wParam);
      break;
    case WM_PLAYBACK_STOPPED:
      if (m_running) OnPlaybackEnded();
      break;
    case WM_JUKEBOX_START:
      Start();
      break;
    case WM_JUKEBOX_STOP:
      Stop();
      break;
    case WM_JUKEBOX_PAUSE:
      OnTogglePause();
      break;
    default:
      break;
  }
}

void CJukebox::OnTimer(uint32_t id) {
  if (id != kPauseTimer) return;
  m_host.KillTimer(kPauseTimer);
  // Set to 0 and not emptied: Advance takes an empty flag as a wait not yet begun and would set
  // the timer again.
  if (m_pauseFlag) m_pauseFlag = 0;
  Advance();
}

void CJukebox::OnPlaybackStarted(uint32_t started) {
  if (!started) {
    OnPlaybackEnded();
    return;
  }
  Tell(WM_JUKEBOX_REFRESH);
  if (m_next) return;
  // m_loadIndex still names the file now playing. With file 0 playing and file 1 failing to open,
  // OpenNext leaves it at 2.
  ++m_loadIndex;
  m_next = OpenNext();
  Tell(WM_JUKEBOX_LOADED);
  if (m_next && !m_current) Advance();
}

void CJukebox::OnPlaybackEnded() {
  // A pause by the user stops the play without going on.
  if (m_pauseFlag == 1) return;
  m_current.reset();
  if (m_loading) Tell(WM_JUKEBOX_LOADING);
  Advance();
}

void CJukebox::Start() {
  if (m_current) return;
  m_host.AddPlaybackListener(this);
  m_pauseFlag.reset();
  m_currentIndex = 0;
  m_loadIndex = 0;
  m_running = true;
  StartFirst();
}

void CJukebox::StartFirst() {
  if (!m_current) {
    Tell(WM_JUKEBOX_LOADING);
    m_current = OpenNext();
    m_currentIndex = m_loadIndex;
    Tell(WM_JUKEBOX_LOADED);
  }
  if (m_current) {
    StartPlay();
    return;
  }
  Stop();
  Tell(WM_JUKEBOX_REFRESH);
}

void CJukebox::Stop() {
  m_host.KillTimer(kPauseTimer);
  m_pauseFlag.reset();
  m_running = false;
  // Unregistering comes before OnStop, so the stop made below is not taken for the end of a file;
  // m_running, already false, drops notices still on their way.
  m_host.RemovePlaybackListener(this);
  m_next.reset();
  if (m_current) {
    if (m_host.IsPlaybackPlaying()) m_current->OnStop();
    m_current.reset();
  }
}

void CJukebox::OnTogglePause() {
  if (m_pauseFlag) {
    m_pauseFlag.reset();
    m_host.KillTimer(kPauseTimer);
  } else {
    m_pauseFlag = 1;
  }
  if (m_current) {
    m_current->OnPlay();
    return;
  }
  // Between two files the first press ended the wait; the second takes it up
  // again, or nothing would ever start the next file.
  if (m_pauseFlag && m_running) WaitPause();
}

void CJukebox::WaitPause() {
  // Advance asks for no wait when the seconds are 0, so the two methods cannot call each other in
  // a circle.
  if (m_pauseSeconds == 0) {
    m_pauseFlag.reset();
    Advance();
    return;
  }
  m_pauseFlag = 1;
  m_host.SetTimer(kPauseTimer, static_cast<uint32_t>(m_pauseSeconds) * 1000);
}

// With a pause of 2 seconds this runs twice between files: first with an empty flag, which starts
// the wait, then from OnTimer with 0, which plays m_next. The wait follows the last file too; only
// after it does the empty m_next lead to Stop.
void CJukebox::Advance() {
  if (m_current) return;
  if (m_pauseSeconds != 0 && !m_pauseFlag) {
    WaitPause();
    return;
  }
  if (m_pauseSeconds != 0 && m_pauseFlag == 1) return;
  m_pauseFlag.reset();
  m_current = std::move(m_next);
  m_currentIndex = m_loadIndex;
  if (m_current) {
    StartPlay();
    return;
  }
  Stop();
  Tell(WM_JUKEBOX_REFRESH);
}

// Leaves m_loadIndex on the file it opened, or at the list's size when none is left.
std::unique_ptr<IJukeboxDocument> CJukebox::OpenNext() {
  m_loading = 1;
  for (; m_loadIndex < m_playList.size(); ++m_loadIndex) {
    // A file that does not open is passed over without a word.
    if (std::unique_ptr<IJukeboxDocument> document = m_host.OpenDocument(m_playList[m_loadIndex])) {
      m_loading = 0;
      return document;
    }
  }
  m_loading = 0;
  return nullptr;
}

void CJukebox::StartPlay() { m_current->StartPlaybackUnlessJukebox(); }

void CJukebox::Tell(uint32_t message) {
  // A copy, so that a listener added or removed during the calls does not upset the loop.
  const std::vector<IJukeboxListener*> listeners = m_listeners;
  for (IJukeboxListener* listener : listeners) listener->PostJukeboxMessage(message);
}
