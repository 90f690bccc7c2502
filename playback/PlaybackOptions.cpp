#include "playback/PlaybackOptions.h"

namespace {

constexpr int kStepRecordingMode = 2;

bool ReadBool(int32_t id) {
  const IPlaybackOptionStore* store = PlaybackOptionStoreHook().Get();
  return store && store->GetOptionBool(id);
}

int ReadInt(int32_t id) {
  const IPlaybackOptionStore* store = PlaybackOptionStoreHook().Get();
  return store ? store->GetOptionInt(id) : 0;
}

void WriteBool(int32_t id, bool value) {
  if (IPlaybackOptionStore* store = PlaybackOptionStoreHook().Get()) store->SetOptionBool(id, value);
}

void WriteInt(int32_t id, int value) {
  if (IPlaybackOptionStore* store = PlaybackOptionStoreHook().Get()) store->SetOptionInt(id, value);
}

}  // namespace

CProgramHook<IPlaybackOptionStore*>& PlaybackOptionStoreHook() {
  static CProgramHook<IPlaybackOptionStore*> store;
  return store;
}

bool GetMidiEcho() { return ReadBool(kMidiEchoOption); }
bool GetExternalTimerRecording() { return ReadBool(kExternalTimerRecordingOption); }
bool GetMetronomeDuringRecording() { return ReadBool(kMetronomeDuringRecordingOption); }
bool GetMetronomeClick1() { return ReadBool(kMetronomeClick1Option); }
bool GetMetronomeClick2() { return ReadBool(kMetronomeClick2Option); }
int GetMetronomeNote1() { return ReadInt(kMetronomeNote1Option); }
int GetMetronomeNote2() { return ReadInt(kMetronomeNote2Option); }
int GetMetronomeVelocity1() { return ReadInt(kMetronomeVelocity1Option); }
int GetMetronomeVelocity2() { return ReadInt(kMetronomeVelocity2Option); }
int GetMetronomePort() { return ReadInt(kMetronomePortOption); }
int GetMetronomeChannel() { return ReadInt(kMetronomeChannelOption); }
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

int GetCountInBars(int mode) {
  if (mode == kStepRecordingMode || GetStartOnFirstExternalMessage()) return 0;
  return ReadInt(kCountInBarsOption);
}

uint32_t GetRecordFlags(int mode) {
  uint32_t flags = GetExternalTimerRecording() ? 1 : 0;
  if (mode != kStepRecordingMode && GetMetronomeDuringRecording()) {
    if (GetMetronomeClick1()) flags |= 2;
    if (GetMetronomeClick2()) flags |= 4;
  }
  return flags;
}

bool ReadDwordOption(int32_t id, uint32_t& value) {
  const IPlaybackOptionStore* store = PlaybackOptionStoreHook().Get();
  if (!store) return false;
  value = store->GetOptionDword(id);
  return true;
}
