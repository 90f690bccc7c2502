#include "midi/MidiArticulationGroups.h"

#include <vector>

#include "midi/MidiNote.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"

void CMidiArticulationGroup::SetChord(CStemChunk* chord) {
  RemoveAllNotes();
  m_chord = chord;
  if (!chord) return;
  for (CNoteChunk* head : chord->GetHeads()) {
    if (auto* note = dynamic_cast<CMidiNote*>(head->GetMidiObject())) AddNote(note);
  }
  MarkMeasuresChanged();
}

void CMidiArticulationNoteAddingGroup::PruneGenerated() {
  std::vector<CMidiMeasure*> reached;
  CollectMeasures(reached);
  GetGeneratedNotes().DeleteOutside(reached);
}

void CMidiStaccatoTenuto::Apply(CMidiMeasure* measure) {
  (void)measure;
  PruneGenerated();
}

void CMidiMordent::Apply(CMidiMeasure* measure) {
  (void)measure;
  PruneGenerated();
}

void CMidiTremolo::Apply(CMidiMeasure* measure) {
  (void)measure;
  PruneGenerated();
}

void CMidiTurn::Apply(CMidiMeasure* measure) {
  (void)measure;
  PruneGenerated();
}
