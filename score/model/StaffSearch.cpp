// Searches and questions that cross the measures of a staff.

#include <algorithm>

#include "notation/DurationChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/Tags.h"
#include "score/model/TagCast.h"

// Finds chunks, columns and voices across measure borders and answers yes-or-no questions about
// the whole staff. A walk searches the starting chunk's own measure from that chunk on, then each
// neighbouring measure with a null start. A null chunk begins in measure 0, and a chunk whose
// measure is not on this staff gives null. Walks stop at a null measure entry, whereas the loops
// over m_measures pass over it.
CMeasure* CStaff::GetNextMeasure(const CMeasure* measure) const {
  if (!measure) return GetMeasure(0);
  const int32_t index = IndexOfMeasure(measure);
  // The forward walks end only when this gives null, so GetMeasure has to return null for an index
  // past the last measure.
  return index < 0 ? nullptr : GetMeasure(index + 1);
}

CMeasure* CStaff::GetFirstVisibleMeasure() const {
  for (CMeasure* measure : m_measures) {
    if (measure && measure->IsVisible()) return measure;
  }
  return nullptr;
}

CMeasureChunk* CStaff::FindNextChunk(const CMeasureChunk* chunk, uint32_t tag) const {
  CMeasure* measure = chunk ? chunk->GetMeasure() : GetMeasure(0);
  // Without this test, a chunk from another staff would have its own measure searched as if it
  // belonged here.
  if (chunk && IndexOfMeasure(measure) < 0) return nullptr;
  const CMeasureChunk* from = chunk;
  // The start is cleared after the first round, because the chunk does not lie in the following
  // measures.
  for (; measure; measure = GetNextMeasure(measure), from = nullptr) {
    if (CMeasureChunk* found = measure->FindNextChunk(from, tag)) return found;
  }
  return nullptr;
}

CMeasureChunk* CStaff::GetNextMeasureChunk(const CMeasureChunk* chunk) const { return FindNextChunk(chunk, 0); }

CMeasureChunk* CStaff::GetPrevMeasureChunk(const CMeasureChunk* chunk) const {
  if (!chunk) {
    const CMeasure* first = GetMeasure(0);
    // With no starting chunk, only the first measure is asked; the walk does not begin at the end
    // of the staff.
    return first ? first->FindPrevChunk(nullptr, 0) : nullptr;
  }
  const CMeasure* measure = chunk->GetMeasure();
  int32_t index = IndexOfMeasure(measure);
  if (index < 0) return nullptr;
  const CMeasureChunk* from = chunk;
  for (; index >= 0; --index, from = nullptr) {
    measure = GetMeasure(index);
    if (!measure) break;
    if (CMeasureChunk* found = measure->FindPrevChunk(from, 0)) return found;
  }
  return nullptr;
}

CVerticalEventChunk* CStaff::GetNextColumn(const CMeasureChunk* chunk) const {
  return DynCast<CVerticalEventChunk>(FindNextChunk(chunk, tags::kVertical));
}

CVerticalEventChunk* CStaff::GetPrevColumn(const CMeasureChunk* chunk) const {
  // There is no backward search by tag here, so this steps over single chunks until one is a
  // column.
  CMeasureChunk* c = GetPrevMeasureChunk(chunk);
  while (c && !IsA<CVerticalEventChunk>(c)) c = GetPrevMeasureChunk(c);
  return DynCast<CVerticalEventChunk>(c);
}

CDurationChunk* CStaff::GetNextDurationChunk(const CDurationChunk* chunk) const {
  const CVerticalEventChunk* column = chunk ? chunk->GetColumn() : nullptr;
  if (chunk) {
    // A chunk without a column must stop here: GetNextColumn(nullptr) would start again at the
    // beginning of the staff.
    if (!column) return nullptr;
    // The other voices of the same column come first; later columns are searched only when none is
    // left.
    if (CDurationChunk* next = column->NextVoiceAfter(chunk)) return next;
  }
  // Columns with no voice are passed over.
  for (CVerticalEventChunk* c = GetNextColumn(column); c; c = GetNextColumn(c)) {
    if (CDurationChunk* next = c->NextVoiceAfter(nullptr)) return next;
  }
  return nullptr;
}

CDurationChunk* CStaff::GetNextInVoice(const CDurationChunk* chunk, int32_t voice) const {
  CMeasure* measure = chunk ? chunk->GetMeasure() : GetMeasure(0);
  if (chunk && IndexOfMeasure(measure) < 0) return nullptr;
  const CDurationChunk* from = chunk;
  // The same walk as in FindNextChunk, but each measure is asked for a voice instead of a tag.
  for (; measure; measure = GetNextMeasure(measure), from = nullptr) {
    if (CDurationChunk* found = measure->FindNextInVoice(from, voice)) return found;
  }
  return nullptr;
}

CDurationChunk* CStaff::FindBackwards(const CDurationChunk* chunk, int32_t voice) const {
  if (!chunk) {
    const CMeasure* first = GetMeasure(0);
    return first ? first->FindPrevInVoice(nullptr, voice) : nullptr;
  }
  int32_t index = IndexOfMeasure(chunk->GetMeasure());
  if (index < 0) return nullptr;
  const CDurationChunk* from = chunk;
  // Mirrors GetPrevMeasureChunk: the chunk bounds the search in its own measure only, and earlier
  // measures get a null start.
  for (; index >= 0; --index, from = nullptr) {
    const CMeasure* measure = GetMeasure(index);
    if (!measure) break;
    if (CDurationChunk* found = measure->FindPrevInVoice(from, voice)) return found;
  }
  return nullptr;
}

bool CStaff::AnyShownOnLine() const {
  for (const CMeasure* measure : m_measures) {
    if (measure && measure->IsShownOnLine()) return true;
  }
  return false;
}

bool CStaff::AnyVisible() const { return GetFirstVisibleMeasure() != nullptr; }

bool CStaff::AnySelected(uint32_t tag) const {
  for (const CMeasure* measure : m_measures) {
    if (measure && measure->HasSelectedChunk(tag)) return true;
  }
  return false;
}

bool CStaff::AnyVoiceUsed(int32_t voice) const {
  for (const CMeasure* measure : m_measures) {
    if (measure && measure->IsVoiceUsed(voice)) return true;
  }
  return false;
}

bool CStaff::RangeOfMeasures(const CMeasure* from, const CMeasure* to, int32_t& first, int32_t& last) const {
  // A null from means the first measure and a null to the last one. Both outputs are written even
  // when the result is false, and they are not put in order, so first can be greater than last.
  // With both null, an empty staff gives 0 and -1, and so false.
  first = from ? IndexOfMeasure(from) : 0;
  last = to ? IndexOfMeasure(to) : GetMeasureCount() - 1;
  return first >= 0 && last >= 0;
}

int32_t CStaff::GetMinOverMeasures(uint32_t tag, bool selectedOnly) const {
  // This is also the result when no measure has a match, so kAbsent must be larger than any real
  // position for the minimum to work.
  int32_t lowest = kAbsent;
  for (const CMeasure* measure : m_measures) {
    if (measure) lowest = std::min(lowest, measure->GetMinPitchPosition(tag, selectedOnly));
  }
  return lowest;
}
