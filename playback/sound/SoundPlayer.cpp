/*
 * Hands out sound players from the installed factory, or wave output players when the hook holds
 * no factory.
 */
#include "playback/sound/SoundPlayer.h"

#include "playback/sound/WaveSoundPlayer.h"

CProgramHook<TSoundPlayerFactory>& SoundPlayerFactoryHook() {
  static CProgramHook<TSoundPlayerFactory> hook;
  return hook;
}

std::unique_ptr<ISoundPlayer> CreateSoundPlayer() {
  if (const TSoundPlayerFactory factory = SoundPlayerFactoryHook().Get()) return factory();
  return std::make_unique<CWaveSoundPlayer>();
}
