#include "playback/MidiPlayback.h"

#include "playback/TimerLibraryBinding.h"
#include "playback/vst/NativeSoundsMidiOut.h"

bool CMidiPlayback::LoadTimerLibrary() {
  // The built-in player's routines must be in place when the library is bound,
  // which is when they are registered with it.
  InstallNativeSoundsMidiOut();
  return GetTimerLibraryBinding().LoadTimerLibrary(GetTimerWindow());
}
