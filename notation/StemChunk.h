#pragma once
// A chord ('stem') in a voice slot of a time column.

#include <cstdint>

#include "notation/DurationChunk.h"
#include "score/model/Tags.h"

class CStemChunk : public CDurationChunk {
 public:
  CStemChunk(uint32_t id, int32_t durationCode, int32_t dots) : CDurationChunk(tags::kStem, id, durationCode, dots) {}

 protected:
  CStemChunk(uint32_t tag, uint32_t id, int32_t durationCode, int32_t dots)
      : CDurationChunk(tag, id, durationCode, dots) {}
};
