#pragma once
// The notes of one time column that sound one MIDI pitch.

#include <cstdint>
#include <vector>

class CNoteBaseChunk;

struct TPitchGroup {
  int32_t pitch = 0;
  std::vector<CNoteBaseChunk*> notes;
};

using TPitchGroups = std::vector<TPitchGroup>;
