#pragma once
// Notes counted on both sides of a conversion: those of a MIDI document
// (each tie chain once, as the file played it) and those of a score (each
// chain of tied heads once, as it plays).

#include <cstdint>

class CMidi;
class CScore;

int32_t CountMidiNotes(const CMidi& midi);
int32_t CountNotationNotes(const CScore& score);
