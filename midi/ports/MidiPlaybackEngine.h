#pragma once
// The playback engine's services that the MIDI model calls. The engine
// installs itself here when the program starts (tests install a recorder);
// without one the model plays and sends nothing.

#include <cstdint>
#include <memory>

#include "platform/hooks/ProgramHook.h"

class CMidi;
class CMidiChannelAllocator;
class CMidiPlayback;
class CMidiPlayer;

class IMidiPlaybackEngine {
 public:
  IMidiPlaybackEngine() = default;
  IMidiPlaybackEngine(const IMidiPlaybackEngine&) = delete;
  IMidiPlaybackEngine& operator=(const IMidiPlaybackEngine&) = delete;
  virtual ~IMidiPlaybackEngine() = default;

  // The playback window; created on first use when asked, else null when it
  // does not exist (or cannot be created).
  virtual CMidiPlayback* GetPlayback(bool create) = 0;
  virtual CMidiChannelAllocator* GetChannelAllocator() = 0;
  // A new player engine for the root.
  virtual std::unique_ptr<CMidiPlayer> CreatePlayer(CMidi* root) = 0;
  // The output library's message call: a packed device command or short
  // message with its parameter (a device mask, or 0).
  virtual void SendLibraryMessage(uint32_t word, uint32_t parameter) = 0;
  // The built-in sounds player is the program's sound host.
  virtual bool IsNativeSoundsHost() const = 0;
  // The root is going away: any instrument of it that the engine holds as
  // its current one is dropped.
  virtual void ForgetInstrumentsOf(const CMidi* root) = 0;
};

// Where the engine is installed; tests install theirs with a CHookInstaller.
inline CProgramHook<IMidiPlaybackEngine*>& MidiPlaybackEngineSlot() {
  static CProgramHook<IMidiPlaybackEngine*> engine;
  return engine;
}

inline IMidiPlaybackEngine* GetMidiPlaybackEngine() { return MidiPlaybackEngineSlot().Get(); }

// Installs the engine (null removes it); returns the one it replaces.
inline IMidiPlaybackEngine* SetMidiPlaybackEngine(IMidiPlaybackEngine* engine) {
  return MidiPlaybackEngineSlot().Exchange(engine);
}

inline CMidiPlayback* GetMidiPlayback(bool create) {
  IMidiPlaybackEngine* engine = GetMidiPlaybackEngine();
  return engine ? engine->GetPlayback(create) : nullptr;
}

inline CMidiChannelAllocator* GetMidiChannelAllocator() {
  IMidiPlaybackEngine* engine = GetMidiPlaybackEngine();
  return engine ? engine->GetChannelAllocator() : nullptr;
}

inline void MidiMessage(uint32_t word, uint32_t parameter) {
  if (IMidiPlaybackEngine* engine = GetMidiPlaybackEngine()) engine->SendLibraryMessage(word, parameter);
}
