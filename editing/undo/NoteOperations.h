#pragma once
// Undoable steps on note heads and on the stem of a chord.

#include <cstdint>
#include <memory>

#include "editing/undo/DurationChunkOperations.h"
#include "editing/undo/HeadAtomOperation.h"
#include "editing/undo/ValueChangeOperation.h"

class CNoteBaseChunk;
class CStemChunk;

// Sets one parameter of a head; repeated changes of the same parameter of
// the same head in one step merge.
class COpNoteParam : public TValueChangeOperation<COpNoteParam, CHeadAtomOperation, CNoteBaseChunk, int32_t> {
 public:
  COpNoteParam(CNoteBaseChunk* head, int32_t index, int32_t value);
  static void ApplyDirect(CNoteBaseChunk* head, int32_t index, int32_t value);
  CNoteBaseChunk* FindTarget() { return FindHead(); }
  void Store(CNoteBaseChunk& head, int32_t value);
  // Any later change of the same parameter, wherever it starts.
  bool Continues(const COpNoteParam& next) const { return next.m_index == m_index; }

 private:
  int32_t m_index;
};

// The chord makes a new head with the id. When the built-in sounds player
// plays the score, the head's sound takes the first instrument of its track
// not yet marked for that player; the step keeps that instrument's id (never
// a pointer: the instrument may be deleted and re-made by other steps) so
// that its inverse clears the mark again.
class COpNoteIns : public CHeadAtomOperation {
 public:
  COpNoteIns(CStemChunk* chord, uint32_t id);
  // index: where a tablature note takes its place again in its chord's
  // list (-1: at the end); a staff chord sorts its heads itself.
  COpNoteIns(const TScorePathIds& chordIds, CScore* score, uint32_t id, int32_t index = -1);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;
  // 0 when the step marked none.
  uint32_t GetFlaggedInstrumentId() const { return m_instrument; }

 private:
  uint32_t m_id;
  uint32_t m_instrument = 0;
  int32_t m_index = -1;
};

// The head leaves its chord and is deleted; first the instrument that its
// insertion marked for the built-in player, if any, loses the mark.
class COpNoteDel : public CHeadAtomOperation {
 public:
  explicit COpNoteDel(CNoteBaseChunk* head);
  static void ApplyDirect(CNoteBaseChunk* head);
  COpNoteDel(const TScorePathIds& ids, CScore* score, uint32_t flaggedInstrument = 0);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  uint32_t m_instrument = 0;
  // The place the head had in a tablature chord's list, for the inverse.
  int32_t m_index = -1;
};

// The head moves to another chord of the same time column.
class COpNoteHeadChgStem : public CHeadAtomOperation {
 public:
  COpNoteHeadChgStem(CNoteBaseChunk* head, CStemChunk* chord);
  static void ApplyDirect(CNoteBaseChunk* head, CStemChunk* chord);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  COpNoteHeadChgStem(const TScorePathIds& ids, CScore* score, uint32_t target);
  uint32_t m_target;
};

// The stem length of a chord; the heads are laid out again. Consecutive
// changes of one chord merge, so a drag is one step.
class COpStemHeight : public TValueChangeOperation<COpStemHeight, CDurationAtomOperation, CStemChunk, int32_t> {
 public:
  COpStemHeight(CStemChunk* chord, int32_t length);
  CStemChunk* FindTarget();
  static void Store(CStemChunk& chord, int32_t length);
  // Every later length of the same chord: a drag is one step.
  bool Continues(const COpStemHeight&) const { return true; }
};
