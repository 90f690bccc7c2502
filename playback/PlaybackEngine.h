#pragma once
// The playback engine as the model reaches it: the playback window (made on
// first use), the channel allocator, a player for each model, and the timer
// library's message call. The application makes one at start-up and installs
// it (SetMidiPlaybackEngine); it must outlive every model that plays.

#include <cstdint>
#include <memory>

#include "midi/ports/MidiPlaybackEngine.h"

class CMidiPlaybackWindow;
class CPlaybackChannelAllocator;
class CTimerLibraryBinding;

class CPlaybackEngine : public IMidiPlaybackEngine {
 public:
  explicit CPlaybackEngine(CTimerLibraryBinding& library);
  ~CPlaybackEngine() override;

  CMidiPlayback* GetPlayback(bool create) override;
  CMidiPlaybackWindow* GetWindow(bool create);
  CMidiChannelAllocator* GetChannelAllocator() override;
  CPlaybackChannelAllocator* GetPlaybackAllocator() const { return m_allocator; }
  // The allocator is the application's; null leaves the engine without one.
  void SetChannelAllocator(CPlaybackChannelAllocator* allocator) { m_allocator = allocator; }
  std::unique_ptr<CMidiPlayer> CreatePlayer(CMidi* root) override;
  void SendLibraryMessage(uint32_t word, uint32_t parameter) override;
  bool IsNativeSoundsHost() const override { return m_nativeSoundsHost; }
  void SetNativeSoundsHost(bool host) { m_nativeSoundsHost = host; }
  void ForgetInstrumentsOf(const CMidi* root) override;
  CTimerLibraryBinding& GetLibrary() const { return m_library; }

 private:
  CTimerLibraryBinding& m_library;
  CPlaybackChannelAllocator* m_allocator = nullptr;
  std::unique_ptr<CMidiPlaybackWindow> m_window;
  bool m_nativeSoundsHost = false;
};
