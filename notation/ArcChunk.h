#pragma once
// The segments of the arc-shaped spans: slurs ('slu~') and ties ('tie~').

#include <cstdint>

#include "editing/undo/CommandIds.h"
#include "notation/LongChunk.h"

class CSlurChunkData;
class CTieChunkData;

class CArcChunk : public CLongChunk {
 public:
  using CLongChunk::CLongChunk;

  // The hit area: the segment's extent (and the span's reach past its true
  // ends), from the lowest to the highest point of the curve.
  void CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                          std::vector<int32_t>& newItems) override;
};

class CSlurChunk : public CArcChunk {
 public:

  CSlurChunk(uint32_t id, CSlurChunkData* slur);
  CSlurChunkData* GetData() const;

  uint32_t GetToolId() const override { return cmd::kToolLegato; }
  // The handles: 0 the start, 1 its control point on the first segment; 2
  // the end's control point, 3 the end on the last.
  void CreateNudgeHandles(TNudgeHandlePool& pool, std::vector<int32_t>& newIndices,
                          const TDisplayItem* selected) override;
  void Drag(TNudgeHandle& handle, int32_t x, int32_t value, CEditTransaction& transaction) override;
  int32_t GetHandleHeight() const override { return 0; }
  bool HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const override;
  void Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) override;

 private:
  // The slur's part on the item's line when it goes on to another line; false
  // when it lies on one line (drawn whole).
  bool DrawLinePart(IScorePainter& painter, const TDisplayItem* item, uint32_t flags);
};

class CTieChunk : public CArcChunk {
 public:
  CTieChunk(uint32_t id, CTieChunkData* tie);
  CTieChunkData* GetData() const;

  // A tie is moved with its notes: it offers no handles.
  void CreateNudgeHandles(TNudgeHandlePool& pool, std::vector<int32_t>& newIndices,
                          const TDisplayItem* selected) override {
    (void)pool, (void)newIndices, (void)selected;
  }

  void Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) override;
};
