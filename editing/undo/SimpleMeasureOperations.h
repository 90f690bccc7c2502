#pragma once
// Inserting and deleting a simple measure symbol (breath, dynamics,
// expression, rehearsal, pedal mark, tempo word). A new symbol is made from
// its tag and value; a deleted one comes back from its records. A dynamics
// symbol that comes or goes relinks its staff's dynamics back references.

#include <cstdint>
#include <memory>
#include <vector>

#include "editing/undo/ChunkOperations.h"

class CMeasure;
class CSimpleMeasureChunk;

class COpSimpleMeasureChunkIns : public COpMeasureChunkIns {
 public:
  COpSimpleMeasureChunkIns(CMeasure* measure, uint32_t tag, int32_t value, uint32_t id, int32_t position);
  // The inverse of a deletion: the symbol from its records.
  COpSimpleMeasureChunkIns(const TScorePathIds& ids, CScore* score, std::vector<uint8_t> records, uint32_t beforeId);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;
  // The direct form, with no operation: false when the tag makes no symbol
  // or the id is taken in the measure.
  static bool Place(CMeasure* measure, uint32_t tag, int32_t value, uint32_t id, int32_t position);
  static bool ApplyDirect(CMeasure* measure, uint32_t tag, int32_t value, uint32_t id, int32_t position) {
    return Place(measure, tag, value, id, position);
  }

 protected:
  std::unique_ptr<CMeasureChunk> CreateChunk() const override;

 private:
  int32_t m_value = 0;
};

class COpSimpleMeasureChunkDel : public COpMeasureChunkDel {
 public:
  explicit COpSimpleMeasureChunkDel(CSimpleMeasureChunk* chunk);
  // The symbol leaves its measure, which links its dynamics again.
  static bool ApplyDirect(CSimpleMeasureChunk* chunk);
  COpSimpleMeasureChunkDel(const TScorePathIds& ids, CScore* score) : COpMeasureChunkDel(ids, score) {}
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;
};
