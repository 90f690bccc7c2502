/*
 * Keeps display items and nudge handles in step with the chunk and staff row they belong to. Both
 * are known to their owners by pool index, so Release has to undo the tie on each side. Handles
 * can also be paired, and Link and Release keep that pairing mutual.
 */
#include "score/layout/DisplayItem.h"

#include <algorithm>

#include "score/chunks/Chunk.h"
#include "score/layout/StaffRow.h"

void TDisplayItem::Set(CChunk* symbol, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t itemValue) {
  left = std::min(x1, x2);
  right = std::max(x1, x2);
  top = std::min(y1, y2);
  bottom = std::max(y1, y2);
  value = itemValue;
  chunk = symbol;
  if (symbol) symbol->AddDrawItem(pool, index);
}

void TDisplayItem::Release() {
  if (chunk) chunk->RemoveDrawItem(index, false);
  chunk = nullptr;
  if (CStaffRow* owner = row) {
    // Cleared before the call, so that a Release coming back through the row finds nothing left to
    // undo.
    row = nullptr;
    owner->RemoveItem(kind, index);
  }
}

// Widens the item by half the rectangle's size and tests the rectangle's centre; touching edges
// count. For a rectangle from 10 to 20, an item starting at 20 is widened to 15 and meets the
// centre 15. The 64-bit sums cannot overflow.
bool TDisplayItem::MeetsRect(int32_t rLeft, int32_t rTop, int32_t rRight, int32_t rBottom) const {
  const int64_t halfWidth = (int64_t{rRight} - rLeft) / 2;
  const int64_t halfHeight = (int64_t{rBottom} - rTop) / 2;
  const int64_t centreX = rLeft + halfWidth;
  const int64_t centreY = rTop + halfHeight;
  // A symbol is hit where it is drawn.
  const int64_t low = int64_t{top} + shift;
  const int64_t high = int64_t{bottom} + shift;
  return centreX >= left - halfWidth && centreX <= right + halfWidth && centreY >= low - halfHeight &&
         centreY <= high + halfHeight;
}

bool TDisplayItem::HitTest(uint32_t hitFlags, uint32_t toolId, uint32_t mode) const {
  return chunk && chunk->HitTest(*this, hitFlags, toolId, mode);
}

void TNudgeHandle::Link(int32_t other) {
  if (!pool || other == index) return;
  TNudgeHandle* partner = pool->Get(other);
  if (!partner) return;
  // Both former partners are let go first, or they would still point at handles now paired
  // elsewhere.
  if (TNudgeHandle* former = GetLinked()) former->link = -1;
  if (TNudgeHandle* former = partner->GetLinked()) former->link = -1;
  link = other;
  partner->link = index;
}

TNudgeHandle* TNudgeHandle::GetLinked() const {
  if (!pool || link < 0) return nullptr;
  return pool->Get(link);
}

void TNudgeHandle::Release() {
  if (chunk) chunk->RemoveNudgeHandle(index, false);
  chunk = nullptr;
  if (CStaffRow* owner = row) {
    row = nullptr;
    owner->RemoveNudgeHandle(index);
  }
  if (TNudgeHandle* partner = GetLinked()) partner->link = -1;
  link = -1;
}
