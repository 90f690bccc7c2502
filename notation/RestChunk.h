#pragma once
// A rest ('rest') in a voice slot of a time column.

#include <cstdint>

#include "notation/DurationChunk.h"
#include "score/model/Tags.h"

class CRestChunk : public CDurationChunk {
 public:
  CRestChunk(uint32_t id, int32_t durationCode, int32_t dots) : CDurationChunk(tags::kRest, id, durationCode, dots) {}
};
