#pragma once
// Lengths of note values: codes 1 (breve) to 4 (quarter) and beyond (shorter),
// with dots.

#include <cstdint>

// The length of a note value in units of 0x4000 to the quarter. A code
// outside 1..9 reads as a quarter and more than 6 dots as 6, so that the
// length is never 0 and tempo conversions never divide by it. Each dot adds
// half of the previous addition.
int32_t NoteValueTicks(int32_t noteValue, int32_t dots);
