#pragma once
// Undoable steps on one time column: its grace flag, one lyric entry and the
// order of its voice slots.

#include <array>
#include <cstdint>
#include <memory>

#include "editing/undo/ChunkOperations.h"
#include "score/chunks/VerticalText.h"

class CVerticalEventChunk;

// The steps on a column find it through the chunk path.
class CColumnAtomOperation : public CChunkAtomOperation {
 public:
  CVerticalEventChunk* FindTarget();

 protected:
  explicit CColumnAtomOperation(CVerticalEventChunk* column);
};

class COpVeGrace : public TValueChangeOperation<COpVeGrace, CColumnAtomOperation, CVerticalEventChunk, bool> {
 public:
  COpVeGrace(CVerticalEventChunk* column, bool grace);
  static void Store(CVerticalEventChunk& column, bool grace);
};

// Stores a lyric entry through the column's StoreLyric.
class COpVeLyric : public TValueChangeOperation<COpVeLyric, CColumnAtomOperation, CVerticalEventChunk, TVerticalText> {
 public:
  COpVeLyric(CVerticalEventChunk* column, int32_t verse, const TVerticalText& entry);
  static void ApplyDirect(CVerticalEventChunk* column, int32_t verse, const TVerticalText& entry);
  void Store(CVerticalEventChunk& column, const TVerticalText& entry);

 private:
  int32_t m_verse;
};

// New slot i takes the chunk of old slot order[i]; only a permutation of the
// four slots applies.
class COpVeReorderVoices : public CChunkAtomOperation {
 public:
  using TOrder = std::array<int32_t, 4>;
  COpVeReorderVoices(CVerticalEventChunk* column, const TOrder& order);
  static void ApplyDirect(CVerticalEventChunk* column, const TOrder& order);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  COpVeReorderVoices(const TScorePathIds& ids, CScore* score, const TOrder& order);
  TOrder m_order;
};
