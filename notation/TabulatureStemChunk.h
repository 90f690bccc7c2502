#pragma once
// A chord of a tablature staff ('tstm').

#include <cstdint>

#include "notation/StemChunk.h"
#include "score/model/Tags.h"

class CTabulatureStemChunk : public CStemChunk {
 public:
  static bool classof(const CScoreObject* object) { return object->GetTag() == tags::kTabStem; }
  CTabulatureStemChunk(uint32_t id, int32_t durationCode, int32_t dots)
      : CStemChunk(tags::kTabStem, id, durationCode, dots) {}
};
