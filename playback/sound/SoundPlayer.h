#pragma once
// Short sounds of the program (the about box's chime), played while the
// program goes on. Without a sound device nothing is heard and nothing is
// said: a sound is never worth a message.

#include <functional>
#include <memory>
#include <string>

#include "platform/hooks/ProgramHook.h"

class ISoundPlayer {
 public:
  virtual ~ISoundPlayer() = default;
  // Starts the WAV file and returns at once, ending a sound of this player
  // still playing; false when the file cannot be read or no device takes it
  // now.
  virtual bool PlayAsync(const std::string& path) = 0;
  // Ends the sound of this player, if any.
  virtual void Stop() = 0;
};

// Makes the players that CreateSoundPlayer hands out; the sound card's
// unless a test installs its own.
using TSoundPlayerFactory = std::function<std::unique_ptr<ISoundPlayer>()>;
CProgramHook<TSoundPlayerFactory>& SoundPlayerFactoryHook();

std::unique_ptr<ISoundPlayer> CreateSoundPlayer();
