/*
 * Changes one time column: its grace flag, a lyric entry or the order of its four voice slots. The
 * column is found through the chunk path and must have the column type. The flag and the lyric are
 * value changes, while the voice order checks itself and computes its own inverse.
 */
#include "editing/undo/ColumnOperations.h"

#include "score/chunks/VerticalEventChunk.h"
#include "score/model/TagCast.h"

namespace {

CVerticalEventChunk* AsColumn(CMeasureChunk* chunk) { return DynCast<CVerticalEventChunk>(chunk); }

}  // namespace

CColumnAtomOperation::CColumnAtomOperation(CVerticalEventChunk* column) : CChunkAtomOperation(column) {}

CVerticalEventChunk* CColumnAtomOperation::FindTarget() { return AsColumn(FindChunk()); }

COpVeGrace::COpVeGrace(CVerticalEventChunk* column, bool grace)
    : TValueChangeOperation(grace, column->IsGrace(), column) {}

void COpVeGrace::Store(CVerticalEventChunk& column, bool grace) { column.SetGraceFlag(grace); }

COpVeLyric::COpVeLyric(CVerticalEventChunk* column, int32_t verse, const TVerticalText& entry)
    : TValueChangeOperation(entry, column->GetLyric(verse), column), m_verse(verse) {}

// The verse is not part of the stored value, so it comes from m_verse and Store cannot be static.
void COpVeLyric::Store(CVerticalEventChunk& column, const TVerticalText& entry) { column.StoreLyric(entry, m_verse); }

COpVeReorderVoices::COpVeReorderVoices(CVerticalEventChunk* column, const TOrder& order)
    : CChunkAtomOperation(column), m_order(order) {}

COpVeReorderVoices::COpVeReorderVoices(const TScorePathIds& ids, CScore* score, const TOrder& order)
    : CChunkAtomOperation(ids, score), m_order(order) {}

bool COpVeReorderVoices::Apply() {
  CVerticalEventChunk* column = AsColumn(FindChunk());
  if (!column) return false;
  // Anything but a permutation would drop a voice or hold one twice.
  std::array<bool, 4> seen{};
  for (const int32_t from : m_order) {
    // With four entries, each within range and none repeated, every slot is used exactly once. The
    // whole order is checked before the column is touched.
    if (from < 0 || from >= CVerticalEventChunk::kVoiceCount || seen[static_cast<size_t>(from)]) return false;
    seen[static_cast<size_t>(from)] = true;
  }
  column->ApplyVoiceOrder(m_order);
  return true;
}

std::unique_ptr<COperation> COpVeReorderVoices::CreateInverse() const {
  TOrder inverse{};
  for (size_t i = 0; i < m_order.size(); ++i) {
    if (m_order[i] >= 0 && m_order[i] < CVerticalEventChunk::kVoiceCount) {
      // Old slot order[i] went to slot i, so the inverse maps it back: {2, 0, 1, 3} gives {1, 2,
      // 0, 3}. The range test keeps the write inside the array for an order that Apply would
      // refuse.
      inverse[static_cast<size_t>(m_order[i])] = static_cast<int32_t>(i);
    }
  }
  return std::unique_ptr<COperation>(new COpVeReorderVoices(m_ids, GetScore(), inverse));
}

void COpVeLyric::ApplyDirect(CVerticalEventChunk* column, int32_t verse, const TVerticalText& entry) {
  column->StoreLyric(entry, verse);
}

void COpVeReorderVoices::ApplyDirect(CVerticalEventChunk* column, const TOrder& order) {
  column->ApplyVoiceOrder(order);
}
