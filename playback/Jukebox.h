#pragma once
// The jukebox plays a list of files one after another: it opens each file
// as a document of its own, without frame or view, starts its playback,
// hears from the playback window when play ends, waits the chosen pause and
// goes on with the next file, which it opened while the previous one
// played. Its windows register as listeners and are told when a file
// starts loading, has loaded, and when what they show must be refreshed.
//
// Everything arrives as a posted message on the user-interface thread: the
// host carries the jukebox's own messages back to it (OnMessage), runs its
// pause timer (OnTimer) and opens the documents, so the rules run headless
// with a clock and an opener of a test's choosing.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/hooks/ProgramHook.h"
#include "playback/MidiPlaybackWindow.h"

// What the jukebox is told (from the playback window and its dialogs) and
// what it tells its listeners.
constexpr uint32_t WM_JUKEBOX_START = kWmUser + 2;
constexpr uint32_t WM_JUKEBOX_STOP = kWmUser + 3;
constexpr uint32_t WM_JUKEBOX_PAUSE = kWmUser + 4;
constexpr uint32_t WM_JUKEBOX_REFRESH = kWmUser + 5;
constexpr uint32_t WM_JUKEBOX_LOADING = kWmUser + 6;
constexpr uint32_t WM_JUKEBOX_LOADED = kWmUser + 7;

// A document the jukebox opened; it is closed when it goes.
class IJukeboxDocument {
 public:
  virtual ~IJukeboxDocument() = default;
  // Starts the play of the document's MIDI model unless the jukebox plays.
  virtual void StartPlaybackUnlessJukebox() = 0;
  // The play command: stops a running play (the position stays) or plays on.
  virtual void OnPlay() = 0;
  // The stop command.
  virtual void OnStop() = 0;
};

// A window that hears from the jukebox; it posts the message to itself.
class IJukeboxListener {
 public:
  virtual ~IJukeboxListener() = default;
  virtual void PostJukeboxMessage(uint32_t message) = 0;
};

class IJukeboxHost {
 public:
  virtual ~IJukeboxHost() = default;
  // Opens the file without asking the user anything; null when it fails.
  virtual std::unique_ptr<IJukeboxDocument> OpenDocument(const std::string& path) = 0;
  // Posts a message to the jukebox's OnMessage.
  virtual void PostToJukebox(uint32_t message, uint32_t wParam) = 0;
  virtual void SetTimer(uint32_t id, uint32_t milliseconds) = 0;
  virtual void KillTimer(uint32_t id) = 0;
  // The playback window's listeners and state (it is made when missing).
  virtual void AddPlaybackListener(IPlaybackListener* listener) = 0;
  virtual void RemovePlaybackListener(IPlaybackListener* listener) = 0;
  virtual bool IsPlaybackPlaying() = 0;
};

class CJukebox : public IPlaybackListener {
 public:
  static constexpr uint32_t kPauseTimer = 23;
  static constexpr int kDefaultPauseSeconds = 2;
  static constexpr int kMaxPauseSeconds = 5;

  explicit CJukebox(IJukeboxHost& host);
  // Stops playing and closes its documents.
  ~CJukebox() override;
  CJukebox(const CJukebox&) = delete;
  CJukebox& operator=(const CJukebox&) = delete;

  // A document is current and the playback window plays.
  virtual bool IsPlaying() const;
  // The file name of the entry: what follows its last '/', or the whole path.
  std::string GetFileName(size_t index) const;
  void AddListenerAndStart(IJukeboxListener* listener);
  void RemoveListenerAndStop(IJukeboxListener* listener);
  // True when no pause runs or waits now: the pause begins.
  bool TogglePause();

  // A posted message (from the playback window, the dialogs or itself).
  void OnMessage(uint32_t message, uint32_t wParam);
  void OnTimer(uint32_t id);
  // The playback window's notices come back to the jukebox posted.
  void OnPlaybackNotice(uint32_t message, uint32_t wParam, int32_t lParam) override;

  // The dialogs read and change these directly.
  std::vector<std::string> m_playList;
  size_t m_currentIndex = 0;
  int m_pauseSeconds = kDefaultPauseSeconds;

  size_t GetLoadIndex() const { return m_loadIndex; }
  bool IsLoading() const { return m_loading != 0; }
  bool HasCurrentDocument() const { return m_current != nullptr; }
  bool HasNextDocument() const { return m_next != nullptr; }
  std::optional<uint8_t> GetPauseFlag() const { return m_pauseFlag; }

 private:
  void OnPlaybackStarted(uint32_t started);
  void OnPlaybackEnded();
  void Start();
  void StartFirst();
  void Stop();
  void OnTogglePause();
  void Advance();
  std::unique_ptr<IJukeboxDocument> OpenNext();
  void StartPlay();
  void Tell(uint32_t message);
  void WaitPause();

  IJukeboxHost& m_host;
  size_t m_loadIndex = 0;
  std::unique_ptr<IJukeboxDocument> m_current;
  std::unique_ptr<IJukeboxDocument> m_next;
  std::vector<IJukeboxListener*> m_listeners;
  uint8_t m_loading = 0;
  std::optional<uint8_t> m_pauseFlag;
  // Between Start and Stop: a pause pressed between two files is taken up
  // again by the next press.
  bool m_running = false;
};

// The program's jukebox, or null; the program installs it once it has one.
CProgramHook<CJukebox*>& JukeboxHook();
inline CJukebox* GetJukebox() { return JukeboxHook().Get(); }
inline bool IsJukeboxPlaying() {
  const CJukebox* jukebox = GetJukebox();
  return jukebox && jukebox->IsPlaying();
}
