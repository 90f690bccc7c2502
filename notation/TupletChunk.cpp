/*
 * Draws and edits the part of a tuplet's bracket that lies in one measure. The segment stores no
 * numbers or heights; methods that need them fetch the tuplet through GetData and do nothing, or
 * answer 0, when there is none. The hit area and the handles use the heights as drawn, so they
 * stay on the line that Draw has the tuplet paint.
 */
#include "notation/TupletChunk.h"

#include <algorithm>

#include "notation/TupletChunkData.h"
#include "score/layout/ScorePainter.h"
#include "score/model/Measure.h"
#include "score/model/Tags.h"

namespace {

// The hit area reaches this far beyond the bracket's heights.
constexpr int32_t kHitMargin = 512;
// The palette tools of tuplets, the custom one last.
constexpr uint32_t kTupletTools[] = {16498, 16499, 16500, 16501, 16502, 16561, 16503};

int32_t LineSpacingOf(const CMeasureChunk& chunk) {
  const CMeasure* measure = chunk.GetMeasure();
  return measure ? measure->GetLayoutLineDistance() : CMeasure::kDefaultLineDistance;
}

}  // namespace

CTupletChunk::CTupletChunk(uint32_t id, CTupletChunkData* tuplet) : CLongChunk(id, MakeTag("tup~"), tuplet) {}

// The cast is unchecked and relies on the constructor, which accepts no other kind of span.
CTupletChunkData* CTupletChunk::GetData() const { return static_cast<CTupletChunkData*>(GetSpan()); }

uint32_t CTupletChunk::GetToolId() const { return GetData() ? GetData()->GetPaletteTool() : 0; }

void CTupletChunk::CreateNudgeHandles(TNudgeHandlePool& pool, std::vector<int32_t>& newIndices,
                                      const TDisplayItem* selected) {
  const CTupletChunkData* tuplet = GetData();
  if (!tuplet) return;
  if (IsFirstSegment()) {
    TakeNudgeHandle(pool, newIndices, kHandleBracketStart, 0, tuplet->GetHeight(CTupletChunkData::kStartHeight),
                    selected);
  }
  if (IsLastSegment()) {
    // In the level styles this is the start height, so the handle sits on the drawn line and not
    // at the stored end height.
    TakeNudgeHandle(pool, newIndices, kHandleBracketEnd, 0, tuplet->GetDrawnEndHeight(), selected);
  }
}

void CTupletChunk::Drag(TNudgeHandle& handle, int32_t x, int32_t value, CEditTransaction& transaction) {
  CTupletChunkData* tuplet = GetData();
  if (!tuplet || (handle.key != kHandleBracketStart && handle.key != kHandleBracketEnd)) return;
  // DragHeight compares the key with plain 1 and 2, so the handle constants and those numbers must
  // change together.
  tuplet->DragHeight(transaction, handle.key, value);
  CLongChunk::Drag(handle, x, value, transaction);
}

bool CTupletChunk::HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const {
  (void)item;
  if (mode & 1) return true;
  // Flag 0x40 counts only without a tool or with a tuplet tool: 16499 hits, 16504 goes on to the
  // tests below.
  if ((hitFlags & 0x40) && (toolId == 0 || std::find(std::begin(kTupletTools), std::end(kTupletTools), toolId) !=
                                           std::end(kTupletTools))) {
    return true;
  }
  if (hitFlags & (0x100 | 0x400 | 0x100000)) return true;
  return (hitFlags & 0x10) && (hitFlags & 0x10000) && toolId == 0;
}

void CTupletChunk::CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                                      std::vector<int32_t>& newItems) {
  const CTupletChunkData* tuplet = GetData();
  if (!tuplet) return;
  const int32_t start = tuplet->GetHeight(CTupletChunkData::kStartHeight);
  const int32_t end = tuplet->GetDrawnEndHeight();
  const int32_t index = pool.Take();
  // Either end may be the higher one: heights 0x8801000 and 0x8801400 give an area from 0x8800e00
  // to 0x8801600.
  pool.Get(index)->Set(this, GetLeftX() + xOffset, std::min(start, end) - kHitMargin,
                       GetRightX() + xOffset + GetEndExtension(space), std::max(start, end) + kHitMargin, 0);
  newItems.push_back(index);
}

void CTupletChunk::Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) {
  (void)item, (void)extra;
  const CTupletChunkData* tuplet = GetData();
  if (!tuplet) return;
  const int32_t s = LineSpacingOf(*this);
  // The slope depends on the whole length, so the full extent is passed along and the segment's
  // own edges only clip it.
  tuplet->DrawBracket(painter, GetLeftX() - GetUnrolledLeft(s), GetLeftX(), GetRightX(),
                      GetRightX() + GetUnrolledRight(s), ColorFlags(flags));
}
