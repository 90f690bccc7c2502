#pragma once
// Accidental codes of a note head: what each alters, how far it reaches above
// and below the head, how wide it is, and the palette command that writes it.
// Bit 2 (value 4) adds parentheses to any of them.

#include <cstdint>

enum EAccidentalCode : int32_t {
  kAccidentalCodeNone = 0,
  kAccidentalCodeNatural = 8,
  kAccidentalCodeFlat = 32,
  kAccidentalCodeDoubleFlat = 48,
  kAccidentalCodeSharp = 128,
  kAccidentalCodeDoubleSharp = 192,
};
constexpr int32_t kAccidentalParentheses = 4;

inline bool HasParentheses(int32_t code) { return (code & kAccidentalParentheses) != 0; }
// The code without the parentheses and the two low bits.
inline int32_t AccidentalKind(int32_t code) { return code & ~0x7; }

// Semitones that the written accidental adds: natural 0, flat -1, double flat
// -2, sharp +1, double sharp +2; 0 for no accidental and any other code.
int32_t AccidentalAlteration(int32_t code);

struct TAccidentalExtent {
  int32_t above = 0;  // steps
  int32_t below = 0;  // steps
  int32_t width = 0;  // quarters of a head width
};
// All zero for no accidental or an unknown code.
TAccidentalExtent AccidentalExtent(int32_t code);

// The palette command of the accidental, parentheses ignored; 0 for none.
uint32_t AccidentalTool(int32_t code);
