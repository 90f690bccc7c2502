#pragma once
// Lengths of note values: codes 1 (whole) to 4 (quarter) and beyond (shorter),
// with dots.

#include <cstdint>

// The length of a note value in units of 0x4000 to the quarter; value 0 reads
// as a quarter. Each dot adds half of the previous addition.
int32_t NoteValueTicks(int32_t noteValue, int32_t dots);
