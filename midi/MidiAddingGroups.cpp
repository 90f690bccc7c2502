#include "midi/MidiAddingGroups.h"

#include <vector>

void CMidiNormalNoteAddingGroup::PruneGenerated() {
  std::vector<CMidiMeasure*> reached;
  CollectMeasures(reached);
  GetGeneratedNotes().DeleteOutside(reached);
}

void CMidiNormalEventAddingGroup::PruneGenerated() {
  std::vector<CMidiMeasure*> reached;
  CollectMeasures(reached);
  GetGeneratedEvents().DeleteOutside(reached);
}
