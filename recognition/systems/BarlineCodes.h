#pragma once
// Barline kind codes of recognised barlines and the styles they stand for.

#include <cstdint>

// Kind bits of a stave barline entry that the codes look at.
constexpr int kBarlineThin = 2;
constexpr int kBarlineThick = 4;
constexpr int kBarlineDots = 16;

constexpr int32_t kCodePlain = 128;
constexpr int32_t kCodeSingle = 129;
constexpr int32_t kCodeThinThickThin = 140;

// The code of a lone barline of the kind.
int32_t SingleBarlineCode(int kind);
// The code of two barlines close together, from their kinds and the white
// between them; a pair no code describes is a single barline (129).
int32_t PairBarlineCode(int left, int right, int gap, int unit);
// Three barlines close together: thin, thick, thin is 140; any other three
// are a single barline (129).
int32_t TripleBarlineCode(int first, int second, int third);

// The barline style of a kind code: 1 single, 2 double, 3 final, 4 start
// repeat, 5 end repeat, 6 both repeats.
int32_t BarlineStyleFromCode(int32_t code);
