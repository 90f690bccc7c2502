#pragma once
// The options of echo, recording and the metronome as playback reads them.
// Until they are kept in the settings store they all read as off (and 0), so
// that the record flags are 0 and no echo is started.

#include <cstdint>

bool GetMidiEcho();
bool GetExternalTimerRecording();
bool GetMetronomeDuringRecording();
bool GetMetronomeClick1();
bool GetMetronomeClick2();
int GetMetronomeNote1();
int GetMetronomeNote2();
int GetMetronomeVelocity1();
int GetMetronomeVelocity2();
int GetMetronomePort();
int GetMetronomeChannel();
bool GetStartOnFirstExternalMessage();
// The count-in before a recording of the mode: 0 in step recording (mode 2)
// and when recording starts with the first external message.
int GetCountInBars(int mode);
