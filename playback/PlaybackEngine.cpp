/*
 * Creates the playback window on first demand and keeps it, makes players tied to this engine, and
 * hands MIDI messages to the timer library. The window and the players get a reference back to the
 * engine, which must therefore outlive their use of it.
 */
#include "playback/PlaybackEngine.h"

#include "playback/MidiPlaybackWindow.h"
#include "playback/MidiPlayerEngine.h"
#include "playback/PlaybackChannelAllocator.h"
#include "playback/TimerLibraryBinding.h"

CPlaybackEngine::CPlaybackEngine(CTimerLibraryBinding& library) : m_library(library) {}

CPlaybackEngine::~CPlaybackEngine() = default;

CMidiPlayback* CPlaybackEngine::GetPlayback(bool create) { return GetWindow(create); }

CMidiPlaybackWindow* CPlaybackEngine::GetWindow(bool create) {
  if (!m_window && create) m_window = std::make_unique<CMidiPlaybackWindow>(*this);
  return m_window.get();
}

CMidiChannelAllocator* CPlaybackEngine::GetChannelAllocator() { return m_allocator; }

std::unique_ptr<CMidiPlayer> CPlaybackEngine::CreatePlayer(CMidi* root) {
  return std::make_unique<CMidiPlayerEngine>(root, this);
}

void CPlaybackEngine::SendLibraryMessage(uint32_t word, uint32_t parameter) {
  // A message the library cannot send is dropped, as a device drops it.
  (void)m_library.MidiMessage(word, parameter);
}

void CPlaybackEngine::ForgetInstrumentsOf(const CMidi* root) {
  // Does not create the window: without one there is no preview to stop.
  if (m_window) m_window->StopPreviewOfModel(root);
}
