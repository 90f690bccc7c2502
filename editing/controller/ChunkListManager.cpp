/*
 * Filters a selection into lists of one kind of chunk and narrows and orders them by the time
 * column each chunk belongs to. The managers share the same steps and differ in how they reach
 * that column: a duration chunk knows it, a note asks its chord, and a time column is its own.
 * AddFromList has to come first, because the later steps cast the list's entries to the kind it
 * let in. Staff and score position are then looked up through the column's measure, and a gap in
 * that chain counts as having no staff or as sorting early.
 */
#include "editing/controller/ChunkListManager.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <tuple>

#include "notation/DurationChunk.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/System.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

// The start value for searching a minimum, and so also the result when nothing was found.
constexpr int32_t kNoExtentBelow = 0x7fffffff;

using TScoreOrderKey = std::tuple<int32_t, int32_t, int32_t>;

// A measure that is absent or belongs to no system yields -1, which sorts ahead of indices from 0
// up.
int32_t BarColumnIndex(const CMeasure* measure) {
  const CSystem* system = measure ? measure->GetSystem() : nullptr;
  return system ? system->GetIndex() : -1;
}

// A chunk in no time column sorts before every placed one.
TScoreOrderKey ColumnKey(const CVerticalEventChunk* column, int32_t last) {
  // Tuples compare from left to right: {2, 50, 0} comes before {3, 10, 0}, and the last part
  // decides only within one column.
  if (!column) return {-1, -1, last};
  return {BarColumnIndex(column->GetMeasure()), column->GetPosition(), last};
}

// The cast's result is used unchecked, so this fits only lists filled with duration chunks.
const CVerticalEventChunk* ColumnOf(const CChunk* chunk) { return Cast<CDurationChunk>(chunk)->GetColumn(); }

// A note without a chord has no column; KeepStaff then drops it and Sort puts it with the unplaced
// ones.
const CVerticalEventChunk* ChordColumn(const CChunk* chunk) {
  const CStemChunk* chord = Cast<CNoteChunk>(chunk)->GetStem();
  return chord ? chord->GetColumn() : nullptr;
}

const CStaff* StaffOfColumn(const CVerticalEventChunk* column) {
  const CMeasure* measure = column ? column->GetMeasure() : nullptr;
  return measure ? measure->GetStaff() : nullptr;
}

template <class Key>
void SortBy(std::list<CChunk*>& chunks, Key key) {
  // std::list::sort is a stable merge sort: equal keys keep selection order.
  chunks.sort([&](const CChunk* a, const CChunk* b) { return key(a) < key(b); });
}

template <class ColumnOfChunk>
int32_t TopExtent(const std::list<CChunk*>& chunks, ColumnOfChunk columnOf) {
  // Starting from 0 means the result is never negative, even if every column's extent is. Chunks
  // without a column are skipped.
  int32_t top = 0;
  for (const CChunk* chunk : chunks)
    if (const CVerticalEventChunk* column = columnOf(chunk)) top = std::max(top, column->GetTopExtent());
  return top;
}

template <class ColumnOfChunk>
int32_t BottomExtent(const std::list<CChunk*>& chunks, ColumnOfChunk columnOf) {
  int32_t bottom = kNoExtentBelow;
  for (const CChunk* chunk : chunks)
    if (const CVerticalEventChunk* column = columnOf(chunk)) bottom = std::min(bottom, column->GetBottomExtent());
  return bottom;
}

const CVerticalEventChunk* AsColumn(const CChunk* chunk) { return Cast<CVerticalEventChunk>(chunk); }

}  // namespace

CChunk* CChunkListManager::GetFirst() const {
  // The assertion vanishes in builds with NDEBUG, where front() on an empty list is undefined
  // behaviour, so callers check GetCount() first.
  assert(!m_chunks.empty());
  return m_chunks.front();
}

CChunk* CChunkListManager::GetLast() const {
  assert(!m_chunks.empty());
  return m_chunks.back();
}

int CChunkListManager::AddTagged(const std::list<CScoreObject*>& objects, bool (*accepts)(const CScoreObject*)) {
  int added = 0;
  for (CScoreObject* object : objects) {
    // The null test must precede accepts, which may read the object's tag.
    if (!object || !accepts(object)) continue;
    auto* chunk = dynamic_cast<CChunk*>(object);
    if (!chunk) continue;
    // Duplicates are not filtered: an object listed twice, or added by two calls, appears and
    // counts twice.
    m_chunks.push_back(chunk);
    ++added;
  }
  return added;
}

int CDurationChunkListManager::AddFromList(const std::list<CScoreObject*>& objects) {
  return AddTagged(objects, &CDurationChunk::classof);
}

int CDurationChunkListManager::KeepStaff(const CStaff* staff) {
  return KeepIf([&](const CChunk* chunk) {
    const CStaff* own = StaffOfColumn(ColumnOf(chunk));
    // Testing own first makes a null staff empty the list instead of keeping the chunks that have
    // no staff.
    return own && own == staff;
  });
}

void CDurationChunkListManager::Sort() {
  SortBy(m_chunks, [](const CChunk* chunk) { return ColumnKey(ColumnOf(chunk), 0); });
}

int32_t CDurationChunkListManager::GetTopExtent() const { return TopExtent(m_chunks, ColumnOf); }

int32_t CDurationChunkListManager::GetBottomExtent() const { return BottomExtent(m_chunks, ColumnOf); }

int CStemListManager::AddFromList(const std::list<CScoreObject*>& objects) {
  // Matching this single tag leaves out rests and other duration chunks. Staff filter, sorting and
  // extents are inherited and still treat each entry as a CDurationChunk.
  return AddTagged(objects, [](const CScoreObject* object) { return object->GetTag() == tags::kStem; });
}

int CNoteChunkListManager::AddFromList(const std::list<CScoreObject*>& objects) {
  return AddTagged(objects, &CNoteChunk::classof);
}

int CNoteChunkListManager::KeepStaff(const CStaff* staff) {
  return KeepIf([&](const CChunk* chunk) {
    const CStaff* own = StaffOfColumn(ChordColumn(chunk));
    return own && own == staff;
  });
}

void CNoteChunkListManager::Sort() {
  // The position code orders the notes within one column: codes 7 and 3 in the same chord come out
  // as 3, 7.
  SortBy(m_chunks, [](const CChunk* chunk) { return ColumnKey(ChordColumn(chunk), Cast<CNoteChunk>(chunk)->GetPosition()); });
}

int CNoteChunkListManager::KeepColumn(const CVerticalEventChunk* column) {
  // Unlike KeepStaff, a null column here keeps exactly the notes that stand in no column.
  return KeepIf([&](const CChunk* chunk) { return ChordColumn(chunk) == column; });
}

void CNoteChunkListManager::GetPositionRange(int32_t& lowest, int32_t& highest) const {
  // An empty list leaves lowest above highest, which callers can use as the test for it. Codes 3
  // and 7 give 3 and 7, while highest never falls below 0.
  lowest = kNoExtentBelow;
  highest = 0;
  for (const CChunk* chunk : m_chunks) {
    const int32_t position = Cast<CNoteChunk>(chunk)->GetPosition();
    lowest = std::min(lowest, position);
    highest = std::max(highest, position);
  }
}

int CVeListManager::AddFromList(const std::list<CScoreObject*>& objects) {
  return AddTagged(objects, &CVerticalEventChunk::classof);
}

int CVeListManager::KeepStaff(const CStaff* staff) {
  return KeepIf([&](const CChunk* chunk) {
    const CStaff* own = StaffOfColumn(AsColumn(chunk));
    return own && own == staff;
  });
}

void CVeListManager::Sort() {
  // The third key part is constant, so columns at the same bar and position keep their selection
  // order.
  SortBy(m_chunks, [](const CChunk* chunk) { return ColumnKey(AsColumn(chunk), 0); });
}

int32_t CVeListManager::GetTopExtent() const { return TopExtent(m_chunks, AsColumn); }

int32_t CVeListManager::GetBottomExtent() const { return BottomExtent(m_chunks, AsColumn); }
