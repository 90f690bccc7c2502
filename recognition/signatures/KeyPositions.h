#pragma once
// The staff position codes of a key's accidentals in the order of the key,
// by clef kind.

#include <cstdint>
#include <span>

// The seven codes of the sharps (or flats) of a key under the clef kind;
// empty for a kind that has no key signature.
std::span<const uint8_t> KeyPositionTable(int clef, bool sharps);
