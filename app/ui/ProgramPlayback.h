#pragma once
// The playback services of the running program: the playback engine with
// its window bound to the timer library, the channel allocator over the
// library's devices, MIDI echo when the option asks for it, and the notices
// that tell the windows what plays. Made once
// at start-up and installed as the program's engine; taken down at exit,
// after the documents that play through it.

#include <memory>

class CMidiPlaybackWindow;
class IPlaybackNotices;
class IPlaybackOptionStore;
class IStepKeypadHost;
class IPropertiesOwner;
class CPlaybackChannelAllocator;
class CPlaybackEngine;
class CRegistryFile;
class CTimerLibraryDevicePorts;
class IMidiDevicePorts;
class wxTimer;

class CProgramPlayback {
 public:
  CProgramPlayback();
  // Stops playing and echo, leaves the library without a window and
  // uninstalls the engine.
  ~CProgramPlayback();
  CProgramPlayback(const CProgramPlayback&) = delete;
  CProgramPlayback& operator=(const CProgramPlayback&) = delete;

  // The playback window, made and bound to the timer library; whether the
  // library is bound.
  [[nodiscard]] bool CreatePlaybackWindow();
  // The channel allocator lists the devices and enables those whose names
  // the settings file keeps (registry may be null: none are kept).
  void CreateChannelAllocator(const CRegistryFile* registry);
  // The library echoes input to output when option 1429 is on; false when
  // the library refused to start it.
  [[nodiscard]] bool StartEchoIfEnabled();
  // The recording switches of playback are kept among the owner's settings
  // from now on, until this goes.
  void KeepOptionsIn(IPropertiesOwner& owner);

  CPlaybackEngine& GetEngine() const { return *m_engine; }
  CMidiPlaybackWindow* GetWindow() const;
  CPlaybackChannelAllocator* GetChannelAllocator() const { return m_allocator.get(); }
  // The ports the console sends device volumes and transpositions to.
  IMidiDevicePorts* GetDevicePorts() const;

 private:
  std::unique_ptr<CPlaybackEngine> m_engine;
  std::unique_ptr<CTimerLibraryDevicePorts> m_ports;
  std::unique_ptr<CPlaybackChannelAllocator> m_allocator;
  // Ends a note preview when it is due.
  std::unique_ptr<wxTimer> m_previewTimer;
  std::unique_ptr<IPlaybackOptionStore> m_options;
  // Tells the windows what plays.
  std::unique_ptr<IPlaybackNotices> m_notices;
  // Makes the step-record keypad.
  std::unique_ptr<IStepKeypadHost> m_keypadHost;
};
