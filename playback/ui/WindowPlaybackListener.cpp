/*
 * Turns playback notices into heap-allocated command events, which QueueEvent takes over and
 * frees; lParam is dropped.
 */
#include "playback/ui/WindowPlaybackListener.h"

wxDEFINE_EVENT(EVT_PLAYBACK_NOTICE, wxCommandEvent);

void CWindowPlaybackListener::OnPlaybackNotice(uint32_t message, uint32_t wParam, int32_t lParam) {
  (void)lParam;
  auto* event = new wxCommandEvent(EVT_PLAYBACK_NOTICE, static_cast<int>(message));
  event->SetInt(static_cast<int>(wParam));
  m_window.QueueEvent(event);
}
