#pragma once
// The base of the steps on a chord or one of its note heads. The path runs
// from the measure through the time column and the chord down to the head.

#include "editing/undo/ScoreAtomOperation.h"

class CDurationChunk;
class CNoteBaseChunk;

class CHeadAtomOperation : public CScoreAtomOperation {
 protected:
  // A head ('note' or 'tnot'), a duration chunk or a chunk of a measure's list;
  // the path stays empty for
  // one that is not placed in a measure.
  explicit CHeadAtomOperation(CChunk* target);
  // The inverse's form: the same path on the same score.
  CHeadAtomOperation(const TScorePathIds& ids, int depth, CScore* score);

  // Null when the path no longer leads to one.
  CDurationChunk* FindChord();
  CNoteBaseChunk* FindHead();
  // A chunk of a measure's own list (depth 1).
  CChunk* FindMeasureChunk();
};
