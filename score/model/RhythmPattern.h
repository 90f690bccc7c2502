#pragma once
// The rhythm of a group of rests and chords as a short text: two characters
// per symbol, the duration as a letter ('A' double whole to 'I' 128th for a
// note, 'a' to 'i' for a rest) and the number of dots as a digit. Groups of
// the same rhythm compare equal as texts.

#include <cstdint>
#include <string>

void AppendRhythmCode(std::string& text, bool isRest, int32_t durationIndex, int32_t dots);
// Rests before the first note, and after the last one.
int32_t CountLeadingRests(const std::string& text);
int32_t CountTrailingRests(const std::string& text);
// What the pattern holds in words, longest notes first, then the rests:
// "quarter dotted note and eighth note".
std::string DescribeRhythm(const std::string& text);
// The plural name of a tuplet of n notes ("triplets"); empty outside 2 to 15.
std::string TupletPluralName(int32_t n);
