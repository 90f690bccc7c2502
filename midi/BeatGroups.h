#pragma once
// How many beats one beam group spans in a metre: a fixed table by time
// signature, shared by the beaming of measures and the conversion of MIDI
// into notation.

#include <cstdint>

// Metres the table does not name take their denominator's size, and unknown
// denominators 2.
int32_t GetBeatGroupSize(int32_t numerator, int32_t denominator);
