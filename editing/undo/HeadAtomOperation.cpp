/*
 * Turns a note head, a duration chunk or a chunk of a measure's list into a path of ids and later
 * follows it back to the object. The constructor records in the depth which of them it was given:
 * 1 for a measure's chunk, 2 for a chord, 3 for a head. The finders test that depth before they
 * resolve anything.
 */
#include "editing/undo/HeadAtomOperation.h"

#include "notation/DurationChunk.h"
#include "notation/NoteBaseChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/MeasureChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/TagCast.h"

CHeadAtomOperation::CHeadAtomOperation(CChunk* target) {
  auto* head = DynCast<CNoteBaseChunk>(target);
  // A head without a stem leaves chord null and ends at the column test below, with the path still
  // empty.
  CDurationChunk* chord = head ? head->GetStem() : DynCast<CDurationChunk>(target);
  if (!head && !chord) {
    // A chunk of a measure's own list (a pedal line's step).
    auto* chunk = dynamic_cast<CMeasureChunk*>(target);
    if (!chunk || !chunk->GetMeasure()) return;
    SetPathMeasure(chunk->GetMeasure(), m_ids, m_objects);
    SetPathObject(kPathChunk, chunk);
    SetDepth(1);
    return;
  }
  CVerticalEventChunk* column = chord ? chord->GetColumn() : nullptr;
  if (!column || !column->GetMeasure()) return;
  SetPathMeasure(column->GetMeasure(), m_ids, m_objects);
  SetPathObject(kPathChunk, column);
  SetPathObject(kPathChild, chord);
  if (head) SetPathObject(kPathGrandchild, head);
  SetDepth(head ? 3 : 2);
}

CHeadAtomOperation::CHeadAtomOperation(const TScorePathIds& ids, int depth, CScore* score) {
  m_ids = ids;
  SetDepth(depth);
  SetScore(score);
}

CDurationChunk* CHeadAtomOperation::FindChord() {
  // A path to a head also answers with its chord.
  if (GetDepth() < 2 || !ResolveOwnPath()) return nullptr;
  return DynCast<CDurationChunk>(GetPathChunk(kPathChild));
}

CNoteBaseChunk* CHeadAtomOperation::FindHead() {
  if (GetDepth() < 3 || !ResolveOwnPath()) return nullptr;
  return DynCast<CNoteBaseChunk>(GetPathChunk(kPathGrandchild));
}

CChunk* CHeadAtomOperation::FindMeasureChunk() {
  if (GetDepth() != 1 || !ResolveOwnPath()) return nullptr;
  return GetPathChunk(kPathChunk);
}
