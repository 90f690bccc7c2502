#include "playback/MidiPlayback.h"

#include "playback/TimerLibraryBinding.h"

bool CMidiPlayback::LoadTimerLibrary() { return GetTimerLibraryBinding().LoadTimerLibrary(GetTimerWindow()); }
