// The measure's operations over the notes of its columns.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "notation/NoteBaseChunk.h"
#include "notation/TempoMarkChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/ColumnRecord.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"

namespace {

// Narrows the spread of velocities or tempos within a measure, resets velocities to the default,
// and gathers the columns' notes grouped by pitch. Both compressions take two passes: the first
// finds the lowest and highest value, the second moves each value toward their midpoint by the
// step StepToward gives. The midpoint is therefore fixed before any value changes. Edits go
// through the caller's transaction, and the bool results tell whether any edit was asked for.
constexpr int32_t kMaxVelocity = 127;
constexpr int32_t kSlowestTempo = 30;
constexpr int32_t kFastestTempo = 200;

// The step toward the middle, half rounded up, truncated toward zero.
int32_t StepToward(int32_t middle, int32_t value, double factor) {
  // With middle 80 and factor 0.5, value 60 gives 10 (10.5 truncated) and value 100 gives -9 (-9.5
  // truncated).
  return static_cast<int32_t>(std::trunc(factor * (middle - value) + 0.5));
}

}  // namespace

// Appends one record per column and keeps what the list already holds.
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

bool CMeasure::CompressVelocities(CEditTransaction& transaction, double factor) {
  // Written as a negation so that NaN, which fails both comparisons, is refused too.
  if (!(factor > 0.0 && factor < 1.0)) return false;
  std::vector<CVerticalEventChunk*> columns;
  CollectColumns(columns);
  // A column without notes has no velocity to widen the range with.
  std::erase_if(columns, [](const CVerticalEventChunk* column) { return column->CountNotes() == 0; });
  // The bounds start crossed, so without any columns low stays above high and the range test below
  // ends the call.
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
    // The column's average stands for all its notes here, and SetVelocity gets the moved average
    // as its target.
    const int32_t value = std::clamp(average + StepToward(middle, average, factor), 0, kMaxVelocity);
    if (value == average) continue;
    column->SetVelocity(transaction, value);
    changed = true;
  }
  return changed;
}

bool CMeasure::ResetVelocities(CEditTransaction& transaction) {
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

bool CMeasure::CompressTempoMarks(CEditTransaction& transaction, double factor) {
  if (!(factor > 0.0 && factor < 1.0)) return false;
  std::vector<CTempoMarkChunk*> marks;
  for (CMeasureChunk* chunk : m_chunks) {
    if (auto* mark = DynCast<CTempoMarkChunk>(chunk)) marks.push_back(mark);
  }
  // The bounds start crossed here too: no marks, or a single mark of 120, leave no range to
  // narrow.
  int32_t low = kFastestTempo;
  int32_t high = kSlowestTempo;
  for (const CTempoMarkChunk* mark : marks) {
    low = std::min(low, mark->GetBeatsPerMinute());
    high = std::max(high, mark->GetBeatsPerMinute());
  }
  if (low >= high) return false;
  const int32_t middle = (low + high) / 2;
  bool changed = false;
  for (CTempoMarkChunk* mark : marks) {
    int32_t unit = 0;
    int32_t dots = 0;
    int32_t beats = 0;
    // Unit and dots are read only to be handed back unchanged; the beat count alone moves.
    mark->GetTempoValues(unit, dots, beats);
    const int32_t value = std::clamp(beats + StepToward(middle, beats, factor), kSlowestTempo, kFastestTempo);
    if (value == beats) continue;
    mark->ChangeTempo(transaction, unit, dots, value);
    changed = true;
  }
  return changed;
}
