#pragma once
// A segment ('tre~') of a two-chord tremolo: the part of the strokes between
// the two stems that crosses one measure.

#include <cstdint>
#include <vector>

#include "notation/LongChunk.h"
#include "score/model/Tags.h"

class CLongTremoloChunkData;

class CLongTremoloChunk : public CLongChunk {
 public:
  static constexpr uint32_t kTag = MakeTag("tre~");

  CLongTremoloChunk(uint32_t id, CLongTremoloChunkData* tremolo);
  CLongTremoloChunkData* GetData() const;

  // The strokes follow their chords: no handles, nothing to drag.
  void CreateNudgeHandles(TNudgeHandlePool& pool, std::vector<int32_t>& newIndices,
                          const TDisplayItem* selected) override {
    (void)pool, (void)newIndices, (void)selected;
  }
  void Drag(TNudgeHandle& handle, int32_t x, int32_t value, CEditTransaction& transaction) override {
    (void)handle, (void)x, (void)value, (void)transaction;
  }
  int32_t GetHandleHeight() const override { return 0; }
  void CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                          std::vector<int32_t>& newItems) override;
  void Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) override;
};
