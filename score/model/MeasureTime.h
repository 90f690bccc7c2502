#pragma once
// Score time of the rests and chords of a measure: 43008 units to a quarter
// note, so that a whole bar of 4/4 is 0x2a000.

#include <cstdint>

class CDurationChunk;

constexpr int32_t kQuarterNoteTime = 0xa800;
// Duration codes up to this one (half, whole and double-whole rests) make a
// long rest, which advances its voice from the voice's own end.
constexpr int32_t kLongestShortRestCode = 3;

// The length as notated: the duration code's length with its dots; a grace
// chord counts a third of it.
int32_t GetNotatedDuration(const CDurationChunk& chunk);
// What sounds of it: the notated length less the time that grace notes took
// from its column's start and from its end.
int32_t GetSoundingDuration(const CDurationChunk& chunk);
bool IsLongRest(const CDurationChunk& chunk);
bool IsWholeRest(const CDurationChunk& chunk);
