#include "playback/PlaybackOptions.h"

namespace {

bool ReadStoredOption(int32_t id) {
  const IPlaybackOptionStore* store = PlaybackOptionStoreHook().Get();
  return store && store->GetOptionBool(id);
}

void WriteStoredOption(int32_t id, bool value) {
  if (IPlaybackOptionStore* store = PlaybackOptionStoreHook().Get()) store->SetOptionBool(id, value);
}

}  // namespace

CProgramHook<IPlaybackOptionStore*>& PlaybackOptionStoreHook() {
  static CProgramHook<IPlaybackOptionStore*> store;
  return store;
}

bool GetMidiEcho() { return false; }
bool GetExternalTimerRecording() { return ReadStoredOption(kExternalTimerRecordingOption); }
bool GetMetronomeDuringRecording() { return ReadStoredOption(kMetronomeDuringRecordingOption); }
bool GetMetronomeClick1() { return false; }
bool GetMetronomeClick2() { return false; }
int GetMetronomeNote1() { return 0; }
int GetMetronomeNote2() { return 0; }
int GetMetronomeVelocity1() { return 0; }
int GetMetronomeVelocity2() { return 0; }
int GetMetronomePort() { return 0; }
int GetMetronomeChannel() { return 0; }
bool GetStartOnFirstExternalMessage() { return ReadStoredOption(kStartOnFirstExternalMessageOption); }

void SetExternalTimerRecording(bool on) { WriteStoredOption(kExternalTimerRecordingOption, on); }
void SetMetronomeDuringRecording(bool on) { WriteStoredOption(kMetronomeDuringRecordingOption, on); }
void SetStartOnFirstExternalMessage(bool on) { WriteStoredOption(kStartOnFirstExternalMessageOption, on); }

int GetCountInBars(int /*mode*/) { return 0; }
