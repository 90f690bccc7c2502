#pragma once
// A segment ('gli~') of a glissando: the part of the slide that crosses one
// measure, drawn as a straight line between the two note heads.

#include <cstdint>
#include <vector>

#include "notation/LongChunk.h"
#include "score/model/Tags.h"

class CGlissChunkData;

class CGlissChunk : public CLongChunk {
 public:
  static constexpr uint32_t kTag = MakeTag("gli~");

  CGlissChunk(uint32_t id, CGlissChunkData* glissando);
  CGlissChunkData* GetData() const;

  // The line follows its notes: it has no handles of its own.
  void CreateNudgeHandles(TNudgeHandlePool& pool, std::vector<int32_t>& newIndices,
                          const TDisplayItem* selected) override {
    (void)pool, (void)newIndices, (void)selected;
  }
  int32_t GetHandleHeight() const override { return 0; }
  void CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                          std::vector<int32_t>& newItems) override;
  void Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) override;
};
