#pragma once
// Undoable steps on one time column: its grace flag, one lyric entry and the
// order of its voice slots.

#include <array>
#include <cstdint>
#include <memory>

#include "editing/undo/ChunkOperations.h"
#include "score/chunks/VerticalText.h"

class CVerticalEventChunk;

class COpVeGrace : public CChunkAtomOperation {
 public:
  COpVeGrace(CVerticalEventChunk* column, bool grace);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  COpVeGrace(const TScorePathIds& ids, CScore* score, bool grace, bool wasGrace);
  bool m_grace;
  bool m_wasGrace;
};

// Stores a lyric entry through the column's StoreLyric.
class COpVeLyric : public CChunkAtomOperation {
 public:
  COpVeLyric(CVerticalEventChunk* column, int32_t verse, const TVerticalText& entry);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  COpVeLyric(const TScorePathIds& ids, CScore* score, int32_t verse, const TVerticalText& entry,
             const TVerticalText& old);
  int32_t m_verse;
  TVerticalText m_new;
  TVerticalText m_old;
};

// New slot i takes the chunk of old slot order[i]; only a permutation of the
// four slots applies.
class COpVeReorderVoices : public CChunkAtomOperation {
 public:
  using TOrder = std::array<int32_t, 4>;
  COpVeReorderVoices(CVerticalEventChunk* column, const TOrder& order);
  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  COpVeReorderVoices(const TScorePathIds& ids, CScore* score, const TOrder& order);
  TOrder m_order;
};
