#include "editing/undo/ColumnOperations.h"

#include "score/chunks/VerticalEventChunk.h"

namespace {

CVerticalEventChunk* AsColumn(CMeasureChunk* chunk) { return dynamic_cast<CVerticalEventChunk*>(chunk); }

}  // namespace

COpVeGrace::COpVeGrace(CVerticalEventChunk* column, bool grace)
    : CChunkAtomOperation(column), m_grace(grace), m_wasGrace(column->IsGrace()) {}

COpVeGrace::COpVeGrace(const TScorePathIds& ids, CScore* score, bool grace, bool wasGrace)
    : CChunkAtomOperation(ids, score), m_grace(grace), m_wasGrace(wasGrace) {}

bool COpVeGrace::Apply() {
  CVerticalEventChunk* column = AsColumn(FindChunk());
  if (!column) return false;
  column->SetGraceFlag(m_grace);
  return true;
}

std::unique_ptr<COperation> COpVeGrace::CreateInverse() const {
  return std::unique_ptr<COperation>(new COpVeGrace(m_ids, GetScore(), m_wasGrace, m_grace));
}

COpVeLyric::COpVeLyric(CVerticalEventChunk* column, int32_t verse, const TVerticalText& entry)
    : CChunkAtomOperation(column), m_verse(verse), m_new(entry), m_old(column->GetLyric(verse)) {}

COpVeLyric::COpVeLyric(const TScorePathIds& ids, CScore* score, int32_t verse, const TVerticalText& entry,
                       const TVerticalText& old)
    : CChunkAtomOperation(ids, score), m_verse(verse), m_new(entry), m_old(old) {}

bool COpVeLyric::Apply() {
  CVerticalEventChunk* column = AsColumn(FindChunk());
  if (!column) return false;
  column->StoreLyric(m_new, m_verse);
  return true;
}

std::unique_ptr<COperation> COpVeLyric::CreateInverse() const {
  return std::unique_ptr<COperation>(new COpVeLyric(m_ids, GetScore(), m_verse, m_old, m_new));
}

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
      inverse[static_cast<size_t>(m_order[i])] = static_cast<int32_t>(i);
    }
  }
  return std::unique_ptr<COperation>(new COpVeReorderVoices(m_ids, GetScore(), inverse));
}
