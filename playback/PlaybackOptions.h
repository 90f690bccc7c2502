#pragma once
// The options of echo, recording and the metronome as playback reads them,
// kept in the store the program installs. Without one the switches read as
// off and the numbers as 0, so that a program without settings starts no
// echo and plays no metronome.

#include <cstdint>

#include "platform/hooks/ProgramHook.h"

// Where the program keeps its numbered options.
class IPlaybackOptionStore {
 public:
  virtual ~IPlaybackOptionStore() = default;
  virtual bool GetOptionBool(int32_t id) const = 0;
  virtual void SetOptionBool(int32_t id, bool value) = 0;
  // A store that keeps no numbers reads them as 0.
  virtual int32_t GetOptionInt(int32_t id) const {
    (void)id;
    return 0;
  }
  virtual void SetOptionInt(int32_t id, int32_t value) { (void)id, (void)value; }
  virtual uint32_t GetOptionDword(int32_t id) const {
    (void)id;
    return 0;
  }
};
CProgramHook<IPlaybackOptionStore*>& PlaybackOptionStoreHook();

constexpr int32_t kMidiEchoOption = 1429;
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
constexpr int32_t kCountInBarsOption = 1441;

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
// Without a store nothing is kept.
void SetMidiEcho(bool on);
void SetExternalTimerRecording(bool on);
void SetMetronomeDuringRecording(bool on);
void SetMetronomeClick1(bool on);
void SetMetronomeClick2(bool on);
void SetMetronomeNote1(int note);
void SetMetronomeNote2(int note);
void SetMetronomeVelocity1(int velocity);
void SetMetronomeVelocity2(int velocity);
void SetMetronomePort(int port);
void SetMetronomeChannel(int channel);
void SetStartOnFirstExternalMessage(bool on);
void SetCountInBars(int bars);
// The count-in before a recording of the mode: 0 in step recording (mode 2)
// and when recording starts with the first external message.
int GetCountInBars(int mode);
// The record flags the library gets: 1 external timer; 2 and 4 the
// metronome's clicks, only while the metronome plays during recording and
// never in step recording.
uint32_t GetRecordFlags(int mode);
// A dword option (the drum keys); false without a store.
bool ReadDwordOption(int32_t id, uint32_t& value);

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
