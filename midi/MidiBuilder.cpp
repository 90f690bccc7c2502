#include "midi/MidiBuilder.h"

#include "midi/Midi.h"
#include "midi/MidiPart.h"
#include "score/model/Part.h"

CMidiPart* CreatePartMidiTwin(CPart* part, CMidi* midi) {
  if (!part || !midi) return nullptr;
  CMidiPart* twin = midi->CreatePart(part->GetIndex());
  part->SetMidiObject(twin);
  return twin;
}
