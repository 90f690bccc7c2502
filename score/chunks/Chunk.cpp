/*
 * Ties a notation symbol to its display items and nudge handles, which live in shared pools and
 * are held here as indices only. Adding records the index and its pool; drawing and searching look
 * each index up again and skip one that gives no entry; removing takes the index off the list
 * before it touches the pool. Whatever is still listed at destruction goes back to the pools.
 * Saving writes the symbol's own record, then hands over to the subclass for its dependents.
 */
#include "score/chunks/Chunk.h"

#include <algorithm>

#include "score/file/ZidWriter.h"
#include "score/layout/ScorePainter.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"

namespace {

// False when the index is not listed, so that removing the same index twice frees nothing the
// second time.
bool Erase(std::vector<int32_t>& list, int32_t index) {
  auto it = std::find(list.begin(), list.end(), index);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

}  // namespace

// Virtual calls in a destructor stop at this class: CChunk's own removals run here, not a
// subclass's overrides.
CChunk::~CChunk() {
  // Copies: each removal changes the list.
  for (int32_t index : std::vector<int32_t>(m_drawItems)) RemoveDrawItem(index, true);
  for (int32_t index : std::vector<int32_t>(m_nudgeHandles)) RemoveNudgeHandle(index, true);
}

// One pool pointer serves every listed index and the latest call sets it, so all handles of a
// chunk have to come from one pool.
void CChunk::AddNudgeHandle(TNudgeHandlePool* pool, int32_t index) {
  m_handlePool = pool;
  m_nudgeHandles.push_back(index);
}

void CChunk::RemoveNudgeHandle(int32_t index, bool free) {
  if (!Erase(m_nudgeHandles, index)) return;
  // Without free only the list changes: the handle keeps its chunk pointer, whereas RemoveDrawItem
  // clears the item's either way.
  if (!free || !m_handlePool) return;
  if (TNudgeHandle* handle = m_handlePool->Get(index)) {
    handle->chunk = nullptr;
    handle->Release();
  }
  m_handlePool->Free(index);
}

void CChunk::RemoveDrawItem(int32_t index, bool free) {
  if (!Erase(m_drawItems, index) || !m_drawPool) return;
  TDisplayItem* item = m_drawPool->Get(index);
  if (!item) return;
  item->chunk = nullptr;
  if (!free) return;
  item->Release();
  m_drawPool->Free(index);
}

void CChunk::AddDrawItem(TDisplayItemPool* pool, int32_t index) {
  m_drawPool = pool;
  m_drawItems.push_back(index);
}

void CChunk::SaveRecord(CZidWriter& writer, bool copyMarkedOnly) const {
  writer.BeginRecord(GetTag(), GetId());
  WritePayload(writer, copyMarkedOnly);
  writer.EndRecord();
  // Called after EndRecord, so the dependents' records follow this one instead of nesting in it.
  SaveDependents(writer, copyMarkedOnly);
}

void CChunk::PrepareReferences() { StoredReferences().assign(3, {}); }

void CChunk::ReadPayload(CZidReader& reader, TZidLoadContext&) {
  (void)reader;
  PrepareReferences();
}

void CChunk::DrawItem(TDisplayItem& item, IScorePainter& painter, const void* currentObject, uint32_t flags,
                      int32_t extra) {
  if (!item.chunk || !item.chunk->IsShown()) return;
  painter.SetCurrentObject(item.row);
  // The caller's own kDrawCurrentObject bit has no effect: it is set or cleared here for each
  // item.
  if (!currentObject || currentObject == item.row) {
    flags |= kDrawCurrentObject;
  } else {
    flags &= ~kDrawCurrentObject;
  }
  item.chunk->Draw(painter, &item, flags, extra);
}

void CChunk::DrawItems(IScorePainter& painter, const void* currentObject, uint32_t flags, int32_t extra) {
  if (!m_drawPool) return;
  const void* before = painter.GetCurrentObject();
  // A copy, so that a Draw which adds or removes items cannot upset the loop.
  for (int32_t index : std::vector<int32_t>(m_drawItems)) {
    if (TDisplayItem* item = m_drawPool->Get(index)) DrawItem(*item, painter, currentObject, flags, extra);
  }
  painter.SetCurrentObject(before);
}

void CChunk::DrawItemsOf(const CStaffRow* row, IScorePainter& painter, const void* currentObject, uint32_t flags,
                         int32_t extra) {
  if (!m_drawPool) return;
  const void* before = painter.GetCurrentObject();
  for (int32_t index : std::vector<int32_t>(m_drawItems)) {
    TDisplayItem* item = m_drawPool->Get(index);
    if (item && item->row == row) DrawItem(*item, painter, currentObject, flags, extra);
  }
  painter.SetCurrentObject(before);
}

TDisplayItem* CChunk::FindDrawItem(const CStaffRow* row) const {
  if (!m_drawPool) return nullptr;
  for (int32_t index : m_drawItems) {
    TDisplayItem* item = m_drawPool->Get(index);
    if (item && (!row || item->row == row)) return item;
  }
  return nullptr;
}

int32_t CChunk::TakeNudgeHandle(TNudgeHandlePool& pool, std::vector<int32_t>& newIndices, int32_t key, int32_t shape,
                                int32_t value, const TDisplayItem* item) {
  const int32_t index = pool.Take();
  // Looked up after Take, which may move the pool; the pointer must not be kept past the next
  // Take.
  TNudgeHandle* handle = pool.Get(index);
  handle->chunk = this;
  handle->key = key;
  handle->shape = shape;
  handle->value = value;
  handle->row = item ? item->row : nullptr;
  AddNudgeHandle(&pool, index);
  newIndices.push_back(index);
  return index;
}

void CChunk::CreateLineHandle(TNudgeHandlePool& pool, std::vector<int32_t>& newIndices, const TDisplayItem& item) {
  if (!item.row) return;
  const auto& measures = item.row->GetMeasures();
  const bool hasVerses = std::any_of(measures.begin(), measures.end(),
                                     [](const CMeasure* m) { return m && m->GetVerseCount() > 0; });
  CMeasure* first = item.row->GetFirstMeasure();
  if (!hasVerses || !first) return;
  // The value comes from the row's first measure, even when only a later one has verses.
  TakeNudgeHandle(pool, newIndices, 8, 1, first->GetParam(CMeasure::kParamPositionCode), &item);
}
