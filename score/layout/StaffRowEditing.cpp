// Edits that work on the measures of one staff row.

#include <array>
#include <vector>

#include "score/chunks/MeasureChunk.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"
#include "score/model/Tags.h"

namespace {

// Tags of the chunks that stay with the line when a row's staff goes: texts,
// tempo marks and tempo changes.
constexpr std::array<uint32_t, 3> kLineTags = {tags::kText, tags::kTempoMark, tags::kTempoChange};

bool StaysWithLine(const CMeasureChunk* chunk) {
  for (uint32_t tag : kLineTags) {
    if (chunk->GetTag() == tag) return true;
  }
  return false;
}

}  // namespace

void CStaffRow::MoveTextsAndTempoTo(CEditTransaction* transaction, CStaffRow& other) {
  if (other.m_measures.size() != m_measures.size() || &other == this) return;
  for (size_t i = 0; i < m_measures.size(); ++i) {
    std::vector<CMeasureChunk*> moving;
    for (CMeasureChunk* chunk : m_measures[i]->GetChunks()) {
      if (StaysWithLine(chunk)) moving.push_back(chunk);
    }
    for (CMeasureChunk* chunk : moving) chunk->ChangeMeasure(transaction, other.m_measures[i]);
  }
}
