/*
 * Ties the fermata and velocity groups to the chord they belong to, by refilling their notes from
 * its heads and finding the MIDI measures and tick of its chunk. Links run from chunk to score
 * measure to MIDI measure, and a break anywhere gives null, an empty list or tick 0.
 */
#include "midi/MidiChordGroups.h"

#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiSystem.h"
#include "notation/DurationChunk.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Tags.h"

namespace {

// The group holds the MIDI notes of the chord's heads; a rest has none.
void TakeChunkNotes(CMidiNoteGroup& group, CDurationChunk* chunk) {
  group.RemoveAllNotes();
  // Only the two stem tags pass, which the static_cast below depends on.
  if (!chunk || (chunk->GetTag() != tags::kStem && chunk->GetTag() != tags::kTabStem)) return;
  for (CNoteChunk* head : static_cast<CStemChunk*>(chunk)->GetHeads()) {
    if (auto* note = dynamic_cast<CMidiNote*>(head->GetMidiObject())) group.AddNote(note);
  }
}

}  // namespace

CMidiMeasure* CMidiFermata::ChunkMeasure() const {
  const CMeasure* measure = m_chunk ? m_chunk->GetMeasure() : nullptr;
  return measure ? measure->GetMidiMeasure() : nullptr;
}

void CMidiFermata::CollectMeasures(std::vector<CMidiMeasure*>& measures) const {
  measures.clear();
  CMidiMeasure* measure = ChunkMeasure();
  if (!measure) return;
  measures.push_back(measure);
  CMidiMeasure* first = measure->GetSystem() ? measure->GetSystem()->GetFirstMeasure() : nullptr;
  // In the first track both measures are the same one, which must not be listed twice.
  if (first && first != measure) measures.push_back(first);
}

void CMidiFermata::UpdateMeasureLinks() {
  CMidiNoteGroup::UpdateMeasureLinks();
  // Refilled after the base class has updated its links.
  TakeChunkNotes(*this, m_chunk);
}

void CMidiVelocityAsMod::UpdateMeasureLinks() {
  CMidiNoteGroup::UpdateMeasureLinks();
  TakeChunkNotes(*this, m_chunk);
}

void CMidiFermata::MarkMeasuresChanged() {
  if (CMidiMeasure* measure = ChunkMeasure()) measure->SetModified(false);
}

void CMidiFermata::OnMeasureChanged(CMidiMeasure* measure) {
  (void)measure;
  // Walks a copy, so the loop holds even if SetModified alters the group's list.
  for (CMidiMeasure* held : std::vector<CMidiMeasure*>(GetMeasures())) held->SetModified(false);
}

int32_t CMidiFermata::GetStartTick() const {
  const CMidiMeasure* measure = ChunkMeasure();
  const CVerticalEventChunk* column = m_chunk ? m_chunk->GetColumn() : nullptr;
  if (!measure || !measure->GetSystem() || !column) return 0;
  // The column time counts score units from the bar's start, so it is converted before the bar's
  // start tick is added.
  return measure->GetSystem()->GetStartTick() + measure->ScoreUnitsToTicks(column->GetTime());
}
