#include "playback/PlaybackOptions.h"

namespace {

bool ReadStoredOption(int32_t id) {
  const IPlaybackOptionStore* store = PlaybackOptionStoreHook().Get();
  return store && store->GetOptionBool(id);
}

void WriteStoredOption(int32_t id, bool value) {
  if (IPlaybackOptionStore* store = PlaybackOptionStoreHook().Get()) store->SetOptionBool(id, value);
}

// Notes, velocities and bars are MIDI data bytes: a damaged settings file
// never reaches the library with more.
int ReadStoredNumber(int32_t id, int low, int high) {
  const IPlaybackOptionStore* store = PlaybackOptionStoreHook().Get();
  const int value = store ? store->GetOptionInt(id) : 0;
  return value < low ? low : (value > high ? high : value);
}

void WriteStoredNumber(int32_t id, int value) {
  if (IPlaybackOptionStore* store = PlaybackOptionStoreHook().Get()) store->SetOptionInt(id, value);
}

}  // namespace

CProgramHook<IPlaybackOptionStore*>& PlaybackOptionStoreHook() {
  static CProgramHook<IPlaybackOptionStore*> store;
  return store;
}

bool GetMidiEcho() { return false; }
bool GetExternalTimerRecording() { return ReadStoredOption(kExternalTimerRecordingOption); }
bool GetMetronomeDuringRecording() { return ReadStoredOption(kMetronomeDuringRecordingOption); }
bool GetMetronomeClick1() { return ReadStoredOption(kMetronomeClick1Option); }
bool GetMetronomeClick2() { return ReadStoredOption(kMetronomeClick2Option); }
int GetMetronomeNote1() { return ReadStoredNumber(kMetronomeNote1Option, 0, 127); }
int GetMetronomeNote2() { return ReadStoredNumber(kMetronomeNote2Option, 0, 127); }
int GetMetronomeVelocity1() { return ReadStoredNumber(kMetronomeVelocity1Option, 0, 127); }
int GetMetronomeVelocity2() { return ReadStoredNumber(kMetronomeVelocity2Option, 0, 127); }
int GetMetronomePort() { return ReadStoredNumber(kMetronomePortOption, 0, 31); }
int GetMetronomeChannel() { return ReadStoredNumber(kMetronomeChannelOption, 0, 15); }
bool GetStartOnFirstExternalMessage() { return ReadStoredOption(kStartOnFirstExternalMessageOption); }

void SetExternalTimerRecording(bool on) { WriteStoredOption(kExternalTimerRecordingOption, on); }
void SetMetronomeDuringRecording(bool on) { WriteStoredOption(kMetronomeDuringRecordingOption, on); }
void SetStartOnFirstExternalMessage(bool on) { WriteStoredOption(kStartOnFirstExternalMessageOption, on); }

int GetCountInBars(int mode) {
  if (mode == 2 || GetStartOnFirstExternalMessage()) return 0;
  return ReadStoredNumber(kCountInOption, 0, 127);
}

TMetronomeSettings TMetronomeSettings::Load() {
  TMetronomeSettings settings;
  settings.duringRecording = GetMetronomeDuringRecording();
  settings.click1 = GetMetronomeClick1();
  settings.click2 = GetMetronomeClick2();
  settings.note1 = GetMetronomeNote1();
  settings.note2 = GetMetronomeNote2();
  settings.velocity1 = GetMetronomeVelocity1();
  settings.velocity2 = GetMetronomeVelocity2();
  settings.port = GetMetronomePort();
  settings.channel = GetMetronomeChannel();
  settings.startOnFirstMessage = GetStartOnFirstExternalMessage();
  settings.countIn = settings.startOnFirstMessage ? 0 : ReadStoredNumber(kCountInOption, 0, 127);
  return settings;
}

void TMetronomeSettings::Store() const {
  WriteStoredOption(kMetronomeDuringRecordingOption, duringRecording);
  WriteStoredOption(kMetronomeClick1Option, click1);
  WriteStoredOption(kMetronomeClick2Option, click2);
  WriteStoredNumber(kMetronomeNote1Option, note1);
  WriteStoredNumber(kMetronomeNote2Option, note2);
  WriteStoredNumber(kMetronomeVelocity1Option, velocity1);
  WriteStoredNumber(kMetronomeVelocity2Option, velocity2);
  WriteStoredNumber(kMetronomePortOption, port);
  WriteStoredNumber(kMetronomeChannelOption, channel);
  WriteStoredOption(kStartOnFirstExternalMessageOption, startOnFirstMessage);
  WriteStoredNumber(kCountInOption, countIn);
}

void TMetronomeSettings::SetCountIn(int bars) {
  countIn = bars < 0 ? 0 : (bars > 127 ? 127 : bars);
  if (countIn != 0) startOnFirstMessage = false;
}

void TMetronomeSettings::SetStartOnFirstMessage(bool on) {
  startOnFirstMessage = on;
  if (on) countIn = 0;
}
