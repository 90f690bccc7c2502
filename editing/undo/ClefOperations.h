#pragma once
// Undoable steps on clefs: insertion and deletion, the kind, and one string
// pitch of a tablature clef. After each the staff rebuilds its clefs.

#include <cstdint>
#include <memory>

#include "editing/undo/ChunkOperations.h"
#include "editing/undo/ValueChangeOperation.h"

class CClefChunk;

// A clef of kind 1 with the id at the position of the measure.
class COpClefIns : public CScoreAtomOperation {
 public:
  COpClefIns(CMeasure* measure, int32_t position, uint32_t id);
  static bool ApplyDirect(CMeasure* measure, int32_t position, uint32_t id);
  COpClefIns(const TScorePathIds& ids, CScore* score, int32_t position);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  int32_t m_position;
};

class COpClefDel : public CChunkAtomOperation {
 public:
  explicit COpClefDel(CClefChunk* clef);
  static bool ApplyDirect(CClefChunk* clef);
  COpClefDel(const TScorePathIds& ids, CScore* score, int32_t position);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  int32_t m_position;
};

class COpClefChg : public TValueChangeOperation<COpClefChg, CChunkAtomOperation, CClefChunk, int32_t> {
 public:
  COpClefChg(CClefChunk* clef, int32_t kind);
  static void ApplyDirect(CClefChunk* clef, int32_t kind);
  CClefChunk* FindTarget();
  static void Store(CClefChunk& clef, int32_t kind);
};

// The pitch read before, the default tuning when none was stored, comes
// back on undo.
class COpClefTabStringPitch
    : public TValueChangeOperation<COpClefTabStringPitch, CChunkAtomOperation, CClefChunk, int32_t> {
 public:
  COpClefTabStringPitch(CClefChunk* clef, int32_t index, int32_t pitch);
  static void ApplyDirect(CClefChunk* clef, int32_t index, int32_t pitch);
  CClefChunk* FindTarget();
  void Store(CClefChunk& clef, int32_t pitch);

 private:
  int32_t m_index;
};
