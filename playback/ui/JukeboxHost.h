#pragma once
// The program's jukebox on the user-interface thread: its messages are
// posted to the main loop, its pause timer is a one-shot timer, and it opens
// its files as score documents without frame, template or view.

#include <wx/event.h>
#include <wx/timer.h>

#include <memory>

#include "playback/Jukebox.h"

class CJukeboxHost : public wxEvtHandler, public IJukeboxHost {
 public:
  CJukeboxHost();
  ~CJukeboxHost() override;

  CJukebox& GetJukebox() { return *m_jukebox; }

  std::unique_ptr<IJukeboxDocument> OpenDocument(const std::string& path) override;
  void PostToJukebox(uint32_t message, uint32_t wParam) override;
  void SetTimer(uint32_t id, uint32_t milliseconds) override;
  void KillTimer(uint32_t id) override;
  void AddPlaybackListener(IPlaybackListener* listener) override;
  void RemovePlaybackListener(IPlaybackListener* listener) override;
  bool IsPlaybackPlaying() override;

 private:
  wxTimer m_pauseTimer;
  std::unique_ptr<CJukebox> m_jukebox;
};

// The program's jukebox, made (and installed) when create is true and there
// is none; null otherwise.
CJukebox* GetProgramJukebox(bool create);
// Stops the jukebox and lets it go; the program does so before it ends.
void DeleteProgramJukebox();
