#include "midi/SystemMidiTwin.h"

#include "midi/MidiSystem.h"
#include "score/model/System.h"

// The part twins build no bars yet: a column gets no twin, and a bar has no
// timing to change.

CMidiSystem* CreateSystemMidiTwin(CSystem* system, CMidiPart* partTwin) {
  (void)system;
  (void)partTwin;
  return nullptr;
}

void RemoveSystemMidiTwin(CSystem* system, CMidiPart* partTwin) {
  (void)partTwin;
  if (system) system->UnlinkTwin();
}

void SetSystemMidiRepeatCount(CMidiSystem* bar, int32_t count) {
  (void)bar;
  (void)count;
}

void SetSystemMidiMetreFlag(CMidiSystem* bar, int32_t flag) {
  (void)bar;
  (void)flag;
}
