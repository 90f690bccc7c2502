/*
 * Reads and writes the numbered options through the store held in one hook, looked up again at
 * each access, so nothing is cached here. Numbers are limited to their range when they are read,
 * not when they are written through the single setters. The count-in and the record flags are
 * derived from several options and the recording mode, and the metronome record moves its group of
 * options between store and memory in one go.
 */
#include "playback/PlaybackOptions.h"

namespace {

constexpr int kStepRecordingMode = 2;

bool ReadBool(int32_t id) {
  const IPlaybackOptionStore* store = PlaybackOptionStoreHook().Get();
  return store && store->GetOptionBool(id);
}

// Notes, velocities and bars are MIDI data bytes, ports and channels within
// the library's tables: a damaged settings file never reaches the library
// with more.
int ReadInt(int32_t id, int low, int high) {
  // With a range of 0 to 127, a stored 200 reads as 127 and a stored -5 as 0. Without a store the
  // 0 passes through unchanged, since the ranges used here all start at 0.
  const IPlaybackOptionStore* store = PlaybackOptionStoreHook().Get();
  const int value = store ? store->GetOptionInt(id) : 0;
  return value < low ? low : (value > high ? high : value);
}

void WriteBool(int32_t id, bool value) {
  if (IPlaybackOptionStore* store = PlaybackOptionStoreHook().Get()) store->SetOptionBool(id, value);
}

void WriteInt(int32_t id, int value) {
  if (IPlaybackOptionStore* store = PlaybackOptionStoreHook().Get()) store->SetOptionInt(id, value);
}

}  // namespace

// The hook is a local static, so it is built on the first call and is ready whichever caller comes
// first.
CProgramHook<IPlaybackOptionStore*>& PlaybackOptionStoreHook() {
  static CProgramHook<IPlaybackOptionStore*> store;
  return store;
}

bool GetMidiEcho() { return ReadBool(kMidiEchoOption); }
bool GetExternalTimerRecording() { return ReadBool(kExternalTimerRecordingOption); }
bool GetMetronomeDuringRecording() { return ReadBool(kMetronomeDuringRecordingOption); }
bool GetMetronomeClick1() { return ReadBool(kMetronomeClick1Option); }
bool GetMetronomeClick2() { return ReadBool(kMetronomeClick2Option); }
int GetMetronomeNote1() { return ReadInt(kMetronomeNote1Option, 0, 127); }
int GetMetronomeNote2() { return ReadInt(kMetronomeNote2Option, 0, 127); }
int GetMetronomeVelocity1() { return ReadInt(kMetronomeVelocity1Option, 0, 127); }
int GetMetronomeVelocity2() { return ReadInt(kMetronomeVelocity2Option, 0, 127); }
int GetMetronomePort() { return ReadInt(kMetronomePortOption, 0, 31); }
int GetMetronomeChannel() { return ReadInt(kMetronomeChannelOption, 0, 15); }
bool GetStartOnFirstExternalMessage() { return ReadBool(kStartOnFirstExternalMessageOption); }

void SetMidiEcho(bool on) { WriteBool(kMidiEchoOption, on); }
void SetExternalTimerRecording(bool on) { WriteBool(kExternalTimerRecordingOption, on); }
void SetMetronomeDuringRecording(bool on) { WriteBool(kMetronomeDuringRecordingOption, on); }
void SetMetronomeClick1(bool on) { WriteBool(kMetronomeClick1Option, on); }
void SetMetronomeClick2(bool on) { WriteBool(kMetronomeClick2Option, on); }
void SetMetronomeNote1(int note) { WriteInt(kMetronomeNote1Option, note); }
void SetMetronomeNote2(int note) { WriteInt(kMetronomeNote2Option, note); }
void SetMetronomeVelocity1(int velocity) { WriteInt(kMetronomeVelocity1Option, velocity); }
void SetMetronomeVelocity2(int velocity) { WriteInt(kMetronomeVelocity2Option, velocity); }
void SetMetronomePort(int port) { WriteInt(kMetronomePortOption, port); }
void SetMetronomeChannel(int channel) { WriteInt(kMetronomeChannelOption, channel); }
void SetStartOnFirstExternalMessage(bool on) { WriteBool(kStartOnFirstExternalMessageOption, on); }
void SetCountInBars(int bars) { WriteInt(kCountInBarsOption, bars); }

// The stored number is only masked here, not cleared: once the start on the first message is
// switched off, the earlier count-in applies again.
int GetCountInBars(int mode) {
  if (mode == kStepRecordingMode || GetStartOnFirstExternalMessage()) return 0;
  return ReadInt(kCountInBarsOption, 0, 127);
}

// With the external timer, the metronome during recording and only the second click on, the result
// is 1 | 4 = 5; in step recording the same options give 1.
uint32_t GetRecordFlags(int mode) {
  uint32_t flags = GetExternalTimerRecording() ? 1 : 0;
  if (mode != kStepRecordingMode && GetMetronomeDuringRecording()) {
    if (GetMetronomeClick1()) flags |= 2;
    if (GetMetronomeClick2()) flags |= 4;
  }
  return flags;
}

// On false the value is left untouched, so a default the caller put there beforehand survives. The
// number comes back as stored, without a range check.
bool ReadDwordOption(int32_t id, uint32_t& value) {
  const IPlaybackOptionStore* store = PlaybackOptionStoreHook().Get();
  if (!store) return false;
  value = store->GetOptionDword(id);
  return true;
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
  // Masking the count-in keeps the loaded record within the rule that the two ways of starting
  // exclude each other. A later Store writes this 0 back.
  settings.countIn = settings.startOnFirstMessage ? 0 : ReadInt(kCountInBarsOption, 0, 127);
  return settings;
}

// The fields are written as they stand; one outside its range is limited only when it is next
// read.
void TMetronomeSettings::Store() const {
  WriteBool(kMetronomeDuringRecordingOption, duringRecording);
  WriteBool(kMetronomeClick1Option, click1);
  WriteBool(kMetronomeClick2Option, click2);
  WriteInt(kMetronomeNote1Option, note1);
  WriteInt(kMetronomeNote2Option, note2);
  WriteInt(kMetronomeVelocity1Option, velocity1);
  WriteInt(kMetronomeVelocity2Option, velocity2);
  WriteInt(kMetronomePortOption, port);
  WriteInt(kMetronomeChannelOption, channel);
  WriteBool(kStartOnFirstExternalMessageOption, startOnFirstMessage);
  WriteInt(kCountInBarsOption, countIn);
}

// A count of 200 becomes 127. Zero or less gives 0 and leaves the start on the first message as it
// was, so both may be off together.
void TMetronomeSettings::SetCountIn(int bars) {
  countIn = bars < 0 ? 0 : (bars > 127 ? 127 : bars);
  if (countIn != 0) startOnFirstMessage = false;
}

// Switching this on discards the count-in in the record, and switching it off again does not bring
// it back.
void TMetronomeSettings::SetStartOnFirstMessage(bool on) {
  startOnFirstMessage = on;
  if (on) countIn = 0;
}
