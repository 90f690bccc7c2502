#include "playback/PlaybackOptions.h"

bool GetMidiEcho() { return false; }
bool GetExternalTimerRecording() { return false; }
bool GetMetronomeDuringRecording() { return false; }
bool GetMetronomeClick1() { return false; }
bool GetMetronomeClick2() { return false; }
int GetMetronomeNote1() { return 0; }
int GetMetronomeNote2() { return 0; }
int GetMetronomeVelocity1() { return 0; }
int GetMetronomeVelocity2() { return 0; }
int GetMetronomePort() { return 0; }
int GetMetronomeChannel() { return 0; }
bool GetStartOnFirstExternalMessage() { return false; }

int GetCountInBars(int /*mode*/) { return 0; }
