#pragma once
// The profile of the ink right of a stem, read for the bumps that flags
// make, and the flag net's answer turned into a count.

#include <cstdint>
#include <span>

// The flag net's class for no flag, and the class one below its one flag.
constexpr int32_t kNoFlagNetClass = 171;
constexpr int32_t kFlagNetClassBase = 201;

// Flags of a flag net class: 0 for no flag and for any class that counts
// none (an unloaded net answers 0).
int FlagCountOfNetClass(int32_t classId);

// From start: the index of the bump's peak, -1 when the profile rises to its
// end. end receives the index after the bump (the profile's end for none).
int FindProfileBump(std::span<const int16_t> values, int start, int& end);

// Whether the profile falls gently from the peak towards the stem's free
// end (direction 1: towards index 0).
bool IsSmoothSlope(int peak, int count, std::span<const int16_t> values, int direction);
