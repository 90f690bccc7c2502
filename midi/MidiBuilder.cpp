#include "midi/MidiBuilder.h"

#include "midi/Midi.h"
#include "midi/MidiPart.h"
#include "midi/StaffMidiTwin.h"
#include "midi/SystemMidiTwin.h"
#include "score/model/Part.h"
#include "score/model/SystemManager.h"

CMidiPart* CreatePartMidiTwin(CPart* part, CMidi* midi) {
  if (!part || !midi) return nullptr;
  CMidiPart* twin = midi->CreatePart(part->GetIndex());
  part->SetMidiObject(twin);
  // One track for each regular staff, then one bar for each column.
  if (CSystemManager* grid = part->GetGrid()) {
    for (int32_t i = 0; i < grid->CountRegularStaves(); ++i) CreateStaffMidiTwin(grid->GetRegularStaff(i), twin);
    for (int32_t i = 0; i < grid->GetSystemCount(); ++i) CreateSystemMidiTwin(grid->GetSystem(i), twin);
  }
  return twin;
}
