/*
 * Inserts, changes and deletes a guitar chord in a measure; the change step carries the whole
 * wanted state beside the one read from the chord when the step is built, and looks the chord up
 * again through its path.
 */
#include "editing/undo/GuitarChordOperations.h"

#include "notation/GuitarChordChunk.h"
#include "score/model/TagCast.h"

COpGuitarChordChunkChange::COpGuitarChordChunkChange(CGuitarChordChunk* chord, const TGuitarChordState& state)
    : TValueChangeOperation(state, TGuitarChordState{chord->GetRecord(), chord->GetDisplayOverride()}, chord) {}

CGuitarChordChunk* COpGuitarChordChunkChange::FindTarget() { return DynCast<CGuitarChordChunk>(FindChunk()); }

void COpGuitarChordChunkChange::Store(CGuitarChordChunk& chord, const TGuitarChordState& state) {
  chord.SetRecord(state.record, state.displayOverride);
}

COpGuitarChordChunkIns::COpGuitarChordChunkIns(CMeasure* measure, uint32_t id, int32_t position)
    : COpMeasureChunkIns(measure, CGuitarChordChunk::kTag, position, id) {}

std::unique_ptr<CMeasureChunk> COpGuitarChordChunkIns::CreateChunk() const {
  // With m_records empty there is nothing to rebuild the chord from, so a fresh chunk of the tag
  // is made.
  return m_records.empty() ? NewChunkOfTag() : COpMeasureChunkIns::CreateChunk();
}

COpGuitarChordChunkDel::COpGuitarChordChunkDel(CGuitarChordChunk* chord) : COpMeasureChunkDel(chord) {}

void COpGuitarChordChunkChange::ApplyDirect(CGuitarChordChunk* chord, const TGuitarChordState& state) {
  chord->SetRecord(state.record, state.displayOverride);
}
