#pragma once
// A window as a listener of the playback window: the start (wParam 1, or 0
// when the start failed) and stop notices arrive as events posted to the
// window, after the call that played or stopped has returned. The window
// keeps one as a member and removes it from the listeners before it goes;
// events still on their way go with the window.

#include <wx/event.h>

#include "playback/MidiPlaybackWindow.h"

// The notice is the event's id, its wParam the event's int.
wxDECLARE_EVENT(EVT_PLAYBACK_NOTICE, wxCommandEvent);

class CWindowPlaybackListener : public IPlaybackListener {
 public:
  explicit CWindowPlaybackListener(wxEvtHandler& window) : m_window(window) {}
  void OnPlaybackNotice(uint32_t message, uint32_t wParam, int32_t lParam) override;

 private:
  wxEvtHandler& m_window;
};
