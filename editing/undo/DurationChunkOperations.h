#pragma once
// Undoable steps on rests and chords: a parameter, visibility, the voice
// slot, the permanent voice, a move to another time column, insertion and
// deletion, and a rest's vertical position. Each finds its chunk again from
// the ids of its path: measure, time column, then the chunk.

#include <cstdint>
#include <memory>
#include <vector>

#include "editing/undo/ScoreAtomOperation.h"
#include "editing/undo/ValueChangeOperation.h"

class CDurationChunk;
class CRestChunk;
class CVerticalEventChunk;

// The base of the steps on one duration chunk.
class CDurationAtomOperation : public CScoreAtomOperation {
 public:
  CDurationChunk* FindTarget() { return FindDurationChunk(); }

 protected:
  explicit CDurationAtomOperation(CDurationChunk* chunk);
  // The inverse's form: the same path on the same score.
  CDurationAtomOperation(const TScorePathIds& ids, CScore* score);
  // Null when the path no longer leads to a duration chunk.
  CDurationChunk* FindDurationChunk();
  CVerticalEventChunk* FindColumn();
};

// SetParam(index, value); the inverse restores the value read when made.
class COpStemParamChg : public TValueChangeOperation<COpStemParamChg, CDurationAtomOperation, CDurationChunk, int32_t> {
 public:
  COpStemParamChg(CDurationChunk* chunk, int index, int32_t value);
  static void ApplyDirect(CDurationChunk* chunk, int index, int32_t value);
  void Store(CDurationChunk& chunk, int32_t value);

 private:
  int m_index;
};

class COpHideDurationChunk
    : public TValueChangeOperation<COpHideDurationChunk, CDurationAtomOperation, CDurationChunk, bool> {
 public:
  COpHideDurationChunk(CDurationChunk* chunk, bool hidden);
  static void Store(CDurationChunk& chunk, bool hidden);
};

// The chunk takes another slot of its column; a chunk in that slot takes
// the one it left.
class COpDurationChunkVoice
    : public TValueChangeOperation<COpDurationChunkVoice, CDurationAtomOperation, CDurationChunk, int32_t> {
 public:
  COpDurationChunkVoice(CDurationChunk* chunk, int32_t voice);
  // The chunk trades slots with the one in that voice of its column.
  static void ApplyDirect(CDurationChunk* chunk, int32_t voice);
  // False for a slot the column does not have.
  bool Store(CDurationChunk& chunk, int32_t voice);
};

class COpDurationChunkPermanentVoice
    : public TValueChangeOperation<COpDurationChunkPermanentVoice, CDurationAtomOperation, CDurationChunk, int32_t> {
 public:
  COpDurationChunkPermanentVoice(CDurationChunk* chunk, int32_t voice);
  static void ApplyDirect(CDurationChunk* chunk, int32_t voice);
  static void Store(CDurationChunk& chunk, int32_t voice);
};

// The chunk leaves its column, without being deleted, for a slot of another.
class COpDurationChunkChangeVe : public CDurationAtomOperation {
 public:
  COpDurationChunkChangeVe(CDurationChunk* chunk, CVerticalEventChunk* column, int32_t voice);
  static bool ApplyDirect(CDurationChunk* chunk, CVerticalEventChunk* column, int32_t voice);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;
  std::vector<const TScorePathIds*> GetOtherPaths() const override { return {&m_target}; }

 private:
  COpDurationChunkChangeVe(const TScorePathIds& ids, const TScorePathIds& target, CScore* score, int32_t voice,
                           int32_t oldVoice);
  TScorePathIds m_target{};
  int32_t m_voice;
  int32_t m_oldVoice;
};

// A new chunk of the tag ('rest', 'stem' or 'tstm') with the code and id in
// a slot of the column; or, made as the inverse of a deletion, the deleted
// chunk brought back from its records.
class COpStemIns : public CScoreAtomOperation {
 public:
  COpStemIns(CVerticalEventChunk* column, int32_t voice, uint32_t tag, int32_t code, uint32_t id);
  // A rest, a chord or a tablature chord in the voice; false for another
  // tag or a voice that is taken.
  static bool ApplyDirect(CVerticalEventChunk* column, int32_t voice, uint32_t tag, int32_t code, uint32_t id);
  COpStemIns(const TScorePathIds& ids, CScore* score, int32_t voice, std::vector<uint8_t> records);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  std::unique_ptr<CDurationChunk> CreateChunk() const;
  int32_t m_voice;
  uint32_t m_tag = 0;
  int32_t m_code = 0;
  std::vector<uint8_t> m_records;
};

// Takes the chunk out of its column and deletes it; its records are kept
// for the way back.
class COpStemDel : public CDurationAtomOperation {
 public:
  explicit COpStemDel(CDurationChunk* chunk);
  static void ApplyDirect(CDurationChunk* chunk);
  COpStemDel(const TScorePathIds& ids, CScore* score);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  int32_t m_voice = -1;
  std::vector<uint8_t> m_records;
};

// A rest's vertical position code; steps on one rest in a row merge.
class COpRestBasePitch : public TValueChangeOperation<COpRestBasePitch, CDurationAtomOperation, CRestChunk, int32_t> {
 public:
  COpRestBasePitch(CRestChunk* rest, int32_t position);
  CRestChunk* FindTarget();
  static void Store(CRestChunk& rest, int32_t position);
  bool Continues(const COpRestBasePitch&) const { return true; }
};
