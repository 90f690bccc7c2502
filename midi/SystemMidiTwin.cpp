#include "midi/SystemMidiTwin.h"

#include "midi/MidiBuilder.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

CMidiSystem* CreateSystemTwin(CSystem* column, CMidiPart* midiPart) {
  if (!column || !midiPart) return nullptr;
  const CSystemManager* grid = column->GetManager();
  const int32_t index = grid ? grid->IndexOfSystem(column) : CSystem::kAbsent;
  if (index == CSystem::kAbsent) return nullptr;
  // Every track gets a measure in the new bar; the staves' measures of the
  // column, made before or after, are linked to theirs.
  CMidiSystem* bar = midiPart->InsertSystem(column->GetId(), index, true);
  bar->SetScoreObject(column);
  SetSystemMetre(column, bar);
  for (int32_t i = 0; i < grid->GetStaffCount(); ++i) {
    if (CMeasure* measure = column->GetMeasure(i)) CreateMeasureTwin(measure, bar);
  }
  return bar;
}

void RemoveSystemMidiTwin(CSystem* system, CMidiPart* partTwin) {
  if (!system) return;
  CMidiSystem* bar = system->GetMidiSystem();
  system->UnlinkTwin();
  if (partTwin && bar && bar->GetPart() == partTwin) partTwin->RemoveSystem(bar, true);
}
