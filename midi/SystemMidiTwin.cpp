#include "midi/SystemMidiTwin.h"

#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "score/model/System.h"

CMidiSystem* CreateSystemMidiTwin(CSystem* system, CMidiPart* partTwin) {
  if (!system || !partTwin) return nullptr;
  const int32_t index = system->GetIndex();
  if (index == CSystem::kAbsent) return nullptr;
  return partTwin->InsertSystemTwin(system, index);
}

void RemoveSystemMidiTwin(CSystem* system, CMidiPart* partTwin) {
  if (!system) return;
  CMidiSystem* bar = system->GetMidiSystem();
  system->UnlinkTwin();
  if (partTwin && bar && bar->GetPart() == partTwin) partTwin->RemoveSystem(bar, true);
}

void SetSystemMidiRepeatCount(CMidiSystem* bar, int32_t count) {
  if (bar) bar->SetRepeatCount(count);
}

void SetSystemMidiMetreFlag(CMidiSystem* bar, int32_t flag) {
  if (bar) bar->SetOwnMetre(flag != 0);
}
