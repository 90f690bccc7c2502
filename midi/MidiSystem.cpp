#include "midi/MidiSystem.h"

CMidiSystem::CMidiSystem(uint32_t id) : CMidiObject(id) {}

CMidiPart* CMidiSystem::GetPart() const { return nullptr; }

CMidiMeasure* CMidiSystem::FindMeasureById(uint32_t id) const {
  (void)id;
  return nullptr;
}
