#pragma once
// Score time of the rests and chords of a measure, as the measure counts it.

#include <cstdint>

class CDurationChunk;

// The length as notated: the duration code's length with its dots and
// tuplets; a grace chord counts a third of it.
int32_t GetNotatedDuration(const CDurationChunk& chunk);
// What sounds of it: the notated length less the time that grace notes took
// from its column's start and from its end.
int32_t GetSoundingDuration(const CDurationChunk& chunk);
// Half, whole and double-whole rests advance their voice from the voice's
// own end.
bool IsLongRest(const CDurationChunk& chunk);
bool IsWholeRest(const CDurationChunk& chunk);
