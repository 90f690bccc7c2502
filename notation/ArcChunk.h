#pragma once
// The segments of the arc-shaped spans: slurs ('slu~') and ties ('tie~').

#include <cstdint>

#include "notation/LongChunk.h"

class CSlurChunkData;
class CTieChunkData;

class CArcChunk : public CLongChunk {
 public:
  using CLongChunk::CLongChunk;
};

class CSlurChunk : public CArcChunk {
 public:
  static constexpr uint32_t kToolLegato = 16436;  // "Legato"

  CSlurChunk(uint32_t id, CSlurChunkData* slur);
  CSlurChunkData* GetData() const;

  uint32_t GetToolId() const override { return kToolLegato; }
  bool HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const override;
  void Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) override;
};

class CTieChunk : public CArcChunk {
 public:
  CTieChunk(uint32_t id, CTieChunkData* tie);
  CTieChunkData* GetData() const;

  void Draw(IScorePainter& painter, const TDisplayItem* item, uint32_t flags, int32_t extra) override;
};
