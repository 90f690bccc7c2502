#pragma once
// Undoable steps on note heads and on the stem of a chord.

#include <cstdint>
#include <memory>

#include "editing/undo/DurationChunkOperations.h"
#include "editing/undo/HeadAtomOperation.h"

class CNoteBaseChunk;
class CStemChunk;

// Sets one parameter of a head; repeated changes of the same parameter of
// the same head in one step merge.
class COpNoteParam : public CHeadAtomOperation {
 public:
  COpNoteParam(CNoteBaseChunk* head, int32_t index, int32_t value);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;
  bool CanMerge(const COperation& next) const override;
  bool Merge(const COperation& next) override;

 private:
  COpNoteParam(const TScorePathIds& ids, CScore* score, int32_t index, int32_t value, int32_t old);
  int32_t m_index;
  int32_t m_new;
  int32_t m_old;
};

// The chord makes a new head with the id.
class COpNoteIns : public CHeadAtomOperation {
 public:
  COpNoteIns(CStemChunk* chord, uint32_t id);
  COpNoteIns(const TScorePathIds& chordIds, CScore* score, uint32_t id);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  uint32_t m_id;
};

// The head leaves its chord and is deleted.
class COpNoteDel : public CHeadAtomOperation {
 public:
  explicit COpNoteDel(CNoteBaseChunk* head);
  COpNoteDel(const TScorePathIds& ids, CScore* score);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;
};

// The head moves to another chord of the same time column.
class COpNoteHeadChgStem : public CHeadAtomOperation {
 public:
  COpNoteHeadChgStem(CNoteBaseChunk* head, CStemChunk* chord);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  COpNoteHeadChgStem(const TScorePathIds& ids, CScore* score, uint32_t target);
  uint32_t m_target;
};

// The stem length of a chord; the heads are laid out again. Consecutive
// changes of one chord merge, so a drag is one step.
class COpStemHeight : public CDurationAtomOperation {
 public:
  COpStemHeight(CStemChunk* chord, int32_t length);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;
  bool CanMerge(const COperation& next) const override;
  bool Merge(const COperation& next) override;

 private:
  COpStemHeight(const TScorePathIds& ids, CScore* score, int32_t length, int32_t old);
  int32_t m_new;
  int32_t m_old;
};
