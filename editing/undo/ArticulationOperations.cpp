/*
 * Swaps a chord's whole articulation record for another and back, finding the chord again by its
 * path.
 */
#include "editing/undo/ArticulationOperations.h"

#include "notation/StemChunk.h"
#include "score/model/TagCast.h"

COpStemArticulationChg::COpStemArticulationChg(CStemChunk* chord, const TArticulations& record)
    : TValueChangeOperation(record, chord->GetArticulations(), chord) {}

CDurationChunk* COpStemArticulationChg::FindTarget() { return DynCast<CStemChunk>(FindDurationChunk()); }

void COpStemArticulationChg::Store(CDurationChunk& chunk, const TArticulations& record) {
  // The cast relies on FindTarget, which gives null for a duration chunk that is no chord.
  Cast<CStemChunk>(&chunk)->SetArticulations(record);
}

void COpStemArticulationChg::ApplyDirect(CStemChunk* chord, const TArticulations& record) {
  chord->SetArticulations(record);
}
