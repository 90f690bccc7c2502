// Edits that work on the measures of one staff row.

#include <array>
#include <vector>

#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "score/chunks/MeasureChunk.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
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

// The measures are hidden as well, so that the staff leaves the line.
void ClearMeasures(CEditTransaction& transaction, const CStaffRow& row) {
  for (CMeasure* measure : row.GetMeasures()) {
    if (measure) measure->Clear(transaction, true);
  }
}

int32_t OssiaKindOf(const CStaffRow* row) {
  return row && row->GetStaff() ? row->GetStaff()->GetOssiaKind() : kRegularStaff;
}

}  // namespace

void CStaffRow::MoveTextsAndTempoTo(CEditTransaction& transaction, CStaffRow& other) {
  if (other.m_measures.size() != m_measures.size() || &other == this) return;
  for (size_t i = 0; i < m_measures.size(); ++i) {
    std::vector<CMeasureChunk*> moving;
    for (CMeasureChunk* chunk : m_measures[i]->GetChunks()) {
      if (StaysWithLine(chunk)) moving.push_back(chunk);
    }
    for (CMeasureChunk* chunk : moving) chunk->ChangeMeasure(transaction, other.m_measures[i]);
  }
}

void CStaffRow::DeleteStaffOnLine(CEditTransaction& transaction) {
  CEditLevel level(transaction, cmd::kStepDeleteStaff);
  const int32_t index = m_line ? m_line->GetRowIndex(this) : -1;
  if (index >= 0) {
    // Texts and tempo marks stay on the line, with the nearest regular row:
    // the one above for the last row, else the one below.
    const bool last = index == m_line->GetRowCount() - 1;
    for (int32_t i = last ? index - 1 : index + 1; i >= 0 && i < m_line->GetRowCount(); i += last ? -1 : 1) {
      CStaffRow* row = m_line->GetRow(i);
      if (row && !row->IsOssia()) {
        MoveTextsAndTempoTo(transaction, *row);
        break;
      }
    }
    // The ossias that belong to this staff go with it.
    for (int32_t i = index - 1; i >= 0 && OssiaKindOf(m_line->GetRow(i)) == kOssiaAbove; --i) {
      ClearMeasures(transaction, *m_line->GetRow(i));
    }
    for (int32_t i = index + 1; i < m_line->GetRowCount() && OssiaKindOf(m_line->GetRow(i)) == kOssiaBelow; ++i) {
      ClearMeasures(transaction, *m_line->GetRow(i));
    }
  }
  for (CMeasure* measure : m_measures) {
    CMeasure* next = measure ? measure->GetNextMeasureInStaff() : nullptr;
    if (next) measure->MoveStartSymbolsTo(transaction, next);
  }
  ClearMeasures(transaction, *this);
  const CPart* part = m_staff ? m_staff->GetPart() : nullptr;
  const CSystemManager* grid = part ? part->GetGrid() : nullptr;
  const CSystem* first = grid ? grid->GetSystem(0) : nullptr;
  for (int32_t i = 0; first && i < grid->GetStaffCount(); ++i) {
    if (CMeasure* measure = first->GetMeasure(i)) measure->ReorderVoices(transaction, false, false);
  }
}
