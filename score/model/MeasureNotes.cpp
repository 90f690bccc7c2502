// The measure's operations over the notes of its columns.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "notation/NoteBaseChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/ColumnRecord.h"
#include "score/model/Measure.h"

namespace {

constexpr int32_t kMaxVelocity = 127;

}  // namespace

void CMeasure::CollectColumnRecords(std::vector<TColumnRecord>& list) const {
  std::vector<CVerticalEventChunk*> columns;
  CollectColumns(columns);
  for (const CVerticalEventChunk* column : columns) {
    TColumnRecord record;
    column->GroupNotesByPitch(record.groups);
    record.groupCount = static_cast<int32_t>(record.groups.size());
    list.push_back(std::move(record));
  }
}

bool CMeasure::CompressVelocities(CEditTransaction* transaction, double factor) {
  if (!(factor > 0.0 && factor < 1.0)) return false;
  std::vector<CVerticalEventChunk*> columns;
  CollectColumns(columns);
  // A column without notes has no velocity to widen the range with.
  std::erase_if(columns, [](const CVerticalEventChunk* column) { return column->CountNotes() == 0; });
  int32_t low = kMaxVelocity;
  int32_t high = 0;
  for (const CVerticalEventChunk* column : columns) {
    low = std::min(low, column->GetAverageVelocity());
    high = std::max(high, column->GetAverageVelocity());
  }
  if (low >= high) return false;
  const int32_t middle = (low + high) / 2;
  bool changed = false;
  for (CVerticalEventChunk* column : columns) {
    const int32_t average = column->GetAverageVelocity();
    const auto step = static_cast<int32_t>(std::trunc(factor * (middle - average) + 0.5));
    const int32_t value = std::clamp(average + step, 0, kMaxVelocity);
    if (value == average) continue;
    column->SetVelocity(transaction, value);
    changed = true;
  }
  return changed;
}

bool CMeasure::ResetVelocities(CEditTransaction* transaction) {
  std::vector<CVerticalEventChunk*> columns;
  CollectColumns(columns);
  bool changed = false;
  for (CVerticalEventChunk* column : columns) {
    if (column->CountNotes() == 0 || column->GetAverageVelocity() == CNoteBaseChunk::kDefaultVelocity) continue;
    column->SetVelocity(transaction, CNoteBaseChunk::kDefaultVelocity);
    changed = true;
  }
  return changed;
}
