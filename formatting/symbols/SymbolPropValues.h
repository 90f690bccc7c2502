#pragma once
// How the small symbol dialogs show a symbol's stored values and turn what
// the user chose back into them: the arpeggio's playback byte as a five-step
// slider, the time signature as a text, the trill's level with its subnote
// examples, the key signature as one list position, the ornament accidentals
// as list positions and the tuplet's numbers and text.

#include <array>
#include <cstdint>
#include <string>

// The arpeggio slider: 0 none, 2 half duration, 4 full duration; bytes other
// than the five steps open in the middle.
int32_t ArpeggioPositionOfByte(int32_t byte);
int32_t ArpeggioByteOfPosition(int32_t position);

// "6/8"; "C" for common time and "C|" for cut time (denominator 0).
std::string TimeSignatureText(int32_t numerator, int32_t denominator);
// Takes a typed signature into numerator and denominator; a text that names
// no usable signature leaves both as they were and answers false.
bool ParseTimeSignatureText(const std::string& text, int32_t& numerator, int32_t& denominator);

// The subnotes a trill of the level plays on a whole, half, quarter, eighth
// and sixteenth note.
std::array<int32_t, 5> TrillExamples(int32_t level);
constexpr int32_t kTrillLevelMask = 0x3F;

// 0 seven flats, 7 none, 14 seven sharps.
constexpr int32_t kKeyFlat = 32;
constexpr int32_t kKeySharp = 128;
int32_t KeySignatureIndex(int32_t count, int32_t kind);
void KeySignatureOfIndex(int32_t index, int32_t& count, int32_t& kind);

// List positions of an ornament's accidental: 0 none, 1 sharp, 2 flat, 3
// natural.
int32_t OrnamentAccidentalPosition(int32_t code);
int32_t OrnamentAccidentalCode(int32_t position);

// A typed tuplet number below 1 counts as 1.
int32_t TupletNumber(int32_t typed);
// "3", or "3:2" when the value number shows.
std::string TupletText(int32_t division, int32_t value, bool hideValue);
