#pragma once
// A score-file reader over bytes, as a file of the given version would be read.

#include <cstdint>
#include <utility>
#include <vector>

#include "score/file/ZidReader.h"

struct ReaderOver : CZidReader {
  ReaderOver(std::vector<uint8_t> bytes, uint16_t version) {
    InitFromBytes(std::move(bytes));
    SetVersion(version);
  }
};
