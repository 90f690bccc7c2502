#pragma once
// Undoable steps on the start and end markers of spans: a marker is found by
// its measure and its own id, and keeps its span's id beside them.

#include <cstdint>
#include <memory>

#include "editing/undo/ScoreAtomOperation.h"

class CLongChunkData;
class CLongChunkEnd;

// A marker of the tag with the id at the position in the measure, belonging
// to the span, which takes it as its start or end by the tag once both are
// on the staff. Undone, the marker is deleted.
class COpLongChunkEndCreate : public CScoreAtomOperation {
 public:
  COpLongChunkEndCreate(CLongChunkData* span, CMeasure* measure, uint32_t tag, uint32_t id, int32_t position);
  // A marker brought back goes before the chunk with beforeId when that one
  // stands at the same position.
  COpLongChunkEndCreate(const TScorePathIds& ids, CScore* score, uint32_t tag, int32_t position,
                        uint32_t beforeId = 0);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  uint32_t m_tag;
  int32_t m_position;
  uint32_t m_beforeId = 0;
};

// The marker leaves its measure and is deleted.
class COpLongChunkEndDel : public CScoreAtomOperation {
 public:
  explicit COpLongChunkEndDel(CLongChunkEnd* marker);
  static void ApplyDirect(CLongChunkEnd* marker);
  COpLongChunkEndDel(const TScorePathIds& ids, CScore* score, uint32_t tag, int32_t position);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  uint32_t m_tag;
  int32_t m_position;
  // The chunk that followed at the same position, for undo's place.
  uint32_t m_beforeId = 0;
};

// With a direct transaction: the marker is detached from its measure and
// deleted (gone on return).
void DeleteLongChunkEndDirect(CLongChunkEnd* marker);
