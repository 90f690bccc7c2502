#pragma once
// The segment of a tuplet in one measure ('tup~'): draws its part of the
// bracket and offers the bracket's ends as handles.

#include <cstdint>
#include <vector>

#include "notation/LongChunk.h"

class CTupletChunkData;

class CTupletChunk : public CLongChunk {
 public:
  // Handle keys: the start (marker and height) and the end.
  static constexpr int32_t kHandleBracketStart = 1;
  static constexpr int32_t kHandleBracketEnd = 2;

  CTupletChunk(uint32_t id, CTupletChunkData* tuplet);
  CTupletChunkData* GetData() const;

  // The palette tool of the tuplet's numbers.
  uint32_t GetToolId() const override;
  int32_t GetHandleHeight() const override { return 0; }
  void CreateNudgeHandles(TNudgeHandlePool& pool, std::vector<int32_t>& newIndices,
                          const TDisplayItem* selected) override;
  // The bracket's height (both ends in the level styles), then the marker.
  void Drag(TNudgeHandle& handle, int32_t x, int32_t value, CEditTransaction& transaction) override;
  bool HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const override;
  // The segment's extent (with the bracket's reach past the last chunk on
  // the last segment), half a step beyond the bracket's heights.
  void CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                          std::vector<int32_t>& newItems) override;
  void Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) override;
};
