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
  // A store that keeps no numbers reads them as 0.
  virtual int GetOptionInt(int32_t id) const {
    (void)id;
    return 0;
  }
  virtual void SetOptionInt(int32_t id, int value) { (void)id, (void)value; }
};
CProgramHook<IPlaybackOptionStore*>& PlaybackOptionStoreHook();

constexpr int32_t kExternalTimerRecordingOption = 1430;
constexpr int32_t kMetronomeDuringRecordingOption = 1431;
constexpr int32_t kMetronomeClick1Option = 1432;
constexpr int32_t kMetronomeClick2Option = 1433;
constexpr int32_t kMetronomeNote1Option = 1434;
constexpr int32_t kMetronomeNote2Option = 1435;
constexpr int32_t kMetronomeVelocity1Option = 1436;
constexpr int32_t kMetronomeVelocity2Option = 1437;
constexpr int32_t kMetronomePortOption = 1438;
constexpr int32_t kMetronomeChannelOption = 1439;
constexpr int32_t kStartOnFirstExternalMessageOption = 1440;
constexpr int32_t kCountInOption = 1441;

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

// The metronome and recording options as one record, read from and written
// to the store; the metronome dialog edits it.
struct TMetronomeSettings {
  bool duringRecording = false;
  bool click1 = false;
  bool click2 = false;
  int note1 = 0;
  int note2 = 0;
  int velocity1 = 0;
  int velocity2 = 0;
  int port = 0;
  int channel = 0;
  bool startOnFirstMessage = false;
  int countIn = 0;

  // The count-in reads as 0 while recording starts with the first message.
  static TMetronomeSettings Load();
  void Store() const;
  // The two ways of starting exclude each other: a count-in clears the
  // start on the first message, and that start sets the count-in to 0.
  void SetCountIn(int bars);
  void SetStartOnFirstMessage(bool on);
};
