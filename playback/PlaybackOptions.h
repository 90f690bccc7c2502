#pragma once
// The options of echo, recording and the metronome as playback reads them.
// The recording switches (external timer, metronome during recording, start
// on the first external message) are kept in the store the program installs;
// without one they read as off. The others all read as off (and 0) until
// they are kept there too, so that no echo is started.

#include <cstdint>

#include "platform/hooks/ProgramHook.h"

// Where the program keeps its numbered options.
class IPlaybackOptionStore {
 public:
  virtual ~IPlaybackOptionStore() = default;
  virtual bool GetOptionBool(int32_t id) const = 0;
  virtual void SetOptionBool(int32_t id, bool value) = 0;
};
CProgramHook<IPlaybackOptionStore*>& PlaybackOptionStoreHook();

constexpr int32_t kExternalTimerRecordingOption = 1430;
constexpr int32_t kMetronomeDuringRecordingOption = 1431;
constexpr int32_t kStartOnFirstExternalMessageOption = 1440;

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
// Without a store the switches are not kept.
void SetExternalTimerRecording(bool on);
void SetMetronomeDuringRecording(bool on);
void SetStartOnFirstExternalMessage(bool on);
// The count-in before a recording of the mode: 0 in step recording (mode 2)
// and when recording starts with the first external message.
int GetCountInBars(int mode);
