// The steps that bring a span back as it stands: used where a span is taken
// out of the score for a while and has to return with its id, its markers
// and what it joins.

#include <memory>

#include "editing/undo/LongChunkEndOperations.h"
#include "editing/undo/MultiOperation.h"
#include "editing/undo/SpanOperations.h"
#include "notation/BeamChunkData.h"
#include "notation/LongChunkData.h"
#include "notation/LongChunkEnd.h"
#include "notation/LongTremoloChunkData.h"
#include "notation/NoteChunk.h"
#include "notation/NotePairSpan.h"
#include "notation/StemChunk.h"

void CLongChunkData::PushRecreateOps(CMultiOperation& list) {
  // The inverse of a deletion re-creates the span with its id, its place in
  // the staff's list and, for kinds that come back from it, its payload.
  list.Add(COpLongChunkDel(this).CreateInverse());
  for (CLongChunkEnd* marker : {m_start, m_end}) {
    if (!marker || !marker->GetMeasure()) continue;
    list.Add(std::make_unique<COpLongChunkEndCreate>(this, marker->GetMeasure(), marker->GetTag(), marker->GetId(),
                                                     marker->GetPosition()));
  }
  if (!ComesBackFromPayload() && IsHidden()) list.Add(std::make_unique<COpHideLongChunk>(this, true));
}

void CBeamChunkData::PushRecreateOps(CMultiOperation& list) {
  CLongChunkData::PushRecreateOps(list);
  for (CStemChunk* chord : GetChords()) list.Add(std::make_unique<COpLongChunkAssociate>(this, chord));
}

void CLongTremoloChunkData::PushRecreateOps(CMultiOperation& list) {
  CLongChunkData::PushRecreateOps(list);
  for (CStemChunk* chord : {GetFirstChord(), GetSecondChord()}) {
    if (chord) list.Add(std::make_unique<COpLongChunkAssociate>(this, chord));
  }
}

void CNotePairSpan::PushRecreateOps(CMultiOperation& list) {
  CLongChunkData::PushRecreateOps(list);
  // The first note joins first: the pair takes its notes in that order.
  for (CNoteChunk* note : {GetFirstNote(), GetSecondNote()}) {
    if (note) list.Add(std::make_unique<COpLongChunkAssociate>(this, note));
  }
}
