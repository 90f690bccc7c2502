// The steps that bring a span back as it stands: used where a span is taken
// out of the score for a while and has to return with its id, its markers
// and what it joins.

#include <memory>
#include <utility>

#include "editing/undo/BeamOperations.h"
#include "editing/undo/ChunkOperations.h"
#include "editing/undo/LongChunkEndOperations.h"
#include "editing/undo/MultiOperation.h"
#include "editing/undo/SpanOperations.h"
#include "notation/BeamChunkData.h"
#include "notation/LongChunkData.h"
#include "notation/LongChunkEnd.h"
#include "notation/LongPedalChunkData.h"
#include "notation/LongTremoloChunkData.h"
#include "notation/NoteChunk.h"
#include "notation/NotePairSpan.h"
#include "notation/StemChunk.h"
#include "score/model/Staff.h"

namespace {

// The steps carry the score they work on, so that the list applies by
// itself as well as through a transaction.
void Push(CMultiOperation& list, std::unique_ptr<COperation> step, const CLongChunkData& span) {
  if (auto* atom = dynamic_cast<CScoreAtomOperation*>(step.get()); atom && span.GetStaff()) {
    atom->SetScore(span.GetStaff()->GetScore());
  }
  list.Add(std::move(step));
}

}  // namespace

void CLongChunkData::PushRecreateOps(CMultiOperation& list) {
  // The inverse of a deletion re-creates the span with its id, its place in
  // the staff's list and, for kinds that come back from it, its payload.
  Push(list, COpLongChunkDel(this).CreateInverse(), *this);
  for (CLongChunkEnd* marker : {m_start, m_end}) {
    if (!marker || !marker->GetMeasure()) continue;
    Push(list,
         std::make_unique<COpLongChunkEndCreate>(this, marker->GetMeasure(), marker->GetTag(), marker->GetId(),
                                                 marker->GetPosition()),
         *this);
  }
  if (!ComesBackFromPayload() && IsHidden()) Push(list, std::make_unique<COpHideLongChunk>(this, true), *this);
}

void CBeamChunkData::PushRecreateOps(CMultiOperation& list) {
  CLongChunkData::PushRecreateOps(list);
  for (CStemChunk* chord : GetChords()) Push(list, std::make_unique<COpLongChunkAssociate>(this, chord), *this);
  // Joining chords places the line afresh; the placement it had comes last.
  Push(list, std::make_unique<COpBeamPitchEx>(this, COpBeamPitchEx::kStart, GetStartPosition()), *this);
  Push(list, std::make_unique<COpBeamPitchEx>(this, COpBeamPitchEx::kEnd, GetEndPosition()), *this);
}

void CLongTremoloChunkData::PushRecreateOps(CMultiOperation& list) {
  CLongChunkData::PushRecreateOps(list);
  for (CStemChunk* chord : {GetFirstChord(), GetSecondChord()}) {
    if (chord) Push(list, std::make_unique<COpLongChunkAssociate>(this, chord), *this);
  }
  Push(list, std::make_unique<COpLongChunkProperty>(this, kCountProperty, GetCount()), *this);
}

void CLongPedalChunkData::PushRecreateOps(CMultiOperation& list) {
  CLongChunkData::PushRecreateOps(list);
  for (CLongPedalStepChunk* step : GetSteps()) {
    // The inverse of a deletion makes the step again with its id and values.
    Push(list, COpMeasureChunkDel(step).CreateInverse(), *this);
    Push(list, std::make_unique<COpLongChunkAssociate>(this, step), *this);
  }
}

void CNotePairSpan::PushRecreateOps(CMultiOperation& list) {
  CLongChunkData::PushRecreateOps(list);
  // The first note joins first: the pair takes its notes in that order.
  for (CNoteChunk* note : {GetFirstNote(), GetSecondNote()}) {
    if (note) Push(list, std::make_unique<COpLongChunkAssociate>(this, note), *this);
  }
}
