/*
 * Puts a measure symbol in or takes it out, as an undoable step or at once. The steps leave the
 * change of the measure to their base classes and then call RelinkAfterSimpleSymbol with the
 * symbol's tag. Insertion and deletion are each other's inverse: a deletion hands over its records
 * and the id it stood before, and the insertion rebuilds the symbol from them.
 */
#include "editing/undo/SimpleMeasureOperations.h"

#include "notation/SimpleMeasureChunk.h"
#include "score/model/Measure.h"

namespace {

// A tag that makes no symbol gives null, which is passed on without a position.
std::unique_ptr<CSimpleMeasureChunk> NewSymbol(uint32_t tag, uint32_t id, int32_t value, int32_t position) {
  std::unique_ptr<CSimpleMeasureChunk> chunk = CreateSimpleMeasureChunk(tag, id, value);
  if (chunk) chunk->SetPosition(position);
  return chunk;
}

}  // namespace

COpSimpleMeasureChunkIns::COpSimpleMeasureChunkIns(CMeasure* measure, uint32_t tag, int32_t value, uint32_t id,
                                                   int32_t position)
    : COpMeasureChunkIns(measure, tag, position, id), m_value(value) {}

COpSimpleMeasureChunkIns::COpSimpleMeasureChunkIns(const TScorePathIds& ids, CScore* score,
                                                   std::vector<uint8_t> records, uint32_t beforeId)
    : COpMeasureChunkIns(ids, score, std::move(records), beforeId) {}

std::unique_ptr<CMeasureChunk> COpSimpleMeasureChunkIns::CreateChunk() const {
  // Records are present only in the inverse of a deletion, and they win over the tag and value,
  // which that constructor is not given.
  if (!m_records.empty()) return COpMeasureChunkIns::CreateChunk();
  return NewSymbol(m_tag, m_ids[kPathChunk], m_value, m_position);
}

bool COpSimpleMeasureChunkIns::Apply() {
  if (!COpMeasureChunkIns::Apply()) return false;
  CMeasure* measure = GetPathMeasure();
  // The tag is read from the placed symbol, since an insertion made from records was given none.
  const CChunk* chunk = measure ? measure->FindChunkById(m_ids[kPathChunk]) : nullptr;
  if (chunk) RelinkAfterSimpleSymbol(measure, chunk->GetTag());
  return true;
}

std::unique_ptr<COperation> COpSimpleMeasureChunkIns::CreateInverse() const {
  return std::make_unique<COpSimpleMeasureChunkDel>(m_ids, GetScore());
}

bool COpSimpleMeasureChunkIns::Place(CMeasure* measure, uint32_t tag, int32_t value, uint32_t id, int32_t position) {
  if (!measure || measure->FindChunkById(id)) return false;
  if (!measure->AddChunk(NewSymbol(tag, id, value, position))) return false;
  RelinkAfterSimpleSymbol(measure, tag);
  return true;
}

COpSimpleMeasureChunkDel::COpSimpleMeasureChunkDel(CSimpleMeasureChunk* chunk) : COpMeasureChunkDel(chunk) {}

bool COpSimpleMeasureChunkDel::Apply() {
  const CMeasureChunk* chunk = FindChunk();
  CMeasure* measure = GetPathMeasure();
  if (!chunk || !measure) return false;
  // Read the tag first: once the base step has deleted the symbol, the pointer must not be used.
  const uint32_t tag = chunk->GetTag();
  if (!COpMeasureChunkDel::Apply()) return false;
  RelinkAfterSimpleSymbol(measure, tag);
  return true;
}

std::unique_ptr<COperation> COpSimpleMeasureChunkDel::CreateInverse() const {
  return std::make_unique<COpSimpleMeasureChunkIns>(m_ids, GetScore(), m_records, m_beforeId);
}

bool COpSimpleMeasureChunkDel::ApplyDirect(CSimpleMeasureChunk* chunk) {
  CMeasure* measure = chunk->GetMeasure();
  const uint32_t tag = chunk->GetTag();
  if (!measure || !chunk->Detach(measure, true, nullptr)) return false;
  RelinkAfterSimpleSymbol(measure, tag);
  return true;
}
