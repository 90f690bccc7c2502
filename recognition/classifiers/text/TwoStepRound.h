#pragma once
// The glyph code's rounding of a real to an int: the hundredths round into
// the tenths, then the tenths into the units, each up only from a digit
// above 5; so 2.56 gives 3 but 2.55 and 2.5 give 2, and negative values are
// truncated.

int TwoStepRound(double x);
