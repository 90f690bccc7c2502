#pragma once
// The score codes of NIFF notes, rests and accidentals.

#include <cstdint>
#include <optional>

// The duration code of a chord from its head and its beam or flag count:
// heads 1 to 4 (any other counts as 4), plus the count, at most 9.
int32_t NiffChordCode(int32_t head, int32_t beams);
// The beams of a stem: the larger part count of a beam chunk that has parts
// (its low four left bits or any right part), else the flag count.
int32_t NiffBeamCount(std::optional<uint8_t> left, std::optional<uint8_t> right, int32_t flags);
// The duration code of a rest of the shape: 1 to 9 as they are, 12 a rest of
// whole measures (0x80 plus the count, one without), 0 for no rest.
int32_t NiffRestCode(int32_t shape, std::optional<uint32_t> measures);
// The accidental of a note from the accidental chunk's shape.
int32_t NiffAccidental(int32_t shape);
// A note's position code from its staff step (half spaces above the bottom line).
int32_t NiffNotePosition(int8_t step);
// Voice 0 to 3 from tag 47 (remainder with the value's sign); 255 without.
int32_t NiffVoice(std::optional<uint32_t> tag);
