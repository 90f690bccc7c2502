#pragma once
// The two stave lengths of the stave parameters, packed into one value.

#include <cstdint>

struct TStaveRecord;

// The two lengths, the first in the low byte and the second in the high.
uint16_t PackStaveLengths(const TStaveRecord& stave);
