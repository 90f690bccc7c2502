#pragma once
// Beat units in ticks: the conversions between a tempo given for a beat unit
// (a note value with dots) and a tempo in quarter notes.

#include <cstdint>

// The length of a beat unit, 0x4000 to the quarter note: unit 4 a quarter,
// each step down doubles it, each step up halves it (0 reads as 4); each dot
// adds half of the previous addition.
int32_t NoteValueTicks(int unit, int dots);

// value × NoteValueTicks(unit, dots) / NoteValueTicks(4, 0): a count of beat
// units as quarter notes, or the ticks of a beat unit at a division.
int32_t DurationToTicks(int unit, int dots, int32_t value);
