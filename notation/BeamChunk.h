#pragma once
// The segment of a beam in one measure ('bea~'): draws the lines of the
// beam's chords that lie in its measure and offers the beam's end heights
// as handles.

#include <cstdint>
#include <vector>

#include "notation/LongChunk.h"

class CBeamChunkData;

class CBeamChunk : public CLongChunk {
 public:
  // Handle keys: the line's height at the first chord and at the last.
  static constexpr int32_t kHandleStartHeight = 0;
  static constexpr int32_t kHandleEndHeight = 1;

  CBeamChunk(uint32_t id, CBeamChunkData* beam);
  CBeamChunkData* GetData() const;

  int32_t GetHandleHeight() const override { return 0; }
  // Nothing on a tablature staff.
  void CreateNudgeHandles(TNudgeHandlePool& pool, std::vector<int32_t>& newIndices,
                          const TDisplayItem* selected) override;
  void Drag(TNudgeHandle& handle, int32_t x, int32_t value, CEditTransaction& transaction) override;
  // A thin strip over the segment's extent.
  void CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                          std::vector<int32_t>& newItems) override;
  void Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) override;
};
